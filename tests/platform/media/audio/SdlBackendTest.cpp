// The device backend on SDL's dummy audio driver: real mixing on SDL's own thread, no speakers.
// Waiting here is for that thread to mix (pumpUntil, with no program time passing), never for
// program time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/media/audio/Audio.h"
#include "tests/support/Harness.h"
#include "tests/support/Mp3Frames.h"

using platform::media::Audio;
using platform::media::Channel;

// SDL keeps each thread's last error text in a buffer that only SDL_Quit frees, and the sound
// backend must not call SDL_Quit (a window may still use SDL). Not a leak of ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

namespace {

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = platform::media::makeSdlBackend();
    if (!backend) GTEST_SKIP() << "SDL cannot open its dummy audio driver: " << backend.error().describe();
    audio = std::make_unique<Audio>(loop.runtime, std::move(backend.value()));
  }

  testsupport::ManualLoop loop;
  std::unique_ptr<Audio> audio;
};

TEST_F(SdlAudio, DecodesMp3FromMemoryAndRefusesOtherBytes) {
  EXPECT_EQ(audio->backendName(), "sdl");
  auto s = audio->loadSound(testsupport::silentMp3(50));
  ASSERT_TRUE(s.ok()) << s.error().describe();
  // The decoder may hold back a frame at either end.
  EXPECT_GE(s.value()->length(), 48 * 24.0);
  EXPECT_LE(s.value()->length(), 51 * 24.0);

  for (const auto& bad : {platform::media::Bytes{}, platform::media::Bytes{'<', 'h', 't', 'm', 'l', '>'}}) {
    auto r = audio->loadSound(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "decode");
  }
  // One device per process: a second open is refused while this one lives.
  auto second = platform::media::makeSdlBackend();
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().code, "device");
}

TEST_F(SdlAudio, CompletionsReachTheLoopThreadAndStoppedChannelsStaySilent) {
  auto shortSound = audio->loadSound(testsupport::silentMp3(10)).value();
  auto longSound = audio->loadSound(testsupport::silentMp3(400)).value();

  auto stopped = longSound->play(0, 1, 0.5, -1).value();
  ASSERT_NE(stopped, nullptr);
  bool stoppedCompleted = false;
  stopped->setOnComplete([&] { stoppedCompleted = true; });
  ASSERT_TRUE(stopped->setTransform(1, 0.5).ok());
  ASSERT_TRUE(loop.pumpUntil([&] { return stopped->position() > 0; }));
  ASSERT_TRUE(stopped->stop().ok());
  const double at = stopped->position();
  EXPECT_GT(at, 0);
  EXPECT_LT(at, longSound->length());

  // Two passes from 100 ms in: the completion comes once, after both.
  auto ch = shortSound->play(100, 2).value();
  ASSERT_NE(ch, nullptr);
  int completions = 0;
  std::thread::id where;
  ch->setOnComplete([&] {
    ++completions;
    where = std::this_thread::get_id();
  });
  ASSERT_TRUE(loop.pumpUntil([&] { return completions > 0; }, 10000));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_EQ(ch->state(), Channel::State::Ended);
  EXPECT_FALSE(stoppedCompleted);
  EXPECT_EQ(stopped->position(), at);
  EXPECT_EQ(audio->activeChannels(), 0u);

  std::vector<float> mix;
  audio->mixSnapshot(mix);
  EXPECT_EQ(mix.size(), platform::media::kMixSnapshotSize);
}

TEST_F(SdlAudio, PausedChannelsHoldTheirPlace) {
  auto s = audio->loadSound(testsupport::silentMp3(400)).value();
  auto ch = s->play().value();
  ASSERT_TRUE(loop.pumpUntil([&] { return ch->position() > 0; }));
  ASSERT_TRUE(ch->pause().ok());
  EXPECT_EQ(ch->state(), Channel::State::Paused);
  const double at = ch->position();
  // The barrier: another channel of the same mixer moves on by a good stretch; the paused one
  // must not move meanwhile.
  auto other = s->play().value();
  const double from = other->position();
  ASSERT_TRUE(loop.pumpUntil([&] { return other->position() >= from + 100; }));
  EXPECT_EQ(ch->position(), at);
  ASSERT_TRUE(other->stop().ok());
  ASSERT_TRUE(ch->resume().ok());
  ASSERT_TRUE(loop.pumpUntil([&] { return ch->position() > at; }));
  ASSERT_TRUE(ch->stop().ok());
}

}  // namespace
