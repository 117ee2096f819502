// NetStream against a scripted server: the commands it sends, the play-out buffer on the
// manual clock, H.264 pictures decoded from a recorded test pattern, and the stream's sound as
// the mixer plays it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/media/audio/Audio.h"
#include "platform/media/video/H264Decoder.h"
#include "platform/net/rtmp/NetConnection.h"
#include "platform/net/rtmp/NetStream.h"
#include "tests/platform/net/rtmp/FakePeer.h"
#include "tests/platform/net/rtmp/Flv.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"

using namespace platform::net::rtmp;
using platform::core::Value;
using rtmptest::FakePeer;

namespace {

class RtmpStream : public ::testing::Test {
 protected:
  void SetUp() override {
    nc = std::make_unique<NetConnection>(loop.runtime);
    nc->connect("rtmp://127.0.0.1:" + std::to_string(peer.port()) + "/video/table1");
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("connect") != nullptr; }));
    peer.acceptConnect(3);
    ASSERT_TRUE(loop.pumpUntil([&] { return nc->connected(); }));
    tags = rtmptest::readFlv(rtmptest::kTestVideo);
    // BufferTimeHoldsPlayOutBack splits the tags at index 10, so a shorter recording would leave
    // its second half with too little to send.
    ASSERT_GT(tags.size(), 20u);
  }

  NetStream& makeStream(bool answer = true) {
    stream = std::make_unique<NetStream>(*nc);
    stream->on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [this](NetStatusEvent& e) { codes.push_back(e.code()); });
    stream->onVideoFrame = [this](int w, int h, const std::uint8_t* rgba, int stride) {
      ++frames;
      shownOnFrame.push_back(loop.runtime.frameCount());
      shownAt.push_back(loop.now());
      width = w;
      height = h;
      lastStride = stride;
      firstPixel = rgba[0] | rgba[1] << 8 | rgba[2] << 16 | rgba[3] << 24;
    };
    EXPECT_TRUE(loop.pumpUntil([&] { return peer.find("createStream") != nullptr; }));
    if (answer) answerCreate();
    return *stream;
  }

  void answerCreate() {
    // The reply repeats the transaction id of the request, which ties it to the waiting
    // createStream. The 1.0 becomes the stream id, and sendVideo addresses its messages to that
    // same id.
    peer.sendCommand(Command{"_result", peer.find("createStream")->transactionId, Value::null(), {Value(1.0)}}, 3);
  }

  void sendStatus(const std::string& code) {
    Value info = Value::object();
    info.set("level", "status");
    info.set("code", code);
    peer.sendCommand(Command{"onStatus", 0, Value::null(), {info}}, 3, 1);
  }

  // The range is half open and counts tags of every type, not pictures; an end beyond the
  // recording is cut off at its last tag.
  void sendVideo(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < tags.size(); ++i) {
      // Type 9 is video in FLV. Other tags are neither sent nor added to sentBytes, so the sum
      // stays comparable with bytesLoaded.
      if (tags[i].type != 9) continue;
      Message m;
      m.chunkStream = csid::Video;
      m.type = msgtype::Video;
      m.streamId = 1;
      m.timestamp = tags[i].timestamp;
      m.payload = tags[i].body;
      peer.send(m);
      sentBytes += m.payload.size();
      lastSentTs = m.timestamp;
    }
  }

  // The pictures of a recorded clip (its configuration first) stamped anew, picture i at
  // stampOf(i), as a camera of another rate or a jittery link would have them. Returns their
  // number.
  // `beforePicture(i)`, when given, runs before picture i goes out (to send it at a time of its own).
  std::size_t sendPicturesAt(const std::vector<rtmptest::FlvTag>& clip, const std::function<std::uint32_t(std::size_t)>& stampOf,
                             const std::function<void(std::size_t)>& beforePicture = {}) {
    std::size_t pictures = 0;
    for (const auto& t : clip) {
      if (t.type != 9) continue;
      const bool picture = t.body.size() > 1 && t.body[1] == 1;  // not the configuration, not the end
      if (picture && beforePicture) beforePicture(pictures);
      Message m;
      m.chunkStream = csid::Video;
      m.type = msgtype::Video;
      m.streamId = 1;
      m.timestamp = picture ? stampOf(pictures++) : stampOf(pictures ? pictures - 1 : 0);
      m.payload = t.body;
      peer.send(m);
      sentBytes += m.payload.size();
    }
    return pictures;
  }

  // Every tag of a recorded clip, sound and pictures, in the file's order.
  void sendClip(const std::vector<rtmptest::FlvTag>& clip) {
    for (const auto& t : clip) {
      if (t.type != 8 && t.type != 9) continue;
      Message m;
      m.chunkStream = t.type == 9 ? csid::Video : csid::Audio;
      m.type = t.type == 9 ? msgtype::Video : msgtype::Audio;
      m.streamId = 1;
      m.timestamp = t.timestamp;
      m.payload = t.body;
      peer.send(m);
      sentBytes += m.payload.size();
    }
  }

  // The loudest sample the mixer played lately, on each side.
  static std::pair<float, float> heard() {
    std::vector<float> mix;
    platform::media::Audio::shared().mixSnapshot(mix);
    float left = 0, right = 0;
    for (std::size_t i = 0; i < mix.size() / 2; ++i) left = std::max(left, std::abs(mix[i]));
    for (std::size_t i = mix.size() / 2; i < mix.size(); ++i) right = std::max(right, std::abs(mix[i]));
    return {left, right};
  }
  static bool loud() { return heard().first > 0.05f || heard().second > 0.05f; }

  // A stream asked to play "video0" with the given buffer time, once the peer has the request.
  NetStream& playing(double bufferTime = 0) {
    NetStream& s = makeStream();
    s.setBufferTime(bufferTime);
    s.play("video0");
    EXPECT_TRUE(loop.pumpUntil([&] { return peer.find("play") != nullptr; }));
    return s;
  }

  // Plays the marked clip and runs play-out up to the marks.
  NetStream& playMarked() {
    NetStream& s = playing();
    sendClip(rtmptest::readFlv(rtmptest::kMarkedClip));
    EXPECT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(sentBytes); }));
    return s;
  }

  std::size_t count(const std::string& code) const { return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), code)); }

  testsupport::ManualLoop loop;
  FakePeer peer{loop.runtime, FakePeer::Mode::Rtmp};
  std::unique_ptr<NetConnection> nc;
  std::unique_ptr<NetStream> stream;
  std::vector<rtmptest::FlvTag> tags;
  std::vector<std::string> codes;
  int frames = 0, width = 0, height = 0, lastStride = 0;
  std::vector<std::uint64_t> shownOnFrame;  // the loop's frame number of every picture shown
  std::vector<std::int64_t> shownAt;        // and the loop's time
  std::uint32_t firstPixel = 0;
  std::size_t sentBytes = 0;
  std::uint32_t lastSentTs = 0;
};

