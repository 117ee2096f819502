/*
 * Tests the audio facility on the silent backend, where sound position is pure arithmetic on a
 * hand-driven clock. The fixture's loop supplies both the runtime and the backend's time, so
 * advancing it moves positions and delivers completions, and nothing waits in real time. Tests
 * usually make a sound from generated MP3 frames, play it to get a channel, advance the loop and
 * compare exact milliseconds. The last tests cover closing the facility, choosing a backend and
 * stream voices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Settings.h"
#include "platform/media/audio/Audio.h"
#include "tests/support/Harness.h"
#include "tests/support/Mp3Frames.h"

using platform::media::Audio;
using platform::media::Channel;
using platform::media::Sound;

namespace {

class SilentAudio : public ::testing::Test {
 protected:
  // Declared before audio, which is built from its runtime and reads its time through the
  // backend's lambda. Members are destroyed in reverse order, so audio goes first.
  testsupport::ManualLoop loop;
  // The 4 is the number of channels that can sound at once; the fifth play in
  // NoFreeChannelGivesANullChannel gets null.
  Audio audio{loop.runtime, platform::media::makeSilentBackend([this] { return loop.now(); }, 4)};

  std::shared_ptr<Sound> sound(int frames = 25) {  // 25 frames: 600 ms
    auto s = audio.loadSound(testsupport::silentMp3(frames));
    EXPECT_TRUE(s.ok());
    return s.ok() ? s.value() : nullptr;
  }
  // Expects a real channel, so tests where null is the right answer call s->play() directly. A
  // passes value of 0 repeats without end.
  std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& s, double startMs = 0, int passes = 1) {
    auto ch = s->play(startMs, passes);
    EXPECT_TRUE(ch.ok());
    EXPECT_TRUE(ch.ok() && ch.value());
    return ch.ok() ? ch.value() : nullptr;
  }
  // The callback keeps a reference to n, so n must outlive any completion that can still arrive.
  // Callers read n itself later; the returned value is only the count at this moment.
  static int counter(const std::shared_ptr<Channel>& ch, int& n) {
    ch->setOnComplete([&n] { ++n; });
    return n;
  }
};

TEST_F(SilentAudio, APassLastsTheSoundsLengthOnTheProgramClock) {
  auto s = sound();
  EXPECT_EQ(s->state(), Sound::State::Ready);
  EXPECT_DOUBLE_EQ(s->length(), 600);
  EXPECT_EQ(s->bytesLoaded(), 25u * 384u);
  EXPECT_EQ(s->bytesTotal(), s->bytesLoaded());

  auto ch = play(s);
  int done = 0;
  counter(ch, done);
  loop.advance(300);
  EXPECT_DOUBLE_EQ(ch->position(), 300);
  EXPECT_EQ(audio.activeChannels(), 1u);
  // 599 ms in total, one short of the end, so nothing may have completed yet.
  loop.advance(299);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ch->state(), Channel::State::Playing);
  loop.advance(40);  // the frame at or after 600 ms delivers it
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ch->state(), Channel::State::Ended);
  // The clock stands at 639 ms by now, but the position stops at the sound's length.
  EXPECT_DOUBLE_EQ(ch->position(), 600);
  EXPECT_EQ(audio.activeChannels(), 0u);
  loop.advance(2000);
  EXPECT_EQ(done, 1);
}

TEST_F(SilentAudio, PassesRepeatFromTheStartPosition) {
  auto s = sound();
  int done = 0;
  auto three = play(s, 200, 3);  // 400 ms a pass
  counter(three, done);
  loop.advance(500);
  EXPECT_DOUBLE_EQ(three->position(), 300);  // 100 ms into the second pass
  // Three passes of 400 ms end at 1200 ms; this reaches 1190, and the next step crosses the end.
  loop.advance(690);
  EXPECT_EQ(done, 0);
  loop.advance(40);
  EXPECT_EQ(done, 1);

  int endless = 0;
  auto loopForever = play(s, 0, 0);
  counter(loopForever, endless);
  // A hundred times the sound's length.
  loop.advance(60000);
  EXPECT_EQ(endless, 0);
  EXPECT_EQ(loopForever->state(), Channel::State::Playing);
}

TEST_F(SilentAudio, PauseHoldsThePositionAndStopEndsWithoutCompletion) {
  auto s = sound();
  int done = 0;
  auto ch = play(s);
  counter(ch, done);
  loop.advance(200);
  ASSERT_TRUE(ch->pause().ok());
  // Far longer than the 400 ms left, so a pause that let the clock run on would show as a
  // completion.
  loop.advance(5000);
  EXPECT_DOUBLE_EQ(ch->position(), 200);
  EXPECT_EQ(done, 0);
  ASSERT_TRUE(ch->resume().ok());
  loop.advance(100);
  EXPECT_DOUBLE_EQ(ch->position(), 300);

  ASSERT_TRUE(ch->stop().ok());
  EXPECT_EQ(ch->state(), Channel::State::Stopped);
  EXPECT_DOUBLE_EQ(ch->position(), 300);
  loop.advance(2000);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(ch->stop().ok());  // a second stop changes nothing
  EXPECT_TRUE(ch->setTransform(0.5, -1).ok());
}

TEST_F(SilentAudio, StartPositionsAreClampedToTheSound) {
  auto s = sound();
  struct Case {
    double start;
    double position;
  } cases[] = {{-50, 0}, {150, 150}, {600, 600}, {9999, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    auto ch = play(s, c.start);
    EXPECT_DOUBLE_EQ(ch->position(), c.position);
    // No time passes in this loop, so unstopped channels could use up all four places before the
    // play below.
    ch->stop().ok();
  }
  // At the end there is nothing to play: the pass ends on the next frame, also an endless one.
  int done = 0;
  auto atEnd = play(s, 600, 0);
  counter(atEnd, done);
  loop.advance(34);
  EXPECT_EQ(done, 1);
}

TEST_F(SilentAudio, ChannelsWaitForTheBytesOfALoadingSound) {
  auto s = audio.createSound();
  EXPECT_EQ(s->state(), Sound::State::Loading);
  EXPECT_DOUBLE_EQ(s->length(), 0);
  auto waiting = play(s, 120);
  auto stopped = play(s);
  auto paused = play(s);
  ASSERT_TRUE(stopped->stop().ok());
  ASSERT_TRUE(paused->pause().ok());
  int done = 0;
  counter(waiting, done);
  loop.advance(1000);
  EXPECT_EQ(waiting->state(), Channel::State::Waiting);
  EXPECT_DOUBLE_EQ(waiting->position(), 120);
  EXPECT_EQ(audio.activeChannels(), 0u);

  // The waiting channel starts inside this call, without a tick, while the stopped and paused ones
  // keep their states.
  ASSERT_TRUE(s->complete(testsupport::silentMp3(25)).ok());
  EXPECT_EQ(waiting->state(), Channel::State::Playing);
  EXPECT_EQ(stopped->state(), Channel::State::Stopped);
  EXPECT_EQ(paused->state(), Channel::State::Paused);
  loop.advance(200);
  // Counted from the arrival of the bytes: 120 + 200. The 1000 ms spent waiting do not count.
  EXPECT_DOUBLE_EQ(waiting->position(), 320);
  EXPECT_DOUBLE_EQ(paused->position(), 0);
  loop.advance(300);
  EXPECT_EQ(done, 1);
}

TEST_F(SilentAudio, AFailedLoadEndsTheWaitingChannelsQuietly) {
  struct Case {
    const char* name;
    bool decodeError;
  } cases[] = {{"download failed", false}, {"bytes are not a sound", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = audio.createSound();
    auto ch = play(s);
    int done = 0;
    counter(ch, done);
    if (c.decodeError) {
      auto r = s->complete({'n', 'o', 't', ' ', 'm', 'p', '3'});
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().code, "decode");
    } else {
      s->fail(platform::core::makeError("http", "404"));
    }
    EXPECT_EQ(s->state(), Sound::State::Failed);
    ASSERT_TRUE(s->error().has_value());
    EXPECT_EQ(ch->state(), Channel::State::Ended);
    loop.advance(1000);
    EXPECT_EQ(done, 0);
    // Playing a failed sound is not an error: the result is ok but holds a null channel, as when
    // no channel is free.
    auto again = s->play();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), nullptr);
  }
}

TEST_F(SilentAudio, NoFreeChannelGivesANullChannel) {
  auto s = sound();
  std::vector<std::shared_ptr<Channel>> four;
  for (int i = 0; i < 4; ++i) four.push_back(play(s));
  auto fifth = s->play();
  ASSERT_TRUE(fifth.ok());
  EXPECT_EQ(fifth.value(), nullptr);
  // Stopping gives the place back at once; the next play succeeds without the loop advancing.
  four[0]->stop().ok();
  EXPECT_NE(play(s), nullptr);
}

TEST_F(SilentAudio, AChannelNobodyHoldsStillPlaysToItsEnd) {
  auto s = sound();
  int done = 0;
  {
    auto ch = play(s);
    counter(ch, done);
  }
  // From here the test holds neither channel nor sound, so the facility itself must keep alive
  // what is playing.
  s.reset();  // the sound may go too
  EXPECT_EQ(audio.activeChannels(), 1u);
  loop.advance(700);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(audio.activeChannels(), 0u);
}

TEST_F(SilentAudio, ACompletionMayStartTheNextPlay) {
  auto s = sound(5);  // 120 ms
  int passes = 0;
  std::shared_ptr<Channel> current = play(s);
  std::function<void()> again = [&] {
    if (++passes == 3) return;
    // Replaces the test's reference to the very channel whose completion is running, so that
    // channel must survive the call. Three plays of 120 ms fit well within the 1000 ms.
    current = play(s);
    current->setOnComplete(again);
  };
  current->setOnComplete(again);
  loop.advance(1000);
  EXPECT_EQ(passes, 3);
}

TEST(AudioFacility, AClosedFacilityIsAnErrorForItsChannels) {
  testsupport::ManualLoop loop;
  auto audio = std::make_unique<Audio>(loop.runtime, platform::media::makeSilentBackend([&] { return loop.now(); }));
  auto s = audio->loadSound(testsupport::silentMp3(25)).value();
  auto ch = s->play().value();
  bool called = false;
  ch->setOnComplete([&] { called = true; });
  // The sound and channel outlive the facility here. Their calls must then return errors, and the
  // pending completion must never run.
  audio.reset();
  loop.advance(1000);
  EXPECT_FALSE(called);
  EXPECT_FALSE(ch->stop().ok());
  EXPECT_FALSE(s->play().ok());
}

TEST(AudioFacility, PicksTheSilentBackendWithoutARealClockOrWhenAsked) {
  auto& settings = platform::core::Settings::instance();
  {
    testsupport::ManualLoop loop;
    EXPECT_EQ(Audio::shared().backendName(), "silent");
    EXPECT_EQ(&Audio::shared(), &Audio::shared());
    std::vector<float> mix;
    Audio::shared().mixSnapshot(mix);
    EXPECT_EQ(mix, std::vector<float>(platform::media::kMixSnapshotSize, 0.0f));
  }
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"headless", "1"}, {"audio", "silent"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    platform::core::Runtime realTime;  // a real clock would otherwise try the device
    settings.set(c.key, c.value);
    EXPECT_EQ(Audio::pickBackend(realTime)->name(), "silent");
    // Settings are shared by the whole process. A key left set would let the next case pass
    // without its own key, and would leak into later tests.
    settings.clear(c.key);
  }
}

}  // namespace

namespace {

// A stream voice plays what is written on the program clock, never holds more than a quarter
// second (a writer far ahead loses its oldest sound, not its step), and goes silent when flushed.
TEST_F(SilentAudio, AStreamVoicePlaysOutOnTheClockAndStaysShort) {
  auto stream = audio.openStream();
  ASSERT_EQ(stream->format().frequency, 44100);
  ASSERT_EQ(stream->format().channels, 2);
  std::vector<std::int16_t> second(44100 * 2, 8000);
  // The length is in frames, not samples: 44100 stereo frames are 88200 values. The written
  // counters include the frames that the queue then drops.
  stream->write(second.data(), 44100);
  EXPECT_EQ(stream->framesWritten(), 44100u);
  EXPECT_EQ(audio.streamFramesWritten(), 44100u);
  EXPECT_NEAR(stream->delayMs(), platform::media::kMaxStreamQueueMs, 1) << "the oldest three quarters went";

  auto peak = [this] {
    std::vector<float> mix;
    audio.mixSnapshot(mix);
    float p = 0;
    for (float v : mix) p = std::max(p, std::abs(v));
    return p;
  };
  loop.advance(100);
  EXPECT_NEAR(stream->delayMs(), platform::media::kMaxStreamQueueMs - 100, 1);
  EXPECT_NEAR(peak(), 8000 / 32768.0, 0.001);
  stream->setTransform(0.5, 0);
  loop.advance(20);
  EXPECT_NEAR(peak(), 4000 / 32768.0, 0.001);
  // Only 120 ms of the quarter second have played, so the silence that follows comes from the
  // flush and not from the queue running dry.
  stream->flush();
  loop.advance(20);
  EXPECT_EQ(peak(), 0);
  EXPECT_EQ(stream->delayMs(), 0);
}

}  // namespace
