// The headless loop: fixed frames on the manual clock and a snapshot of the last frame.
#include <gtest/gtest.h>

#include <filesystem>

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
  s.set("window-scale", "nonsense");
  testsupport::LogCapture logs;
  EXPECT_EQ(backend::RunOptions::fromSettings(s).windowScale, 1);
  s.clearAll();
}