// A later command replaces an earlier one of the same name, and the result is null if there is
// none. The pause test needs this because pausing and resuming both send "pause".
const Command* lastNamed(FakePeer& peer, const std::string& name) {
  const Command* found = nullptr;
  for (const auto& c : peer.commands()) {
    if (c.name == name) found = &c;
  }
  return found;
}

}  // namespace

TEST_F(RtmpStream, PlayWaitsForTheStreamThenSendsItsArguments) {
  NetStream& s = makeStream(false);
  s.play("video0");
  // The round trip gives a play command sent too early time to reach the peer; without it the null
  // check below could pass merely by looking too soon.
  ASSERT_TRUE(peer.pingRoundTrip(loop));
  EXPECT_EQ(peer.find("play"), nullptr) << "no stream yet";
  answerCreate();
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("play") != nullptr; }));
  const Command& play = *peer.find("play");
  ASSERT_EQ(play.args.size(), 4u);
  EXPECT_EQ(play.args[0].text(), "video0");
  // The test passed only a name, so this value and the two after it are what NetStream fills in
  // itself.
  EXPECT_EQ(play.args[1].toNumber(), -2);
  EXPECT_EQ(play.args[2].toNumber(), -1);
  EXPECT_EQ(play.args[3].toBoolean(), true);
  EXPECT_EQ(s.streamId(), 1u);
  ASSERT_FALSE(peer.userControl().empty());
  EXPECT_EQ(peer.userControl().back().type, usercontrol::SetBufferLength);
  EXPECT_EQ(peer.userControl().back().value, 1u);
  EXPECT_EQ(peer.userControl().back().extra, 100u) << "the default buffer time is 0.1 s";

  // A change on a live stream is announced again, in milliseconds: 2 s goes out as 2000.
  s.setBufferTime(2);
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.userControl().back().extra == 2000u; }));
  // The play message itself goes on the stream's id.
  auto playMsg = std::find_if(peer.messages().begin(), peer.messages().end(), [](const Message& m) {
    // A command that fails to decode becomes an empty Command, whose name cannot match, so the
    // search just moves on.
    return isCommand(m.type) && decodeCommand(m).valueOr(Command{}).name == "play";
  });
  ASSERT_NE(playMsg, peer.messages().end());
  EXPECT_EQ(playMsg->streamId, 1u);
}

