// The table's video panel: the name and address of a table's video, which view plays which
// stream, and what stop, resume and a route switch do to a stream on a video server in memory.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"
#include "tests/video/FakeVideoServer.h"
#include "video/VideoHDSD.h"
#include "video/VideoName.h"

namespace video {
namespace {

TEST(VideoName, TheUrlOfATableVideo) {
  EXPECT_EQ(videoUrl("10.0.0.5:1935", "daabbc"), "rtmp://10.0.0.5:1935/video/daabbc");
}

// An accepted pair yields a URL and logs nothing; a refused one yields no value and logs exactly
// one entry at Warn or above. The port is optional, but a colon with nothing after it, or with
// eight digits after it, is refused.
TEST(VideoName, AddressesAndNamesThatWouldChangeTheUrlAreRefused) {
  const struct {
    const char* address;
    const char* name;
    bool ok;
  } cases[] = {
      {"v1.example", "daabbc", true},
      {"v1.example:1935", "daabbc", true},
      {"v1.example/other", "daabbc", false},    // another application on the same server
      {"v1.example?x=1", "daabbc", false},
      {"evil.example@v1.example", "daabbc", false},  // another server than it looks
      {"v1.example:", "daabbc", false},
      {"v1.example:19350000", "daabbc", false},
      {"", "daabbc", false},
      {"v1.example", "daa/bbc", false},        // the table code from the server with a "/"
      {"v1.example", "daabbc?x", false},
      {"v1.example", "..", false},
      {"v1.example", "", false},
  };
  for (const auto& c : cases) {
    testsupport::LogCapture log;
    const auto url = videoUrl(c.address, c.name);
    EXPECT_EQ(url.has_value(), c.ok) << c.address << " " << c.name;
    EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Warn), c.ok ? 0u : 1u) << c.address << " " << c.name;
  }

  // A video link with such an address connects nothing.
  testsupport::ManualLoop loop;
  auto panel = VideoHDSD::create(loop.runtime);
  panel->setHDSD("APP");
  panel->playVideo("v1.example/evil", "daabbc");
  EXPECT_EQ(panel->video0->nc->uri(), "");
}

TEST(VideoHDSD, BuildsItsViewsAsTheTableExpects) {
  testsupport::ManualLoop loop;
  auto panel = VideoHDSD::create(loop.runtime);
  EXPECT_EQ(panel->mainVideo, panel->video0);
  EXPECT_EQ(panel->video0->width(), 1000);
  EXPECT_EQ(panel->video0->height(), 572);
  EXPECT_TRUE(panel->video0->visible());
  EXPECT_FALSE(panel->video1->visible());
  EXPECT_EQ(panel->video1->x(), 263);
  // Together with x at 263 this centres the small view in the 1000 wide main one: (1000 - 474) / 2
  // = 263.
  EXPECT_EQ(panel->video1->width(), 474);
  EXPECT_FALSE(panel->video0->showStatus());
  EXPECT_EQ(panel->getVideoStatus(), "SD");
  EXPECT_EQ(panel->video0->bufferLimit, 0.5);

  panel->setVideoSize(544, 306);
  panel->setVideoPosition(13.5, 60);
  EXPECT_EQ(panel->video0->width(), 544);
  EXPECT_EQ(panel->video0->x(), 13.5);
  // The meter's place follows the view's current width: 5% of 544 is 27.2, where the width of 1000
  // from before the resize would give 50. A resize therefore has to move the meter too.
  EXPECT_EQ(panel->video0->fpsMeter->x(), 544 * 0.05);
}

