// The table's video against the house's own dealer video: nginx with its rtmp module, fed by
// ffmpeg. A missing peer skips with its reason, except on CI (CI=true), where it fails. Also
// renders the video panel with a decoded frame and the route chooser, for a reviewer to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/BacCodes.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/house/video/VideoService.h"
#include "video/VideoHDSD.h"
#include "video/VideoSelectPanel.h"

namespace video {
namespace {

using platform::core::Value;

// Only the exact text "true" counts; an unset variable or another value such as "1" lets a missing
// peer skip. The null check comes first because a std::string cannot be built from a null pointer.
bool onCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in;
// inside a helper they would leave only the helper and the test would run on without its peers.
// The do-while makes it one statement that takes a semicolon.
#define REQUIRE_PEERS()                                                             \
  do {                                                                              \
    const std::string missing = house::VideoService::missingPeer(house::VideoOptions{}.nginxModule); \
    if (!missing.empty()) {                                                         \
      if (onCi()) FAIL() << missing << " (required on CI)";                         \
      GTEST_SKIP() << missing;                                                      \
    }                                                                               \
  } while (0)

// A file that cannot be opened gives an empty text, so this can be used in failure messages for
// logs that were never written.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(VideoInterop, TheTablePlaysTheHousesDealerVideoAndSwitchesRoutes) {
  REQUIRE_PEERS();
  testsupport::ManualLoop loop;
  testsupport::TempDir dir;
  house::VideoOptions options;
  // No fixed ports are asked for; the addresses used below are read back from the service's
  // routes.
  options.ports = {0, 0, 0};
  options.dataDir = dir.path();
  options.tables = {{"3001", "12", "VIP Table 12"}};
  house::VideoService service(loop.runtime, options);
  ASSERT_TRUE(service.start()) << service.reason();
  // Waiting also ends when the service fails, so a broken setup is reported at once and not after
  // the full 15 seconds. The assertion after it tells the two outcomes apart.
  ASSERT_TRUE(loop.pumpUntil([&] { return service.publishing() || service.state() == house::VideoService::State::Failed; },
                             15000));
  ASSERT_TRUE(service.publishing()) << service.reason() << readAll(dir.file("error.log"));
  const auto routes = service.routes();
  ASSERT_EQ(routes.entries().size(), 3u);
  const std::string name = game::videoNameOf("3001", "12");
  // The blank at the end of the searched text keeps a longer name that starts the same from
  // matching.
  EXPECT_NE(readAll(dir.file("nginx.conf")).find("application video/" + name + " "), std::string::npos);

  platform::render::installTextMeasurer();
  ASSERT_TRUE(platform::art::ArtLibrary::shared().load("assets/art/video").ok());
  auto stage = platform::display::Stage::create(loop.runtime);
  stage->setScreenSize(1136, 640);
  stage->setColor(0x123A2A);
  auto panel = VideoHDSD::create(loop.runtime);
  panel->setVideoSize(544, 306);
  panel->setVideoPosition(13.5, 60);
  panel->setHDSD("APP");
  panel->setSize("big");
  stage->addChild(panel);
  auto chooser = VideoSelectAppUI::create();
  chooser->setPosition(19.5, 60);
  chooser->setVideoSelectPos(8, 90);
  stage->addChild(chooser);

  const std::string ip0 = routes.get("ip0").toText();
  const std::string ip1 = routes.get("ip1").toText();
  panel->playVideo(ip0, name);
  // The same view is read again after the route switch, so the panel must keep this object and
  // reconnect it, not replace it.
  auto& view = *panel->video0;
  const bool played = loop.pumpUntil([&] { return view.video->videoWidth() > 0; }, 30000);
  // The trace is gathered before the assertion, so that a failure can show how far the connection
  // got.
  std::string trace;
  for (const auto& l : view.vsm->traceLines()) trace += l + "\n";
  ASSERT_TRUE(played) << trace << readAll(dir.file("ffmpeg-" + name + ".log")) << readAll(dir.file("error.log"));
  EXPECT_EQ(view.nc->uri(), "rtmp://" + ip0 + "/video/" + name);
  EXPECT_EQ(view.video->videoWidth(), 640);
  EXPECT_EQ(view.video->videoHeight(), 360);
  EXPECT_NE(trace.find("NetStream.Play.Start"), std::string::npos) << trace;