TEST_F(RtmpStream, DecodesPicturesAndFollowsTheClock) {
  NetStream& s = playing();
  sendStatus("NetStream.Play.Start");
  sendVideo(0, tags.size());
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(sentBytes); }));
  EXPECT_EQ(codes.front(), "NetStream.Play.Start");
  EXPECT_EQ(count("NetStream.Buffer.Full"), 1u);
  // The clock has not moved: the first picture showed at once, the rest waits in the buffer.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
  EXPECT_EQ(lastStride, 160 * 4);
  EXPECT_EQ(s.videoWidth(), 160);
  EXPECT_EQ(s.videoHeight(), 120);
  EXPECT_EQ(firstPixel >> 24, 0xffu) << "opaque RGBA";
  // A live play without a buffer runs its slack behind the first picture.
  EXPECT_NEAR(s.bufferLength(), (lastSentTs + NetStream::kLiveSlackMs) / 1000.0, 0.001);
  EXPECT_NEAR(s.liveDelay(), s.bufferLength(), 1e-9);
  EXPECT_EQ(s.currentFPS(), 1);

  // One second of loop time shows one second of pictures at their 15 per second.
  loop.advance(1000);
  EXPECT_NEAR(s.time(), 1.0 - NetStream::kLiveSlackMs / 1000.0, 0.05);
  EXPECT_NEAR(s.currentFPS(), 15, 1);
  EXPECT_NEAR(frames, 16, 1);
  EXPECT_NEAR(s.bufferLength(), lastSentTs / 1000.0 - s.time(), 0.001);

  // Play-out runs dry: after a second without pictures the buffer reports empty, once.
  loop.advance(1000 + NetStream::kUnderrunMs + 100);
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(s.bufferLength(), 0);
  EXPECT_EQ(count("NetStream.Buffer.Empty"), 1u);
  loop.advance(3000);
  EXPECT_EQ(count("NetStream.Buffer.Empty"), 1u);
  EXPECT_EQ(s.currentFPS(), 0);
}