// The size picks the view: "big" plays on video0, "small" on video1. On the big view the status
// picks the stream, except that game type 3006 gets video0 under SD, where an empty type gets
// videosd. On the small view even HD gives video0. Side "left" on the big view shows the view and
// names its stream but connects nothing, while the small view connects with "left" too.
TEST(VideoHDSD, ChoosesTheViewAndTheStream) {
  const std::string H = "v1.example:1935";
  const struct {
    const char* status;
    const char* gameType;
    const char* size;
    const char* side;
    int view;             // 0 or 1
    const char* url;      // "" when the view was not connected
    const char* stream;
  } cases[] = {
      {"APP", "", "big", "", 0, "rtmp://v1.example:1935/video/daabbc", "video0"},
      {"SD", "", "big", "", 0, "rtmp://v1.example:1935/video/daabbc", "videosd"},
      {"HD", "3002", "big", "", 0, "rtmp://v1.example:1935/video/daabbc", "videohd"},
      {"SD", "3006", "big", "", 0, "rtmp://v1.example:1935/video/daabbc", "video0"},
      {"ZoomIn", "", "big", "", 0, "rtmp://v1.example:1935/video/daabbc", "video1"},
      {"APP", "", "big", "left", 0, "", "video0"},
      {"APP", "", "small", "", 1, "rtmp://v1.example:1935/video/daabbc", "video0"},
      {"HD", "", "small", "left", 1, "rtmp://v1.example:1935/video/daabbc", "video0"},
  };
  for (const auto& c : cases) {
    // A new panel for each case, because the checks for an empty uri() mean something only on a
    // panel that has not played yet.
    testsupport::ManualLoop loop;
    auto panel = VideoHDSD::create(loop.runtime);
    panel->setHDSD(c.status);
    panel->setVideoName(c.gameType);
    panel->setSize(c.size);
    panel->playVideo(H, "daabbc", c.side);
    const auto& used = c.view == 0 ? panel->video0 : panel->video1;
    const auto& other = c.view == 0 ? panel->video1 : panel->video0;
    const std::string what = std::string(c.status) + " " + c.gameType + " " + c.size + " " + c.side;
    EXPECT_EQ(panel->mainVideo, used) << what;
    EXPECT_TRUE(used->visible()) << what;
    EXPECT_FALSE(other->visible()) << what;
    EXPECT_EQ(used->nc->uri(), c.url) << what;
    EXPECT_EQ(used->streamName, c.stream) << what;
    EXPECT_EQ(other->nc->uri(), "") << what;
  }
}

// Mode and venue together pick the video's name and stream; of these modes only "mainvideo" plays
// the table's own name. For vxMode left and right share the environment video and differ in the
// stream, video0 against video1, while xjMode gets video2 on both sides. The unknown mode "other"
// connects nothing and leaves the stream name empty.
TEST(VideoHDSD, VenueStreams) {
  const struct {
    const char* mode;
    const char* venue;
    const char* url;
    const char* stream;
  } cases[] = {
      {"env_left", "xjMode", "rtmp://H/video/environment", "video2"},
      {"env_left", "tovMode", "rtmp://H/video/envTov", "video0"},
      {"env_left", "vxMode", "rtmp://H/video/environment", "video0"},
      {"env_right", "jqMode", "rtmp://H/video/envZv", "video0"},
      {"env_right", "vxMode", "rtmp://H/video/environment", "video1"},
      {"env_right", "xjMode", "rtmp://H/video/environment", "video2"},
      {"mainvideo", "vxMode", "rtmp://H/video/daabbc", "video0"},
      {"other", "vxMode", "", ""},
  };
  for (const auto& c : cases) {
    testsupport::ManualLoop loop;
    auto panel = VideoHDSD::create(loop.runtime);
    panel->playmainvideo("H", "daabbc", c.mode, c.venue);
    EXPECT_EQ(panel->video0->nc->uri(), c.url) << c.mode << " " << c.venue;
    EXPECT_EQ(panel->video0->streamName, c.stream) << c.mode << " " << c.venue;
  }
}