  // The dealer is heard too: the house's AAC reaches the mixer as play-out follows the clock.
  const bool heard = loop.pumpUntil([&] {
    // The manual clock has to move inside the condition: waiting alone brings bytes but no
    // play-out, and the frame count would stay where it is. Half a second at 44100 frames a second
    // is 22050.
    loop.advance(10);
    return view.stream && view.stream->audioFramesMixed() > 44100 / 2;
  }, 30000);
  EXPECT_TRUE(heard) << "half a second of the stream's sound in the mixer; "
                     << (view.stream ? view.stream->audioFramesMixed() : 0) << " frames";

  // A frame on screen, with the chooser open over it.
  Value other = Value::object();
  for (const auto& [key, address] : routes.entries()) {
    if (key != "ip0") other.set(key == "ip1" ? "Line 1" : "Line 2", address);
  }
  chooser->setVideoIP(other);
  chooser->setVideoSelectVisible();
  platform::render::Renderer renderer(1136, 640);
  renderer.render(*stage);
  std::filesystem::create_directories(VIDEO_SNAPSHOT_DIR);
  ASSERT_TRUE(renderer.writePng(std::string(VIDEO_SNAPSHOT_DIR) + "/video-panel.png").ok());
  int coloured = 0;
  // Samples 27 rows of 34 points, 918 in all, within the video box. Points in the stage colour or
  // black do not count, so more than 500 means over half show picture.
  for (int y = 80; y < 350; y += 10) {
    for (int x = 200; x < 540; x += 10) {
      const std::uint32_t c = renderer.pixel(x, y) & 0xFFFFFF;
      if (c != 0x123A2A && c != 0) ++coloured;
    }
  }
  EXPECT_GT(coloured, 500) << "the test pattern fills the video box";

  // Stop closes the stream and keeps the connection; resume without a stream is harmless.
  panel->stopVideo();
  panel->resumeVideo();
  // The condition is never true, so this simply pumps for the whole time and lets late effects of
  // stop and resume arrive before the connection is checked.
  loop.pumpUntil([] { return false; }, 300);
  EXPECT_TRUE(view.nc->connected());

  // A picked route plays the same table from the other address.
  const std::uint64_t before = view.video->frameVersion();
  panel->switchRoute(ip1);
  EXPECT_EQ(view.nc->uri(), "rtmp://" + ip1 + "/video/" + name);
  // Play-out follows the manual clock: step it along with the peer's bytes.
  const bool switched = loop.pumpUntil([&] {
    loop.advance(10);
    return view.stream && view.video->frameVersion() > before + 3;
  }, 30000);
  trace.clear();
  for (const auto& l : view.vsm->traceLines()) trace += l + "\n";
  ASSERT_TRUE(switched) << trace;
  EXPECT_TRUE(view.nc->connected());
}

TEST(VideoInterop, WithoutItsPeersTheHouseSaysSoAndPlaysNothing) {
  testsupport::ManualLoop loop;
  testsupport::TempDir dir;
  house::VideoOptions options;
  options.dataDir = dir.path();
  // Nothing creates this file in the temporary folder, so the module is missing even on a machine
  // that has nginx, and the test needs no REQUIRE_PEERS.
  options.nginxModule = dir.file("no-such-module.so");
  options.tables = {{"3001", "1", "VIP Table 1"}};
  house::VideoService service(loop.runtime, options);
  // Capturing begins before start(), so the warning it logs is caught.
  testsupport::LogCapture log;
  EXPECT_FALSE(service.start());
  EXPECT_EQ(service.state(), house::VideoService::State::Failed);
  EXPECT_FALSE(service.publishing());
  // Another second on the clock must add no second warning: the count below covers the start and
  // this wait together.
  loop.advance(1000);
  EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Warn), 1u) << log.all();
  EXPECT_TRUE(log.contains("no video")) << log.all();
  EXPECT_NE(log.all().find(service.reason()), std::string::npos);
}

}  // namespace
}  // namespace video