// A camera as fast as the loop whose pictures fall due out of step with its frames (here
// alternately 6 ms late and early, all sent ahead at once): a frame that finds two due shows the
// older, and the next frame the newer, so after the first frame every frame has a new picture,
// every picture shows, and the last one stays on when the stream stops.
TEST_F(RtmpStream, PicturesAsFastAsTheLoopShowOnEveryFrame) {
  NetStream& s = playing();
  const std::size_t sent = sendPicturesAt(tags, [](std::size_t i) {
    const auto even = static_cast<std::uint32_t>(std::lround(i * 1000.0 / 30));
    return i == 0 ? 0 : i % 2 ? even + 6 : even - 6;
  });
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(sentBytes); }));
  ASSERT_EQ(frames, 1) << "the first picture shows at once";
  const std::uint64_t first = loop.runtime.frameCount();
  loop.advance(static_cast<std::int64_t>(sent) * 1000 / 30 + 2000);
  ASSERT_EQ(static_cast<std::size_t>(frames), sent) << "every picture showed, the last one too";
  for (std::size_t i = 2; i < shownOnFrame.size(); ++i)
    EXPECT_EQ(shownOnFrame[i], shownOnFrame[i - 1] + 1) << "picture " << i << " on the frame after the one before";
  EXPECT_LE(shownOnFrame.back() - first, sent + 1) << "no picture waited more than a frame";
  const std::uint32_t last = firstPixel;
  loop.advance(1000);
  EXPECT_EQ(static_cast<std::size_t>(frames), sent);
  EXPECT_EQ(firstPixel, last);
}

// A stream faster than the loop (the marked clip at 60 pictures a second): one picture a frame,
// and the wait never grows past the jitter allowance: pictures that fell too far behind are
// passed over, so the clip's white mark shows within that allowance of its time, not after a
// backlog of every picture before it.
TEST_F(RtmpStream, PicturesFasterThanTheLoopKeepTheirWaitShort) {
  NetStream& s = playing();
  const auto clip = rtmptest::readFlv(rtmptest::kMarkedClip);
  auto stamp = [](std::size_t i) { return static_cast<std::uint32_t>(std::lround(i * 1000.0 / 60)); };
  const std::size_t sent = sendPicturesAt(clip, stamp);
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(sentBytes); }));
  const std::int64_t start = loop.now();
  const std::int64_t markAt = stamp(static_cast<std::size_t>(rtmptest::kMarkAtMs * 15 / 1000));
  std::int64_t seen = -1;
  while (loop.now() - start < 2000 && seen < 0) {
    loop.advance(1);
    if ((firstPixel & 0xff) > 0xc0) seen = loop.now() - start;
  }
  ASSERT_GE(seen, 0) << "the white picture showed";
  EXPECT_GE(seen, markAt);
  EXPECT_LE(seen, markAt + NetStream::kLiveSlackMs + NetStream::kJitterMs + 34);
  loop.advance(2000);
  EXPECT_LT(static_cast<std::size_t>(frames), sent) << "some pictures were passed over";
  EXPECT_EQ(s.bufferLength(), 0) << "the last picture showed";
  for (std::size_t i = 1; i < shownOnFrame.size(); ++i) EXPECT_GT(shownOnFrame[i], shownOnFrame[i - 1]) << "one picture a frame";
}

// A live camera as fast as the loop, each picture sent at its own time, one of them late by less
// than the slack (as a media server's relay delays one now and then): it still shows in its turn,
// with no gap over 50 ms between pictures. With no slack it showed a frame late, 73 ms after the
// one before.
TEST_F(RtmpStream, APictureALittleLateStillFindsItsFrame) {
  NetStream& s = playing();
  constexpr std::size_t kLate = 12;
  constexpr std::int64_t kLateByMs = 40;
  static_assert(kLateByMs < NetStream::kLiveSlackMs);
  auto stamp = [](std::size_t i) { return static_cast<std::uint32_t>(std::lround(i * 1000.0 / 30)); };
  std::int64_t start = -1;
  auto arrived = [&] { return s.bytesLoaded() == static_cast<double>(sentBytes); };
  const std::size_t sent = sendPicturesAt(tags, stamp, [&](std::size_t i) {
    ASSERT_TRUE(loop.pumpUntil(arrived));  // what went before is in, then the clock moves on
    if (start < 0) start = loop.now();
    const std::int64_t at = start + stamp(i) + (i == kLate ? kLateByMs : 0);
    if (loop.now() < at) loop.advance(at - loop.now());
  });
  ASSERT_TRUE(loop.pumpUntil(arrived));
  loop.advance(1000);
  ASSERT_EQ(static_cast<std::size_t>(frames), sent) << "every picture showed";
  for (std::size_t i = 2; i < shownAt.size(); ++i)
    EXPECT_LE(shownAt[i] - shownAt[i - 1], 50) << "picture " << i << " came " << shownAt[i] - shownAt[i - 1] << " ms after the one before";
}