TEST(VideoHDSD, StopClosesTheStreamsAndKeepsTheConnection) {
  testsupport::ManualLoop loop;
  videotest::FakeVideoServer server{loop.runtime};
  auto panel = VideoHDSD::create(loop.runtime);
  panel->setHDSD("APP");
  panel->setSize("big");
  panel->resumeVideo();  // before any video: harmless
  panel->playVideo(server.address(), "daabbc");
  // A width above 0 means that a picture has arrived, so the stop below acts on a stream that
  // really plays and not on one still connecting.
  ASSERT_TRUE(loop.pumpUntil([&] { return panel->video0->video->videoWidth() > 0; }, 10000));

  panel->stopVideo();
  ASSERT_TRUE(loop.pumpUntil([&] { return server.count("closeStream") == 1; }, 10000));
  panel->resumeVideo();
  // That nothing is sent cannot be waited for, so ten frames give a stray play or pause the chance
  // to reach the server before the counts are read.
  for (int i = 0; i < 10; ++i) loop.runtime.runFrame();
  EXPECT_TRUE(panel->video0->nc->connected());
  EXPECT_EQ(server.count("play"), 1u) << "resume plays nothing after stop";
  EXPECT_EQ(server.count("pause"), 0u);
  EXPECT_EQ(server.count("connect"), 1u);

  panel->playVideo(server.address(), "daabbc");  // the next table's video link
  ASSERT_TRUE(loop.pumpUntil([&] { return server.count("play") == 2; }, 10000));
}

// Table A plays; table B's video server is down. B must not show A's dealer, neither frozen nor
// for a flash before a first picture that never comes.
TEST(VideoHDSD, ATableNeverShowsTheLastTablesDealer) {
  testsupport::ManualLoop loop;
  videotest::FakeVideoServer tableA{loop.runtime};
  auto panel = VideoHDSD::create(loop.runtime);
  panel->setHDSD("APP");
  panel->setSize("big");
  panel->playVideo(tableA.address(), "daabbc");
  ASSERT_TRUE(loop.pumpUntil([&] { return panel->video0->video->videoWidth() > 0; }, 10000));

  panel->stopVideo();  // table A's view is torn down
  // No frame has run since stopVideo, so the picture has to be cleared within the call itself;
  // clearing it on a later frame would fail here.
  EXPECT_EQ(panel->video0->video->videoWidth(), 0) << "stopped between tables: the picture is cleared";

  const std::string down = "127.0.0.1:1";  // nobody listens there
  panel->playVideo(down, "daabbd");
  // No picture will come, so there is no event to wait for; sixty frames leave time for an old one
  // to turn up.
  for (int i = 0; i < 60; ++i) loop.runtime.runFrame();
  EXPECT_EQ(panel->video0->video->videoWidth(), 0);
  // Shows that the second playVideo was really taken up: a refused address would leave the width
  // at 0 as well.
  EXPECT_EQ(panel->video0->nc->uri(), "rtmp://" + down + "/video/daabbd");
}

TEST(VideoHDSD, APickedRouteMovesTheStreamToThatServer) {
  testsupport::ManualLoop loop;
  // Declared after the loop and before the panel, so that destruction runs the other way: the
  // panel goes first, while both servers and the loop still exist.
  videotest::FakeVideoServer first{loop.runtime}, second{loop.runtime};
  auto panel = VideoHDSD::create(loop.runtime);
  panel->setHDSD("APP");
  panel->switchRoute(second.address());  // no video yet: nothing to move
  EXPECT_EQ(panel->video0->nc->uri(), "");

  panel->playVideo(first.address(), "daabbc");
  ASSERT_TRUE(loop.pumpUntil([&] { return first.count("play") == 1; }, 10000));
  // switchRoute takes just an address; the table's name and stream come from the last playVideo,
  // which is why the second server sees video/daabbc and video0.
  panel->switchRoute(second.address());
  ASSERT_TRUE(loop.pumpUntil([&] { return second.count("play") == 1; }, 10000));
  EXPECT_EQ(second.last("play")->app, "video/daabbc");
  EXPECT_EQ(second.last("play")->arg, "video0");
  EXPECT_EQ(panel->video0->nc->uri(), "rtmp://" + second.address() + "/video/daabbc");
  ASSERT_TRUE(loop.pumpUntil([&] { return first.sessions() == 0; }, 10000)) << "the old connection is closed";
}

}  // namespace
}  // namespace video
