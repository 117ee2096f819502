// The stream view against a video server in memory, on the manual clock: what it connects and
// plays when, what its trace says, its buffer over-use report, its meter and its fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/media/audio/Audio.h"
#include "tests/support/Harness.h"
#include "tests/support/Input.h"
#include "tests/video/FakeVideoServer.h"
#include "video/LiveVideo.h"

namespace video {
namespace {

using platform::core::Value;

class LiveVideoTest : public ::testing::Test {
 protected:
  // The trace since `from`, one text per line.
  std::vector<std::string> traceFrom(std::size_t from) const {
    // Callers note the line count before an operation and pass it here: with 7 lines before and 9
    // after, they get the last two. The clamp turns a start past the end into an empty result
    // instead of an invalid range.
    const auto& all = view->vsm->traceLines();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  // Compares whole lines, so "NetStream.Play.Complete" would not be found in "code >
  // NetStream.Play.Complete". It searches everything since the view was made, not just the latest
  // step.
  bool traced(const std::string& text) const {
    const auto& all = view->vsm->traceLines();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) loop.runtime.runFrame();
  }
  // The part after the address, "video/daabbc", is what the server sees as the application name.
  std::string url(const videotest::FakeVideoServer& s) const { return "rtmp://" + s.address() + "/video/daabbc"; }