TEST_F(RtmpStream, BufferTimeHoldsPlayOutBack) {
  NetStream& s = playing(1);
  sendVideo(0, 10);  // about 0.6 s
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(sentBytes); }));
  loop.advance(500);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(count("NetStream.Buffer.Full"), 0u);
  sendVideo(10, tags.size());
  ASSERT_TRUE(loop.pumpUntil([&] { return count("NetStream.Buffer.Full") == 1; }));
  EXPECT_GE(frames, 1);
}

TEST_F(RtmpStream, PauseResumeCloseAndDelete) {
  NetStream& s = playing();
  sendVideo(0, tags.size());
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(sentBytes); }));
  loop.advance(300);
  const int before = frames;
  s.pause();
  EXPECT_TRUE(s.paused());
  loop.advance(500);
  EXPECT_EQ(frames, before) << "nothing plays while paused";
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("pause") != nullptr; }));
  EXPECT_EQ(peer.find("pause")->args.at(0).toBoolean(), true);
  EXPECT_NEAR(peer.find("pause")->args.at(1).toNumber(), s.time() * 1000, 1);
  s.togglePause();
  EXPECT_FALSE(s.paused());
  ASSERT_TRUE(loop.pumpUntil([&] { return lastNamed(peer, "pause")->args.at(0).toBoolean() == false; }));
  loop.advance(300);
  EXPECT_GT(frames, before);

  s.close();
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("closeStream") != nullptr; }));
  EXPECT_EQ(s.bufferLength(), 0);
  const int closedAt = frames;
  loop.advance(1000);
  EXPECT_EQ(frames, closedAt);
  stream.reset();
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("deleteStream") != nullptr; }));
  EXPECT_EQ(peer.find("deleteStream")->args.at(0).toNumber(), 1);
}

// The player hears the dealer with the picture: the clip turns white and starts its tone at the
// same stream time, and the loop finds both on the screen and in the mix within 80 ms.
TEST_F(RtmpStream, SoundIsHeardWithItsPicture) {
  NetStream& s = playMarked();
  std::int64_t start = loop.now(), seen = -1, sounded = -1;
  for (int step = 0; step < 300 && (seen < 0 || sounded < 0); ++step) {
    loop.advance(5);
    if (seen < 0 && frames > 0 && (firstPixel & 0xff) > 0xc0) seen = loop.now() - start;
    if (sounded < 0 && loud()) sounded = loop.now() - start;
  }
  ASSERT_GE(seen, 0) << "the white picture showed";
  ASSERT_GE(sounded, 0) << "the tone was heard";
  EXPECT_NEAR(static_cast<double>(seen), rtmptest::kMarkAtMs, 80);
  EXPECT_LE(std::abs(sounded - seen), 80) << "picture at " << seen << " ms, sound at " << sounded << " ms";
  EXPECT_GT(s.audioFramesMixed(), 44100u) << "more than a second of sound reached the mixer";
  const auto [left, right] = heard();
  EXPECT_NEAR(left, right, 0.02f) << "pan 0 sounds on both sides alike";
}

