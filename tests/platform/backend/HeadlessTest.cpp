// The headless loop: fixed frames on the manual clock, real-time frames on a real clock, and the
// snapshots of the last frame and of frames along the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/display/Display.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace platform;

TEST(Headless, RunsFixedFramesAndWritesTheSnapshot) {
  testsupport::ManualLoop loop;
  auto stage = display::Stage::create(loop.runtime);
  auto box = display::Shape::create();
  box->graphics().beginFill(0xFF0000);
  box->graphics().drawRect(0, 0, 100, 100);
  stage->addChild(box);
  int frames = 0;
  stage->addEventListener(display::Event::ENTER_FRAME, [&](core::Event&) { ++frames; });
  testsupport::TempDir dir;
  backend::RunOptions o;
  o.headless = true;
  o.frames = 12;
  o.snapshot = dir.file("shot.png");
  o.windowScale = 0.5;
  EXPECT_EQ(backend::run(loop.runtime, *stage, o), 0);
  EXPECT_EQ(frames, 12);
  EXPECT_GE(loop.now(), 12 * 33);  // twelve frame intervals of program time
  EXPECT_LE(loop.now(), 12 * 34);
  EXPECT_EQ(stage->screenWidth(), 568);
  EXPECT_GT(std::filesystem::file_size(o.snapshot), 100u);
  o.snapshot = dir.file("missing/folder/shot.png");
  testsupport::LogCapture logs;
  EXPECT_EQ(backend::run(loop.runtime, *stage, o), 1);
}

namespace {
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(Headless, WritesEachTimedSnapshotOnItsFrameAndFailsForOneNeverReached) {
  testsupport::ManualLoop loop;
  auto stage = display::Stage::create(loop.runtime);
  auto box = display::Shape::create();
  box->graphics().beginFill(0xFF0000);
  box->graphics().drawRect(0, 0, 100, 100);
  stage->addChild(box);
  loop.runtime.setTimeout(150, [&] { box->setX(300); });
  testsupport::TempDir dir;
  backend::RunOptions o;
  o.headless = true;
  o.durationMs = 500;
  // Given out of order; written by time.
  o.snapshotsAt = {{200, dir.file("after.png")}, {100, dir.file("before.png")}, {100, dir.file("before-too.png")}};
  EXPECT_EQ(backend::run(loop.runtime, *stage, o), 0);
  EXPECT_GE(loop.now(), 500);
  EXPECT_LT(loop.now(), 534);  // the duration ends the run on the first frame past it
  const std::string before = fileBytes(dir.file("before.png"));
  EXPECT_GT(before.size(), 100u);
  EXPECT_EQ(before, fileBytes(dir.file("before-too.png")));
  EXPECT_NE(before, fileBytes(dir.file("after.png"))) << "the box moved between the two frames";

  // A snapshot due after the run's end is an error; the ones reached are still written.
  o.durationMs = 0;
  o.frames = 3;
  o.snapshotsAt = {{loop.now(), dir.file("now.png")}, {loop.now() + 10000, dir.file("never.png")}};
  testsupport::LogCapture logs;
  EXPECT_EQ(backend::run(loop.runtime, *stage, o), 1);
  EXPECT_TRUE(std::filesystem::exists(dir.file("now.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
}

TEST(Headless, OnARealClockFramesArePacedNotRunBackToBack) {
  platform::core::Runtime runtime(std::make_shared<platform::core::RealClock>(), 60);
  auto stage = display::Stage::create(runtime);
  std::vector<std::int64_t> at;
  stage->addEventListener(display::Event::ENTER_FRAME, [&](core::Event&) { at.push_back(runtime.now()); });
  backend::RunOptions o;
  o.headless = true;
  o.realtime = true;
  o.frames = 4;
  EXPECT_EQ(backend::run(runtime, *stage, o), 0);
  ASSERT_EQ(at.size(), 4u);
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GT(at[i], at[i - 1]) << "frame " << i;
}

TEST(Headless, OptionsFromSettings) {
  auto& s = core::Settings::instance();
  s.clearAll();
  const char* argv[] = {"vipbac", "--headless", "--frames", "5", "--snapshot=out.png", "--window-scale", "0.5"};
  s.parseArgs(7, argv);
  auto o = backend::RunOptions::fromSettings(s);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.snapshot, "out.png");
  EXPECT_EQ(o.windowScale, 0.5);
  EXPECT_FALSE(o.realtime);
  EXPECT_EQ(o.durationMs, 0);
  EXPECT_TRUE(o.snapshotsAt.empty());
  s.set("window-scale", "nonsense");
  testsupport::LogCapture logs;
  EXPECT_EQ(backend::RunOptions::fromSettings(s).windowScale, 1);
  s.clearAll();

  const char* more[] = {"vipbac",        "--headless",      "--realtime",    "--seconds",     "2.5",
                        "--snapshot-at", "700=b.png",       "--snapshot-at", "0=a.png",       "--snapshot-at",
                        "x=c.png",       "--snapshot-at=5=", "--snapshot-at", "=d.png"};
  s.parseArgs(14, more);
  o = backend::RunOptions::fromSettings(s);
  EXPECT_TRUE(o.realtime);
  EXPECT_EQ(o.durationMs, 2500);
  ASSERT_EQ(o.snapshotsAt.size(), 2u);  // the three that do not read are left out
  EXPECT_EQ(o.snapshotsAt[0].atMs, 700);
  EXPECT_EQ(o.snapshotsAt[0].path, "b.png");
  EXPECT_EQ(o.snapshotsAt[1].atMs, 0);
  EXPECT_EQ(o.snapshotsAt[1].path, "a.png");
  s.set("seconds", "soon");
  EXPECT_EQ(backend::RunOptions::fromSettings(s).durationMs, 0);
  s.clearAll();
}

TEST(Headless, AFailingCallbackEndsOnlyItsFrame) {
  testsupport::ManualLoop loop;
  auto stage = display::Stage::create(loop.runtime);
  int calls = 0;
  int after = 0;  // a listener behind the failing one: it waits for the next frame
  stage->addEventListener(display::Event::ENTER_FRAME, [&](core::Event&) {
    if (++calls == 3) throw std::runtime_error("frame three broke");
  });
  stage->addEventListener(display::Event::ENTER_FRAME, [&](core::Event&) { ++after; });
  bool timerRan = false;
  loop.runtime.setTimeout(200, [] { throw 42; });  // not even a std::exception
  loop.runtime.setTimeout(300, [&] { timerRan = true; });
  testsupport::TempDir dir;
  backend::RunOptions o;
  o.headless = true;
  o.frames = 12;
  o.snapshotsAt = {{150, dir.file("later.png")}};
  testsupport::LogCapture logs;
  EXPECT_EQ(backend::run(loop.runtime, *stage, o), 0);
  // The failing timer ends its frame before the frame event; the failing listener, before the
  // listener behind it. Every other frame runs whole.
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(after, 10);
  EXPECT_TRUE(timerRan);
  EXPECT_TRUE(std::filesystem::exists(dir.file("later.png")));
  EXPECT_EQ(logs.countAtLeast(core::LogLevel::Error), 2u);
  EXPECT_TRUE(logs.contains("frame three broke"));
  EXPECT_TRUE(logs.contains("unknown error"));
}