  // Order matters: the server and the view are built on this loop's runtime, and members are
  // destroyed in reverse, so the loop outlives both.
  testsupport::ManualLoop loop;
  videotest::FakeVideoServer server{loop.runtime};
  std::shared_ptr<LiveVideo> view = LiveVideo::create(loop.runtime);
};

TEST_F(LiveVideoTest, PlaysTheRecordedNameOnceConnectedAndShowsItsPictures) {
  view->connect(url(server));
  // The connection is not up yet, so play() only stores the name; the stream is made and started
  // once the connection succeeds.
  view->play(std::string("video0"));
  EXPECT_EQ(view->stream, nullptr);
  EXPECT_EQ(view->streamName, "video0");
  EXPECT_EQ(server.count("play"), 0u) << "nothing plays before the connection succeeds";

  ASSERT_TRUE(loop.pumpUntil([&] { return view->video->videoWidth() > 0; }, 10000));
  ASSERT_NE(server.last("play"), nullptr);
  EXPECT_EQ(server.last("play")->arg, "video0");
  EXPECT_EQ(server.last("play")->app, "video/daabbc");
  EXPECT_EQ(view->nc->objectEncoding(), 3);
  EXPECT_EQ(view->video->videoWidth(), 160);
  EXPECT_EQ(view->video->videoHeight(), 120);

  const std::vector<std::string> expected = {"Try connecting to: " + url(server), "NetConnection.Connect.Success",
                                             "Createing stream......", "Playing \"video0\"", "Set volume: 1"};
  const auto lines = traceFrom(0);
  ASSERT_GE(lines.size(), expected.size());
  // Only these five lines have a fixed place. The server's answer comes later, so the next check
  // looks for it anywhere in the trace.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
  EXPECT_TRUE(traced("NetStream.Play.Start"));

  frames(1);
  const auto& fig = view->vsm->figures();
  EXPECT_EQ(fig[0]->text(), "160x120 smoothing");
  EXPECT_EQ(fig[3]->text(), "buffer time: 0") << "the view keeps the stream at its own buffer time";
  // The byte count and the play time depend on how much has arrived, so only the fixed parts of
  // these texts are compared.
  EXPECT_EQ(fig[4]->text().rfind("bytes loaded: ", 0), 0u);
  EXPECT_NE(fig[4]->text().find(" kB"), std::string::npos) << fig[4]->text();
  EXPECT_EQ(fig[6]->text().rfind("time: 0'", 0), 0u) << fig[6]->text();
}

TEST_F(LiveVideoTest, ConnectingElsewhereDropsTheStreamAndItsName) {
  videotest::FakeVideoServer other{loop.runtime};
  view->connect(url(server));
  view->play(std::string("video0"));
  ASSERT_TRUE(loop.pumpUntil([&] { return view->video->videoWidth() > 0; }, 10000));
  const std::size_t mark = view->vsm->traceLines().size();

  // The checks up to the next pumpUntil run without pumping the loop, so connect() itself must
  // drop the old stream and name and write both trace lines.
  view->connect(url(other));
  EXPECT_EQ(view->stream, nullptr);
  EXPECT_EQ(view->streamName, "");
  const auto lines = traceFrom(mark);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Stop and Clear stream.");
  EXPECT_EQ(lines[1], "Close old connection and try connecting to: " + url(other));

  // A stream is made on every successful connection, with or without a name. The name was cleared,
  // so the three frames after it must bring no play request.
  ASSERT_TRUE(loop.pumpUntil([&] { return view->stream != nullptr; }, 10000));
  frames(3);
  EXPECT_EQ(other.count("connect"), 1u);
  EXPECT_EQ(other.count("play"), 0u) << "nothing plays until a name is given again";
  EXPECT_EQ(view->video->videoWidth(), 0) << "another address: the last one's picture does not stand in";

  // Now a stream exists, so the name goes out directly and is traced as "Try to play Stream". A
  // name that waited for the connection is traced as "Playing" instead.
  view->play(std::string("video0"));
  ASSERT_TRUE(loop.pumpUntil([&] { return other.count("play") == 1; }, 10000));
  EXPECT_TRUE(traced("Try to play Stream: video0"));
}

// A stream that fails at its own address keeps its last picture, also through a connect again.
TEST_F(LiveVideoTest, TheSameAddressKeepsThePicture) {
  view->connect(url(server));
  view->play(std::string("video0"));
  ASSERT_TRUE(loop.pumpUntil([&] { return view->video->videoWidth() > 0; }, 10000));
  // The width is read before the loop is pumped again, so the 160 is the old picture kept, not a
  // new one from the second connection.
  view->connect(url(server));
  EXPECT_EQ(view->video->videoWidth(), 160);
}

TEST_F(LiveVideoTest, OperationsWithoutAStreamOnlyTrace) {
  const struct {
    void (LiveVideo::*op)();
    const char* trace;
  } cases[] = {{&LiveVideo::pause, "Pause failed."},
               {&LiveVideo::resume, "Resume failed."},
               {&LiveVideo::togglePause, "TogglePause failed."},
               {&LiveVideo::close, "Close failed."}};
  for (const auto& c : cases) {
    const std::size_t mark = view->vsm->traceLines().size();
    (view.get()->*c.op)();
    // Comparing with a list of one text also proves that the operation traced nothing more.
    EXPECT_EQ(traceFrom(mark), std::vector<std::string>{c.trace});
  }
  // Without a stream the setter leaves the field alone, unlike the direct assignment further down,
  // which is kept for the next stream.
  view->setVolume(0.3);
  EXPECT_EQ(view->volume, 1) << "no stream: the volume stays";
  view->checkBandWidth();  // not connected: nothing is sent, nothing breaks

  // A volume put straight into the field reaches the stream when it is made.
  view->volume = 0.25;
  view->connect(url(server));
  ASSERT_TRUE(loop.pumpUntil([&] { return view->stream != nullptr; }, 10000));
  EXPECT_EQ(view->stream->soundTransform().volume, 0.25);
  EXPECT_TRUE(traced("Set volume: 0.25"));
}

TEST_F(LiveVideoTest, AFailedConnectionIsTracedAndNothingRetries) {
  // Counts on nothing listening on port 1 of the loopback address, so that the connection is
  // refused.
  view->connect("rtmp://127.0.0.1:1/video/daabbc");
  view->play(std::string("video0"));
  ASSERT_TRUE(loop.pumpUntil([&] { return traced("NetConnection.Connect.Failed"); }, 10000));
  const std::size_t mark = view->vsm->traceLines().size();
  // A minute on the manual clock gives a retry timer time to fire. The mark was taken after the
  // failure line, so the trace from there must stay empty.
  loop.advance(60000);
  EXPECT_TRUE(traceFrom(mark).empty()) << "no retry, no further report";
  EXPECT_EQ(view->stream, nullptr);
  view->resume();  // the panel stays usable
  EXPECT_EQ(traceFrom(mark), std::vector<std::string>{"Resume failed."});
}

TEST_F(LiveVideoTest, BufferOveruseIsRaisedEveryFrameOnlyOnceALimitIsSet) {
  int overuse = 0;
  auto sub = view->subscribe(LiveVideoEvent::NETSTREAM_BUFFER_OVERUSE, [&](platform::core::Event&) { ++overuse; });
  view->connect(url(server));
  view->play(std::string("video0"));
  // The manual clock stands still, so play-out does not move and the whole clip stays buffered.
  ASSERT_TRUE(loop.pumpUntil([&] { return view->stream && view->stream->bufferLength() > 1; }, 10000));
  frames(5);
  EXPECT_EQ(overuse, 0) << "no limit yet";

  // More than one second is buffered and nothing plays out, so the buffer stays above the new
  // limit.
  view->setBufferTime(0);  // limit 0.5 s
  frames(5);
  // Five frames give five events: the report repeats while the buffer is over the limit and is not
  // sent once per crossing.
  EXPECT_EQ(overuse, 5);
}

TEST_F(LiveVideoTest, DataMessagesAreTracedAndPlayCompleteTravelsUp) {
  auto parent = platform::display::Sprite::create();
  parent->addChild(view);
  int complete = 0;
  // The listener sits on the parent, so the count rises only if the event bubbles up from the
  // view.
  auto sub = parent->subscribe(LiveVideoEvent::NETSTREAM_PLAY_COMPLETE, [&](platform::core::Event&) { ++complete; });
  // The handlers are called by name, as messages from a stream would call them, so this test needs
  // no connection and its trace holds nothing else.
  auto client = view->vsm->clientMethods();

  client["onCuePoint"]({Value::object({{"time", 1.5}, {"name", "cue"}, {"type", "event"}})});
  client["onPlayStatus"]({Value::object({{"code", "NetStream.Play.Complete"}, {"level", "status"}})});
  client["onMetaData"]({Value::object({{"width", 640}, {"framerate", 25}})});
  client["onGetFPS"]({Value(25)});
  EXPECT_EQ(traceFrom(0), (std::vector<std::string>{"cuepoint: time=1.5 name=cue type=event", "onPlayStatus",
                                                    "code > NetStream.Play.Complete", "level > status",
                                                    "\n------ metadata ------", "width: 640", "framerate: 25",
                                                    "------ end metadata ------", "onGetFPS 25"}));
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(view->vsm->defaultFPS, 25);
  EXPECT_EQ(view->vsm->lineCounter()->text().rfind("Lines: ", 0), 0u);
}

TEST_F(LiveVideoTest, MeterBandsAndItsMissingMeterFault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The cases fit one band per 20 percent, rounded down: 50 / 20 = 2.5 gives band 2, and 99.9 / 20
  // = 4.995 gives 4. Values outside 0 to 100 are clamped, so -20 gives 0 and 250 gives 5. Not a
  // number also reports band 0 but shows the neutral icon, so the band alone cannot tell it from a
  // stalled stream.
  const struct {
    double percent;
    int band;
    int icon;  // -1: the neutral icon of a stream without a nominal rate
  } cases[] = {{50, 2, 2}, {100, 5, 5}, {99.9, 4, 4}, {0, 0, 0}, {nan, 0, -1}, {-20, 0, 0}, {250, 5, 5},
               {nan, 0, -1}, {std::numeric_limits<double>::infinity(), 5, 5}};
  auto meter = VideoMeter::create();
  for (const auto& c : cases) {
    // One meter takes all the cases, so each value must replace the icon of the one before; the
    // second NaN follows a full meter.
    meter->setPercentage(c.percent);
    EXPECT_EQ(meter->band(), c.band) << c.percent;
    EXPECT_EQ(meter->canvas()->rgba(), VideoMeter::icon(c.icon)) << "the band's icon is on the canvas";
  }
  // A stalled stream reads red; one that was never given a nominal rate shows no red at all.
  auto hasRed = [](const std::vector<std::uint8_t>& px) {
    // Four bytes a pixel in the order red, green, blue, alpha. Red means visible, red above 192
    // and green below 96; blue is not looked at.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
      if (px[i + 3] > 0 && px[i] > 0xC0 && px[i + 1] < 0x60) return true;
    return false;
  };
  EXPECT_TRUE(hasRed(VideoMeter::icon(0)));
  EXPECT_FALSE(hasRed(VideoMeter::icon(-1)));

  // The message is part of the check, and EXPECT_THROW would compare only the type.
  try {
    (void)view->showFPSMeter();
    ADD_FAILURE() << "no meter: reading must fail";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "FPSMeter not initialized. Try LiveVideo.setFPSMeter().");
  }
  EXPECT_THROW(view->setShowFPSMeter(true), std::logic_error);