// What silences the sound at once, and what the volume and pan do to it.
struct SoundCase {
  const char* what;
  void (*act)(std::unique_ptr<NetStream>& stream);
  bool leftHeard, rightHeard;
};
const SoundCase kSoundCases[] = {
    {"volume 0", [](std::unique_ptr<NetStream>& s) { s->setSoundTransform({0, 0}); }, false, false},
    {"pan left", [](std::unique_ptr<NetStream>& s) { s->setSoundTransform({1, -1}); }, true, false},
    {"pan right", [](std::unique_ptr<NetStream>& s) { s->setSoundTransform({1, 1}); }, false, true},
    {"pause", [](std::unique_ptr<NetStream>& s) { s->pause(); }, false, false},
    {"close", [](std::unique_ptr<NetStream>& s) { s->close(); }, false, false},
    {"play anew", [](std::unique_ptr<NetStream>& s) { s->play("video1"); }, false, false},
    {"the stream goes", [](std::unique_ptr<NetStream>& s) { s.reset(); }, false, false},
};

class RtmpStreamSound : public RtmpStream, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(RtmpStreamSound, FollowsVolumePanAndStopsAtOnce) {
  const SoundCase& c = GetParam();
  playMarked();
  loop.advance(rtmptest::kMarkAtMs + 300);
  ASSERT_TRUE(loud()) << "the tone plays";
  c.act(stream);
  loop.advance(20);
  const auto [left, right] = heard();
  EXPECT_EQ(left > 0.05f, c.leftHeard) << left;
  EXPECT_EQ(right > 0.05f, c.rightHeard) << right;
  if (stream && std::string(c.what) == "pause") {
    stream->resume();
    loop.advance(50);
    EXPECT_TRUE(loud()) << "resumed, the sound goes on";
  }
}

INSTANTIATE_TEST_SUITE_P(Sound, RtmpStreamSound, ::testing::ValuesIn(kSoundCases),
                         [](const ::testing::TestParamInfo<SoundCase>& c) {
                           std::string name;
                           for (const char* p = c.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(RtmpStream, AStreamWithoutSoundIsSilent) {
  NetStream& s = playing();
  sendVideo(0, tags.size());
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(sentBytes); }));
  loop.advance(1500);
  EXPECT_GT(frames, 10);
  EXPECT_EQ(s.audioFramesMixed(), 0u);
  EXPECT_FALSE(loud());
}

TEST_F(RtmpStream, StatusAndDataMessagesByName) {
  NetStream& s = makeStream();
  std::vector<std::string> seen;
  Value meta;
  // Handlers are looked up by message name. "|RtmpSampleAccess" gets none here, so it must pass
  // without leaving an entry in `seen`.
  s.client["onMetaData"] = [&](const std::vector<Value>& args) {
    seen.push_back("onMetaData");
    meta = args.at(0);
  };
  s.client["onPlayStatus"] = [&](const std::vector<Value>& args) { seen.push_back(args.at(0).get("code").text()); };
  s.play("missing");
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("play") != nullptr; }));
  Value md = Value::object();
  md.set("width", 160.0);
  md.set("framerate", 15.0);
  Value complete = Value::object();
  complete.set("code", "NetStream.Play.Complete");
  // The same three messages go out in both AMF encodings, so `seen` must end up with the same pair
  // of entries twice.
  for (int encoding : {0, 3}) {
    peer.send(encodeData(DataMessage{"|RtmpSampleAccess", {Value(false), Value(false)}}, encoding, 1));
    peer.send(encodeData(DataMessage{"onMetaData", {md}}, encoding, 1));
    peer.send(encodeData(DataMessage{"onPlayStatus", {complete}}, encoding, 1));
  }
  // The status goes last on the same connection, so once its code arrives the data messages before
  // it have been handled.
  sendStatus("NetStream.Play.StreamNotFound");
  ASSERT_TRUE(loop.pumpUntil([&] { return !codes.empty(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"onMetaData", "NetStream.Play.Complete", "onMetaData",
                                            "NetStream.Play.Complete"}));
  EXPECT_EQ(meta.get("framerate").toNumber(), 15);
  EXPECT_EQ(codes, std::vector<std::string>{"NetStream.Play.StreamNotFound"});
}