  view->setWidth(1000);
  view->setHeight(572);
  // The meter is placed when it is handed over, from the size the view has by then, and again when
  // the width changes. Its x is a twentieth of the width: 1000 gives 50, 500 gives 25.
  view->setFPSMeter(VideoMeter::create());
  EXPECT_EQ(view->fpsMeter->x(), 50);
  EXPECT_EQ(view->fpsMeter->y(), 514);
  view->setWidth(500);
  EXPECT_EQ(view->fpsMeter->x(), 25) << "the meter follows the picture";
  frames(1);
  EXPECT_EQ(view->fpsMeter->band(), 0) << "before onGetFPS the ratio is not a number";
  EXPECT_TRUE(view->fpsMeter->neutral()) << "and the meter does not call the stream stalled";
}

// Turning the wheel over the overlay's trace box brings its line counter up to date; elsewhere
// it does not.
TEST_F(LiveVideoTest, TheWheelOverTheTraceRefreshesItsCounter) {
  auto stage = platform::display::Stage::create(loop.runtime);
  stage->addChild(view);
  view->setShowStatus(true);
  for (int i = 0; i < 40; ++i) view->vsm->appendTrace("line " + std::to_string(i));
  const std::string counted = view->vsm->lineCounter()->text();
  ASSERT_NE(counted, "Lines: 1 / 1") << "forty lines overflow the box";
  const auto box = view->vsm->traceBox();
  // Both points are taken from the box itself, so the test holds wherever the overlay places it.
  // The second lies 40 beyond the right edge at the same height.
  const auto over = box->localToGlobal({20, 20});
  const auto beside = box->localToGlobal({box->width() + 40, 20});

  // A text the counter would never write itself: if it is still there after the wheel, no refresh
  // took place.
  view->vsm->lineCounter()->setText("stale");
  testsupport::wheel(*stage, beside.x, beside.y, -1);
  EXPECT_EQ(view->vsm->lineCounter()->text(), "stale");
  testsupport::wheel(*stage, over.x, over.y, -1);
  EXPECT_EQ(view->vsm->lineCounter()->text(), counted);
}

// The dealer's sound through the view: its volume, a fade that the volume follows, and stop.
TEST(LiveVideoSound, VolumeAndFadesReachTheMixer) {
  testsupport::ManualLoop loop;
  // The fixture's server plays a clip without sound, so this test builds its own loop, server and
  // view around the marked clip.
  videotest::FakeVideoServer server{loop.runtime, rtmptest::kMarkedClip};
  auto view = LiveVideo::create(loop.runtime);
  // The highest absolute sample in the mixer's current output, or 0 when there is none. The mixer
  // is shared by the process, so another sound playing would count too.
  auto loudest = [] {
    std::vector<float> mix;
    platform::media::Audio::shared().mixSnapshot(mix);
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    return peak;
  };
  view->connect("rtmp://" + server.address() + "/video/daabbc");
  view->play(std::string("video0"));
  ASSERT_TRUE(loop.pumpUntil([&] { return view->video->videoWidth() > 0; }, 10000));
  // The clock stays still until the clip is buffered, so the levels measured below do not depend
  // on how fast the bytes arrive.
  ASSERT_TRUE(loop.pumpUntil([&] { return view->stream->bufferLength() > 2.0; }, 10000)) << "the whole clip came";
  loop.advance(rtmptest::kMarkAtMs + 200);
  const float full = loudest();
  ASSERT_GT(full, 0.05f) << "the tone is heard";

  view->setVolume(0.5);
  loop.advance(40);
  // The tolerance is a tenth of the full level: with 0.4 measured before, anything from 0.16 to
  // 0.24 passes.
  EXPECT_NEAR(loudest(), full / 2, full / 10) << "half the volume";
  EXPECT_EQ(view->stream->soundTransform().pan, 0);

  // Back to full volume first, so that the fade is compared with the level measured at the start.
  view->setVolume(1);
  view->fadeOut();
  loop.advance(40);  // a frame or two into the fade
  const float fading = loudest();
  EXPECT_LT(fading, full * 0.98f);
  EXPECT_GT(fading, 0.0f);
  loop.advance(600);  // past the end of the fade: hidden and silent
  EXPECT_FALSE(view->visible());
  EXPECT_EQ(loudest(), 0.0f);
  view->fadeIn();
  loop.advance(100);
  EXPECT_GT(loudest(), 0.0f) << "fading in, the sound comes back with the picture";

  view->close();
  loop.advance(20);
  EXPECT_EQ(loudest(), 0.0f) << "closed: silent at once";
}

TEST_F(LiveVideoTest, FadesRunPastTheEdgesAndEnd) {
  view->fadeOut();
  // A fade takes 15 frames. After 14 the view is still visible and fading; the fifteenth hides it
  // and leaves alpha at exactly 0.
  frames(14);
  EXPECT_TRUE(view->fading);
  EXPECT_TRUE(view->visible());
  frames(1);
  EXPECT_FALSE(view->fading);
  EXPECT_FALSE(view->visible());
  EXPECT_EQ(view->alpha(), 0);

  view->fadeIn();
  // Fading in shows the view at once, before the first frame, while fading out hides it only at
  // the end.
  EXPECT_TRUE(view->visible());
  frames(15);
  EXPECT_FALSE(view->fading);
  EXPECT_EQ(view->alpha(), 1);
}

}  // namespace
}  // namespace video