TEST_F(RtmpStream, DamagedVideoIsLoggedAndSkipped) {
  testsupport::LogCapture logs;
  NetStream& s = playing();
  std::vector<Bytes> bad = {
      {0x17, 0x01, 0, 0, 0, 0, 0, 0, 5, 0x65, 1, 2, 3, 4},  // pictures before any configuration
      {0x12, 0x00},                                        // another codec
      {0x17},                                              // cut short
      {0x17, 0x00, 0, 0, 0, 0x02},                         // not a configuration record
  };
  std::uint32_t ts = 0;
  for (auto& b : bad) {
    Message m;
    m.type = msgtype::Video;
    m.streamId = 1;
    m.chunkStream = csid::Video;
    m.timestamp = ts += 10;
    m.payload = b;
    peer.send(m);
  }
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() > 0 && count("NetStream.Buffer.Full") == 1; }));
  loop.advance(200);
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(logs.contains("rtmp: video"));
  // The stream still plays good video after it.
  sendVideo(0, tags.size());
  ASSERT_TRUE(peer.pingRoundTrip(loop));  // the video is in
  loop.advance(2000);
  EXPECT_GT(frames, 0);
}

TEST_F(RtmpStream, AServerSendingFarAheadCannotGrowTheBufferWithoutBound) {
  NetStream& s = playing(100);  // nothing plays: everything stays in the buffer
  const std::size_t mib = 1u << 20;
  const int count = static_cast<int>(NetStream::kMaxBufferedBytes / mib) + 8;
  Message m;
  m.type = msgtype::Video;
  m.streamId = 1;
  m.chunkStream = csid::Video;
  m.payload.assign(mib, 0x27);  // inter pictures
  for (int i = 0; i < count; ++i) {
    m.timestamp = static_cast<std::uint32_t>(i * 100);
    peer.send(m);
  }
  ASSERT_TRUE(loop.pumpUntil([&] { return s.bytesLoaded() == static_cast<double>(count) * mib; }, 20000));
  EXPECT_LE(s.bufferLength(), (NetStream::kMaxBufferedBytes / mib) * 0.1 + 0.001);
  EXPECT_GT(s.bufferLength(), 1.0);
}

TEST_F(RtmpStream, ConnectionEndsTheStream) {
  NetStream& s = makeStream();
  s.play("video0");
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("play") != nullptr; }));
  nc->close();
  EXPECT_EQ(s.streamId(), 0u);
  s.play("video0");  // no stream any more: nothing goes out, nothing breaks
  // The connection goes before the stream here, the reverse of the fixture's own order, so the
  // calls below must work without reaching into it.
  nc.reset();
  s.pause();
  s.close();
  loop.advance(100);
  stream.reset();
}

TEST(H264Decoder, DecodesTheRecordedPattern) {
  auto tags = rtmptest::readFlv(rtmptest::kTestVideo);
  platform::media::video::H264Decoder d;
  int pictures = 0;
  for (const auto& t : tags) {
    if (t.type != 9) continue;
    auto r = d.decodeTag(t.body.data(), t.body.size(), t.timestamp,
                         [&](const platform::media::video::VideoFrame& f) {
                           ++pictures;
                           EXPECT_EQ(f.width, 160);
                           EXPECT_EQ(f.height, 120);
                           EXPECT_EQ(f.stride, 640);
                         });
    ASSERT_TRUE(r.ok()) << r.error().describe();
  }
  // Pictures the decoder still holds come out only on draining. No callback is given, so their
  // number is taken from the result and added to those already seen.
  auto rest = d.drain(nullptr);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(pictures + rest.value(), 30);
  EXPECT_TRUE(d.configured());
  // A reset also drops the stream configuration, so the decoder needs a new one before it can
  // decode again.
  d.reset();
  EXPECT_FALSE(d.configured());
}
