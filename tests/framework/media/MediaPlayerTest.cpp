/*
 * Drives a MediaPlayer through loading, counted and endless play, pausing, seeking, failures and
 * HTTP downloads on a loop whose time is moved by hand. The fixture stacks a silent, breakable
 * device under an Audio facility, and the player and an event recorder on top of that. A scenario
 * loads a sound, advances the loop by milliseconds and compares state, position, open channels and
 * recorded notices. File bytes land only when the loop runs a frame, so the length is 0 until the
 * loop has been advanced after a load. The last two tests use the shared facility instead of the
 * fixture's own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/media/MediaPlayer.h"
#include "platform/core/Settings.h"
#include "platform/net/http/HttpClient.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/Harness.h"
#include "tests/support/HttpServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/TempDir.h"

using framework::MediaPlayer;
using framework::MediaPlayerEvent;
namespace media = platform::media;

namespace {

// The recorders listen to these two types alone, so joined() equals a single event name exactly
// when one notice was sent.
const std::vector<std::string> kNotices = {MediaPlayerEvent::SoundComplete, MediaPlayerEvent::SoundChannelError};

// A device for the failure paths: it plays silently, and can be told to have no free channel
// or to fail outright.
class FlakyBackend final : public media::AudioBackend {
 public:
  // The clock goes to the silent backend, so positions follow the loop's time. The two switches
  // come in as pointers because the test flips them long after the facility has taken over this
  // object; they must outlive it.
  FlakyBackend(std::function<std::int64_t()> now, bool* noChannel, bool* broken)
      : inner_(media::makeSilentBackend(std::move(now))), noChannel_(noChannel), broken_(broken) {}
  std::string name() const override { return "flaky"; }
  platform::core::Result<media::LoadedSound> load(const media::Bytes& b) override { return inner_->load(b); }
  void unload(media::SoundId id) override { inner_->unload(id); }
  // An unplugged device wins over a full one. Voice 0 is a successful result that means no channel
  // was free, whereas fault() is an error, and the player answers the two differently. The
  // transform is noted only when a voice is really requested, so a refused start leaves volume and
  // pan as they were.
  platform::core::Result<media::VoiceId> start(media::SoundId id, double at, int passes, double v, double p) override {
    if (*broken_) return fault();
    if (*noChannel_) return media::VoiceId{0};
    volume = v;
    pan = p;
    return inner_->start(id, at, passes, v, p);
  }
  // Stopping fails while the device is broken, but pause() and resume() below pass straight
  // through whatever the switches say.
  platform::core::Result<void> stop(media::VoiceId v) override { return *broken_ ? fault() : inner_->stop(v); }
  platform::core::Result<void> pause(media::VoiceId v) override { return inner_->pause(v); }
  platform::core::Result<void> resume(media::VoiceId v) override { return inner_->resume(v); }
  // The fault is checked before the values are noted, so volume and pan hold the last transform
  // the device accepted, not the last one tried.
  platform::core::Result<void> setVolumePan(media::VoiceId v, double vol, double p) override {
    if (*broken_) return fault();
    volume = vol;
    pan = p;
    return inner_->setVolumePan(v, vol, p);
  }
  double position(media::VoiceId v) const override { return inner_->position(v); }
  media::VoiceLevels peaks(media::VoiceId v) const override { return inner_->peaks(v); }
  std::vector<media::VoiceId> takeFinished() override { return inner_->takeFinished(); }
  void mixSnapshot(std::vector<float>& out) const override { inner_->mixSnapshot(out); }

  // The transform the device was last given.
  double volume = -1;
  // Both start values lie outside what the tests send, volume 0 to 1 and pan -1 to 1, so a test
  // can tell that nothing has reached the device yet.
  double pan = -9;

 private:
  static platform::core::Error fault() { return platform::core::makeError("device", "unplugged"); }
  std::unique_ptr<media::AudioBackend> inner_;
  // Borrowed from the fixture, not owned, and read afresh on each call, so a flip takes effect at
  // the next start, stop or volume change.
  bool* noChannel_;
  bool* broken_;
};

// Sounds come from the application's own files: an assets folder in a temporary folder. The
// loop runs a frame every millisecond here, so pass ends land on the exact millisecond and the
// counts below need no slack; the shared-facility test at the end runs at the usual 30 frames.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.runtime.setFrameRate(1000);
    platform::core::Settings::instance().set("assets-dir", assets.path());
    // One frame counts for 24 ms, which gives 25 x 24 = 600 ms here and 5 x 24 = 120 ms for the
    // short sound. The expectations in the tests are worked out from these lengths.
    write("voice.mp3", testsupport::silentMp3(25));   // 600 ms
    write("short.mp3", testsupport::silentMp3(5));    // 120 ms
    // This file exists and can be read, but holds markup instead of sound, so its load fails later
    // than that of a missing file.
    write("broken.mp3", {'<', 'h', 't', 'm', 'l', '>'});
  }
  // Settings is one instance for the whole process; without the clear, later tests would look for
  // assets in a folder that is gone.
  void TearDown() override { platform::core::Settings::instance().clear("assets-dir"); }

  // Binary mode keeps bytes that look like line ends from being translated on platforms that do
  // so. The stream closes on return, so the file is complete before a load reads it.
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(assets.file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Loads and lets the file read land (it is delivered on the loop, not during the call).
  void load(MediaPlayer& p, const std::string& name) {
    p.loadMedia(name);
    // At 1000 frames a second, one millisecond is one frame, which is enough to deliver the read.
    // Tests that add up times across a load must count this extra millisecond.
    loop.advance(1);
  }

  // The order of these fields matters: each is built from earlier ones and destroyed before them.
  // The recorder and player go first, then the client and the facility with its device, and last
  // the switches and the loop they depend on.
  testsupport::ManualLoop loop;
  testsupport::TempDir assets;
  testsupport::LogCapture logs;
  bool noChannel = false;
  bool broken = false;
  // A plain pointer kept beside the owner: the next line hands the object to the facility, which
  // deletes it. It stays here so that tests can read the transform, and is valid only as long as
  // audio is.
  FlakyBackend* device = new FlakyBackend([this] { return loop.now(); }, &noChannel, &broken);
  media::Audio audio{loop.runtime, std::unique_ptr<media::AudioBackend>(device)};
  platform::net::http::HttpClient http{loop.runtime};
  MediaPlayer player{audio, http};
  testsupport::EventRecorder notices{player, kNotices};
};

// The volume and balance given to the constructor are clamped: 120 becomes 100 and -130 becomes
// -100. The state leaves "UrlError" as soon as loadMedia() is called, since no frame runs between
// the load and the last check.
TEST_F(PlayerTest, ANewPlayerIsInUrlErrorUntilItsFirstLoad) {
  MediaPlayer fresh(audio, http, 120, -130);
  EXPECT_EQ(fresh.getState(), "UrlError");
  EXPECT_EQ(fresh.getVolume(), 100);
  EXPECT_EQ(fresh.getVolumeBalance(), -100);
  EXPECT_EQ(fresh.getTotalTime(), 0);
  EXPECT_EQ(fresh.getPlayedTime(), 0);
  EXPECT_EQ(fresh.getLeftPeak(), 0);
  EXPECT_EQ(fresh.getSoundSpectrum(), std::vector<float>(512, 0.0f));
  EXPECT_EQ(fresh.bufferTime(), 5000);
  fresh.loadMedia("voice.mp3");
  EXPECT_EQ(fresh.getState(), "Stop");
}

TEST_F(PlayerTest, CountedPlaysSendOneNoticePerPassThenStop) {
  struct Case {
    int loops;
    int notices;
  } cases[] = {{1, 1}, {3, 3}};
  load(player, "voice.mp3");
  EXPECT_EQ(player.getTotalTime(), 600);
  EXPECT_EQ(player.getLoadedPercent(), 100);
  for (const auto& c : cases) {
    // Names the loop count in any failure message of this round.
    SCOPED_TRACE(c.loops);
    notices.clear();
    player.play(c.loops);
    loop.advance(300);
    EXPECT_EQ(player.getState(), "Play");
    EXPECT_EQ(player.getPlayedTime(), 300);
    EXPECT_EQ(player.getPlayedPercent(), 50);
    // Goes to one millisecond before the end of the last pass. For three loops that is 300 + 1499
    // = 1799 of 1800 ms, so two notices have come and the third is still due.
    loop.advance(600 * c.loops - 300 - 1);
    EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), static_cast<std::size_t>(c.loops - 1));
    loop.advance(34);
    EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), static_cast<std::size_t>(c.loops));
    EXPECT_EQ(player.getState(), "Stop");
    EXPECT_EQ(player.getPlayedTime(), 0);
    // Three idle seconds show that a finished play neither starts another pass nor repeats its
    // last notice.
    loop.advance(3000);
    EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), static_cast<std::size_t>(c.loops));
  }
}

TEST_F(PlayerTest, ZeroLoopsRepeatsEndlesslyAndNegativeLoopsStop) {
  load(player, "short.mp3");
  player.play(0);
  // Ten passes end at 1200 ms, and the 20 ms on top put the player inside the eleventh, so the
  // count is 10 and the state is still "Play".
  loop.advance(120 * 10 + 20);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 10u);
  EXPECT_EQ(player.getState(), "Play");
  // A negative count ends the running play at once and sends no notice for the pass it cuts short.
  player.play(-1);
  EXPECT_EQ(player.getState(), "Stop");
  loop.advance(1000);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 10u);
}

// The location is a percentage of the whole length, so 50 in a 600 ms sound is 300 ms. Values
// outside 0 to 100 are clamped. Seeking keeps the passes still to play, which is why the endless
// play goes on after each jump.
TEST_F(PlayerTest, PlayFromLocationSeeksInTheEstimatedLength) {
  load(player, "voice.mp3");
  player.play(0);
  loop.advance(100);
  player.playFromLocation(50);
  EXPECT_EQ(player.getPlayedTime(), 300);
  loop.advance(310);  // the pass from the middle ends, and the endless play goes on from 0
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 1u);
  EXPECT_EQ(player.getState(), "Play");
  EXPECT_LT(player.getPlayedTime(), 100);

  player.playFromLocation(150);  // counts as 100: the pass starts at the end
  EXPECT_EQ(player.getPlayedTime(), 600);
  // A pass that starts at the end is over almost at once, yet it still counts as a pass and sends
  // its notice.
  loop.advance(34);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 2u);
  EXPECT_EQ(player.getState(), "Play");
  player.playFromLocation(-5);
  EXPECT_EQ(player.getPlayedTime(), 0);
}

// With no passes left, a seek has no count to carry on with, and the player takes that as endless.
// This holds for a fresh player and for one whose single pass has run out.
TEST_F(PlayerTest, PlayFromLocationWithNoPassesLeftPlaysEndlessly) {
  struct Case {
    const char* name;
    bool playedBefore;
  } cases[] = {{"before any play", false}, {"after a counted play ended", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MediaPlayer p(audio, http);
    testsupport::EventRecorder seen(p, kNotices);
    load(p, "short.mp3");
    if (c.playedBefore) {
      p.play(1);
      // One pass lasts 120 ms, so after 150 ms the counted play is over. Its notice is cleared
      // below so that the five counted later belong to the seek alone.
      loop.advance(150);
      ASSERT_EQ(p.getState(), "Stop");
      seen.clear();
    }
    p.playFromLocation(0);
    // Five passes of 120 ms and 20 ms of a sixth: an endless play shows 5 notices and "Play",
    // where a single pass would have stopped after one.
    loop.advance(120 * 5 + 20);
    EXPECT_EQ(seen.count(MediaPlayerEvent::SoundComplete), 5u);
    EXPECT_EQ(p.getState(), "Play");
  }
}

// pause() works as a toggle: it returns true when it has paused, and false when it has resumed or
// had nothing to pause.
TEST_F(PlayerTest, PauseTwiceResumesWhereItStoppedWithTheSamePasses) {
  load(player, "voice.mp3");
  player.play(3);
  loop.advance(800);  // 200 ms into the second pass: two passes still to play, this one included
  EXPECT_TRUE(player.pause());
  EXPECT_EQ(player.getState(), "Pause");
  EXPECT_EQ(player.getPlayedTime(), 200);
  // Time spent paused must not count towards the pass: after five seconds the position is still
  // 200 ms and no further notice has come.
  loop.advance(5000);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 1u);
  EXPECT_FALSE(player.pause());
  EXPECT_EQ(player.getState(), "Play");
  EXPECT_EQ(player.getPlayedTime(), 200);
  loop.advance(100);
  EXPECT_EQ(player.getPlayedTime(), 300);
  loop.advance(300);  // the rest of the second pass
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 2u);
  EXPECT_EQ(player.getState(), "Play");
  loop.advance(600);  // and the third
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 3u);
  EXPECT_EQ(player.getState(), "Stop");
  EXPECT_FALSE(player.pause());  // not playing: nothing changes
  EXPECT_EQ(player.getState(), "Stop");
}

// stop() returns the position it stopped at, or 0 when nothing was playing. The pass it cuts off
// sends no notice, even long after its end would have been due.
TEST_F(PlayerTest, StopReturnsThePositionAndEndsThePlay) {
  load(player, "voice.mp3");
  EXPECT_EQ(player.stop(), 0);
  player.play(0);
  loop.advance(250);
  EXPECT_EQ(player.stop(), 250);
  EXPECT_EQ(player.getState(), "Stop");
  loop.advance(2000);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 0u);
  // A stop while paused reports the pause position.
  player.play(1);
  loop.advance(100);
  player.pause();
  EXPECT_EQ(player.stop(), 100);
  EXPECT_EQ(player.getState(), "Stop");
}

// Without a source, play() still puts the player into a playing state, which is why pause() can
// return true here. The load then wipes the waiting request, so the bytes landing start nothing.
TEST_F(PlayerTest, CallsBeforeAnyLoadAreDroppedByTheLoad) {
  player.play();
  player.playFromLocation(20);
  EXPECT_TRUE(player.pause());
  EXPECT_EQ(player.stop(), 0);
  load(player, "voice.mp3");
  // A full second after the load, no channel is open: only an explicit play() starts the sound.
  loop.advance(1000);
  EXPECT_EQ(player.getState(), "Stop");
  EXPECT_EQ(audio.activeChannels(), 0u);
  player.play();
  EXPECT_EQ(player.getState(), "Play");
}

// The pause position belongs to the player, not to the sound, so a successful load leaves it in
// place. The 1200 ms sound starts at 400 ms and has 800 ms left: 799 ms later no notice has come,
// and the next step brings it.
TEST_F(PlayerTest, ANewSourceAfterAPauseStartsAtTheOldPausePosition) {
  load(player, "voice.mp3");
  player.play(1);
  loop.advance(400);
  player.pause();
  write("other.mp3", testsupport::silentMp3(50));  // 1200 ms
  load(player, "other.mp3");
  EXPECT_EQ(player.getState(), "Stop");
  player.play(1);
  EXPECT_EQ(player.getPlayedTime(), 400);
  loop.advance(799);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 0u);
  loop.advance(34);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 1u);
}

TEST_F(PlayerTest, ALoadKeepsTheOldChannelSoundingUntilAPlayOrAStop) {
  load(player, "voice.mp3");
  player.play(1);
  loop.advance(100);
  player.loadMedia("short.mp3");
  // The state speaks for the new source, which has not been played, while the channel count shows
  // that the old sound is still running.
  EXPECT_EQ(player.getState(), "Stop");
  EXPECT_EQ(audio.activeChannels(), 1u);  // still sounding
  EXPECT_EQ(player.stop(), 0);            // counts as stopped, yet silences it
  EXPECT_EQ(audio.activeChannels(), 0u);
  // The silenced channel must not report an end later on, even though its 600 ms run out during
  // this second.
  loop.advance(1000);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 0u);

  // Without a stop, the next play stops it before it starts the new sound.
  player.play(1);
  loop.advance(50);
  player.loadMedia("voice.mp3");
  // The short sound is now 84 ms into its 120 ms and still open, so the play that follows has a
  // real channel to replace.
  loop.advance(34);
  player.play(1);
  EXPECT_EQ(audio.activeChannels(), 1u);
  // Long enough for the 600 ms sound to end. One notice in total means that the replaced short
  // sound gave none.
  loop.advance(620);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 1u);
}

// Left alone, the old channel's end is still the end of a pass of this player: an endless play
// goes on with the newly loaded sound, from its start.
TEST_F(PlayerTest, TheOldChannelsEndAfterALoadStartsTheNewSourceOfAnEndlessPlay) {
  load(player, "short.mp3");
  player.play(0);
  loop.advance(60);
  // The helper itself advances 1 ms, so the old channel stands at 61 ms when the new sound is
  // ready.
  load(player, "voice.mp3");
  EXPECT_EQ(player.getState(), "Stop");
  loop.advance(60);  // the short pass ends at 121 ms
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 1u);
  EXPECT_EQ(player.getState(), "Play");
  EXPECT_EQ(player.getTotalTime(), 600);
  // The new sound began when the short one ended, so another 600 ms carries it through its first
  // whole pass.
  loop.advance(600);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 2u);
}

// The listener runs in the middle of the player's own end-of-pass handling. After the notice the
// player has to respect the stop instead of starting the second of three passes, so the listener
// is called once.
TEST_F(PlayerTest, AStopInsideTheCompletionListenerEndsThePlay) {
  load(player, "short.mp3");
  int calls = 0;
  auto sub = player.subscribe(MediaPlayerEvent::SoundComplete, [&](platform::core::Event&) {
    ++calls;
    player.stop();
  });
  player.play(3);
  loop.advance(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(player.getState(), "Stop");
  EXPECT_EQ(audio.activeChannels(), 0u);
}

TEST_F(PlayerTest, AListenerThatLoadsAndPlaysTheNextTrackKeepsItPlaying) {
  load(player, "short.mp3");
  int tracks = 0;
  auto sub = player.subscribe(MediaPlayerEvent::SoundComplete, [&](platform::core::Event&) {
    ++tracks;
    // Odd counts load the long sound and even counts the short one, so each notice swaps the track
    // from inside the listener.
    player.loadMedia(tracks % 2 ? "voice.mp3" : "short.mp3");
    player.play(0);
  });
  player.play(0);
  loop.advance(130);
  EXPECT_EQ(tracks, 1);
  EXPECT_EQ(player.getState(), "Play");
  EXPECT_EQ(player.getTotalTime(), 600);
  EXPECT_EQ(player.getPlayedTime(), 10);  // the new track, from its start when the first pass ended
  // At 730 ms the 600 ms track, begun at 120 ms, has ended as well. The listener has swapped
  // again, and one open channel shows that the tracks replace each other instead of piling up.
  loop.advance(600);
  EXPECT_EQ(tracks, 2);
  EXPECT_EQ(audio.activeChannels(), 1u);
}

TEST_F(PlayerTest, StateWhileWaitingForTheBytes) {
  player.loadMedia("voice.mp3");
  player.play(1);
  EXPECT_EQ(player.getTotalTime(), 0);
  EXPECT_EQ(player.getLoadedPercent(), 0);
  // Moves the clock alone, without running the loop, so time passes while the read stays
  // undelivered.
  loop.clock->advance(5);  // no frame yet: the bytes have not landed
  EXPECT_EQ(player.getState(), "Buffering");
  EXPECT_EQ(player.getState(), "Buffering");
  // This frame delivers the bytes, and the play that was waiting for them starts by itself.
  loop.advance(1);
  EXPECT_EQ(player.getState(), "Play");
  EXPECT_EQ(player.getTotalTime(), 600);
  loop.advance(620);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 1u);

  // The check runs at most every 500 ms: a "Play" answer holds off the next check that long.
  load(player, "voice.mp3");
  player.play(1);
  // Asking for the state is what starts the 500 ms hold. The sound is then swapped for one whose
  // bytes have not landed: at 499 ms the old answer still stands, and at 501 ms a new check finds
  // the player buffering.
  EXPECT_EQ(player.getState(), "Play");
  player.loadMedia("short.mp3");
  player.play(1);
  loop.clock->advance(499);
  EXPECT_EQ(player.getState(), "Play");
  loop.clock->advance(2);
  EXPECT_EQ(player.getState(), "Buffering");
}

TEST_F(PlayerTest, AFailedLoadIsUrlErrorUntilTheNextLoad) {
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"missing file", "nothing.mp3"},
      {"not a sound", "broken.mp3"},
      {"leaves the folders", "../voice.mp3"},
      {"absolute path", "/etc/passwd"},
  };
  // Each round starts from a good sound paused at 100 ms, so it also shows that a failed load
  // throws away the old source and its pause position.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(player, "voice.mp3");
    player.play(1);
    loop.advance(100);
    player.pause();
    player.loadMedia(c.path);
    player.play(1);
    // The failure arrives on the loop, as a successful read would, and this frame delivers it.
    loop.advance(1);
    EXPECT_EQ(player.getState(), "UrlError");
    // While the source is bad, play, pause and stop leave the state at "UrlError"; only another
    // load gets the player out of it.
    player.play(1);
    EXPECT_TRUE(!player.pause());
    EXPECT_EQ(player.stop(), 0);
    EXPECT_EQ(player.getState(), "UrlError");
    loop.advance(1000);
    EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 0u);
    load(player, "voice.mp3");
    EXPECT_EQ(player.getState(), "Stop");
    player.play(1);
    loop.advance(34);
    EXPECT_EQ(player.getPlayedTime(), 34);  // the pause did not survive the failure
    // Closes the running channel; left alone, it would go on sounding through the load that opens
    // the next round.
    player.stop();
  }
  EXPECT_TRUE(logs.contains("cannot load nothing.mp3"));
}

// The error notice comes during play() itself, before any time has passed. The player then stays
// in "Play" at position 0 without trying again, until it is stopped.
TEST_F(PlayerTest, NoFreeChannelSendsChannelErrorAndStaysInPlay) {
  load(player, "voice.mp3");
  noChannel = true;
  player.play(1);
  EXPECT_EQ(notices.joined(), MediaPlayerEvent::SoundChannelError);
  loop.advance(2000);
  EXPECT_EQ(player.getState(), "Play");
  EXPECT_EQ(player.getPlayedTime(), 0);
  EXPECT_EQ(player.stop(), 0);
  EXPECT_EQ(player.getState(), "Stop");
}

// Callers load and play at once, so the play waits for the bytes; a start that fails when
// they land must come out as it does for a sound already loaded.
TEST_F(PlayerTest, APlayThatWaitedForItsBytesReportsAFailedStart) {
  struct Case {
    const char* name;
    bool noChannel, broken;
    const char* notices;
    const char* state;
  } cases[] = {
      {"no free channel", true, false, MediaPlayerEvent::SoundChannelError, "Play"},
      {"device failure", false, true, "", "deviceerror"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MediaPlayer p(audio, http);
    testsupport::EventRecorder seen{p, kNotices};
    p.loadMedia("voice.mp3");
    p.play(1);
    // The switches are set after play() but before the frame, so the play is accepted first and
    // fails only when the landing bytes trigger the start.
    noChannel = c.noChannel;
    broken = c.broken;
    loop.advance(1);
    noChannel = broken = false;
    // A full device is reported by a notice and leaves the state at "Play"; a broken one sends no
    // notice and shows only in the state.
    EXPECT_EQ(seen.joined(), c.notices);
    loop.advance(2000);
    EXPECT_EQ(p.getState(), c.state);
    EXPECT_EQ(p.getPlayedTime(), 0);
  }
}

TEST_F(PlayerTest, ADeviceFailureIsDeviceErrorForGood) {
  struct Case {
    const char* name;
    std::function<void(MediaPlayer&)> call;
  } cases[] = {
      {"play", [](MediaPlayer& p) { p.play(1); }},
      {"stop", [](MediaPlayer& p) { p.stop(); }},
      {"pause", [](MediaPlayer& p) { p.pause(); }},
      {"volume", [](MediaPlayer& p) { p.volumeSet(40); }},
      {"pan", [](MediaPlayer& p) { p.volumeBalanceSet(40); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    broken = false;
    MediaPlayer p(audio, http);
    load(p, "voice.mp3");
    // Endless play keeps a channel open, so that each call in the table has something on the
    // device to act on.
    p.play(0);
    loop.advance(100);
    broken = true;
    // The device's own pause() ignores the broken switch, so the pause case can pass only if
    // pausing goes through start, stop or a volume change, the three calls that fail.
    c.call(p);
    EXPECT_EQ(p.getState(), "deviceerror");
    // With the device working again, a new load and play still leave the player in "deviceerror":
    // the state is final for that player.
    broken = false;
    load(p, "short.mp3");
    p.play(1);
    EXPECT_EQ(p.getState(), "deviceerror");
  }
}

// Steps are 5 wide and end at the limits. A balance between two steps moves to the next multiple
// of 5 in the chosen direction: 7 goes left to 5, -7 goes left to -10 and right to -5.
TEST_F(PlayerTest, VolumeAndPanSteps) {
  struct Case {
    const char* name;
    int start;
    std::function<int(MediaPlayer&)> step;
    int expected;
  } cases[] = {
      {"volume clamps high", 0, [](MediaPlayer& p) { return p.volumeSet(120); }, 100},
      {"volume clamps low", 0, [](MediaPlayer& p) { return p.volumeSet(-3); }, 0},
      {"drop from 3", 3, [](MediaPlayer& p) { return p.volumeDrop(); }, 0},
      {"rise from 97", 97, [](MediaPlayer& p) { return p.volumeRise(); }, 100},
      {"rise from 40", 40, [](MediaPlayer& p) { return p.volumeRise(); }, 45},
      {"left from 7", 7, [](MediaPlayer& p) { return p.volumeBalanceToLeft(); }, 5},
      {"left from 5", 5, [](MediaPlayer& p) { return p.volumeBalanceToLeft(); }, 0},
      {"left from -7", -7, [](MediaPlayer& p) { return p.volumeBalanceToLeft(); }, -10},
      {"left from -100", -100, [](MediaPlayer& p) { return p.volumeBalanceToLeft(); }, -100},
      {"right from -7", -7, [](MediaPlayer& p) { return p.volumeBalanceToRight(); }, -5},
      {"right from 0", 0, [](MediaPlayer& p) { return p.volumeBalanceToRight(); }, 5},
      {"right from 100", 100, [](MediaPlayer& p) { return p.volumeBalanceToRight(); }, 100},
      {"pan clamps", 0, [](MediaPlayer& p) { return p.volumeBalanceSet(-250); }, -100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name decides what is measured: a row whose name contains "left", "right" or "pan"
    // checks the balance, any other the volume. New rows must be named to fit.
    const bool isPan = std::string(c.name).find("left") != std::string::npos ||
                       std::string(c.name).find("right") != std::string::npos ||
                       std::string(c.name).find("pan") != std::string::npos;
    // The start value goes straight into the constructor, and the other setting gets a neutral 100
    // or 0.
    MediaPlayer p(audio, http, isPan ? 100 : c.start, isPan ? c.start : 0);
    EXPECT_EQ(c.step(p), c.expected);
    EXPECT_EQ(isPan ? p.getVolumeBalance() : p.getVolume(), c.expected);
  }
}

TEST_F(PlayerTest, VolumeAndPanReachThePlayingChannel) {
  load(player, "voice.mp3");
  player.volumeSet(30);
  player.volumeBalanceSet(-60);
  EXPECT_EQ(device->volume, -1);  // no channel yet
  // The values set before the play are handed over when the channel starts, scaled from percent:
  // 30 becomes 0.3 and -60 becomes -0.6. Later steps reach the device without a new play().
  player.play(1);
  EXPECT_DOUBLE_EQ(device->volume, 0.3);
  EXPECT_DOUBLE_EQ(device->pan, -0.6);
  player.volumeDrop();
  EXPECT_DOUBLE_EQ(device->volume, 0.25);
  player.volumeBalanceToRight();
  EXPECT_DOUBLE_EQ(device->pan, -0.55);
  EXPECT_EQ(player.getVolume(), 25);
  EXPECT_EQ(player.getVolumeBalance(), -55);
  EXPECT_EQ(player.getSoundSpectrum(), std::vector<float>(512, 0.0f));  // the silent device's mix
  EXPECT_EQ(player.getLeftPeak(), 0);
}

TEST_F(PlayerTest, DestroyingThePlayerSilencesItsChannel) {
  auto p = std::make_unique<MediaPlayer>(audio, http);
  load(*p, "voice.mp3");
  p->play(0);
  loop.advance(100);
  EXPECT_EQ(audio.activeChannels(), 1u);
  p.reset();
  EXPECT_EQ(audio.activeChannels(), 0u);
  // A load still under way lands nowhere.
  auto q = std::make_unique<MediaPlayer>(audio, http);
  // No frame runs before the player is destroyed, so the bytes are still due when their receiver
  // is gone. Nothing may start when the loop moves on.
  q->loadMedia("voice.mp3");
  q->play(1);
  q.reset();
  loop.advance(1000);
  EXPECT_EQ(audio.activeChannels(), 0u);
}

// A sound the facility has already loaded needs no frame to land, so play() can follow at once.
// Two passes of 120 ms end at 240 ms, inside the 260 ms; a null sound counts as a failed load.
TEST_F(PlayerTest, ASoundOfTheFacilityCanBeTheSource) {
  auto ready = audio.loadSound(testsupport::silentMp3(5)).value();
  player.loadMediaFromSound(ready);
  player.play(2);
  loop.advance(260);
  EXPECT_EQ(notices.count(MediaPlayerEvent::SoundComplete), 2u);
  player.loadMediaFromSound(nullptr);
  EXPECT_EQ(player.getState(), "UrlError");
}

// Over HTTP on loopback: the bytes come from a real server, a 404 is a failed load.
class PlayerOverHttp : public PlayerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, as it sets the frame rate and the assets folder that the HTTP
    // tests also use.
    PlayerTest::SetUp();
    server.server().Get("/sound/voice.mp3", [](const httplib::Request&, httplib::Response& res) {
      auto bytes = testsupport::silentMp3(25);
      res.set_content(std::string(bytes.begin(), bytes.end()), "audio/mpeg");
    });
    server.start();
  }
  testsupport::HttpServer server;
};

TEST_F(PlayerOverHttp, PlaysADownloadedSound) {
  player.loadMedia(server.url("/sound/voice.mp3?sid=secret"));
  player.play(1);
  // The download takes real time on a real socket, so the loop is pumped until the length is known
  // instead of being advanced by a fixed amount.
  ASSERT_TRUE(loop.pumpUntil([&] { return player.getTotalTime() > 0; }));
  EXPECT_EQ(player.getTotalTime(), 600);
  // 25 frames of 384 bytes make 9600 bytes, and loaded and total size agree once the download is
  // complete.
  EXPECT_EQ(player.getTotalSize(), 25 * 384);
  EXPECT_EQ(player.getLoadedSize(), 25 * 384);
  loop.advance(300);
  EXPECT_EQ(player.getState(), "Play");
  loop.advance(320);
  EXPECT_EQ(notices.joined(), MediaPlayerEvent::SoundComplete);
}

TEST_F(PlayerOverHttp, A404IsUrlErrorAndPlaysNothing) {
  player.loadMedia(server.url("/sound/missing.mp3?sid=secret"));
  player.play(0);
  // The play asked for above waits for bytes that do not come; the failure drops it, so two more
  // seconds bring no notice.
  ASSERT_TRUE(loop.pumpUntil([&] { return player.getState() == "UrlError"; }));
  EXPECT_EQ(http.pending(), 0u);
  loop.advance(2000);
  EXPECT_TRUE(notices.types().empty());
  EXPECT_FALSE(logs.contains("secret"));
}

TEST_F(PlayerOverHttp, ALaterLoadReplacesAnEarlierOneStillUnderWay) {
  server.server().Get("/sound/slow.mp3", [this](const httplib::Request&, httplib::Response& res) {
    // Holds the answer back on the server's side until the test opens the gate, so the first
    // download is certain to be unfinished when the second load comes.
    server.gate().wait();
    res.status = 404;
  });
  player.loadMedia(server.url("/sound/slow.mp3"));
  ASSERT_TRUE(loop.pumpUntil([&] { return server.gate().waiting.load() == 1; }));
  player.loadMedia("voice.mp3");
  // The replaced request is dropped during loadMedia() itself, with no frame needed.
  EXPECT_EQ(http.pending(), 0u);
  // Lets the held handler finish. Its 404 belongs to the replaced load and must not push the new
  // one into "UrlError".
  server.gate().open();
  player.play(1);
  loop.advance(100);
  EXPECT_EQ(player.getState(), "Play");
}

TEST(MediaPlayerShared, UsesTheLoopsOwnFacility) {
  testsupport::ManualLoop loop;
  // Built without a facility or client, the player falls back to the shared ones, so a loop has to
  // exist first.
  MediaPlayer p;
  EXPECT_EQ(p.getState(), "UrlError");
  auto bytes = testsupport::silentMp3(5);
  p.loadMediaFromSound(media::Audio::shared().loadSound(bytes).value());
  testsupport::EventRecorder seen(p, kNotices);
  p.play(1);
  loop.advance(150);
  EXPECT_EQ(seen.joined(), MediaPlayerEvent::SoundComplete);
  EXPECT_EQ(media::Audio::shared().backendName(), "silent");
}

// The shared facility lives on after a test's loop; a player kept past its loop must not reach
// into the dead loop's clock.
TEST(MediaPlayerShared, APlayerMayOutliveItsLoop) {
  // Declared outside the block so that the player lives longer than the loop it was made on.
  std::unique_ptr<MediaPlayer> p;
  {
    testsupport::ManualLoop loop;
    p = std::make_unique<MediaPlayer>();
    p->loadMediaFromSound(media::Audio::shared().loadSound(testsupport::silentMp3(25)).value());
    p->play(0);
    loop.advance(250);
    EXPECT_EQ(p->getPlayedTime(), 250);
  }
  // With the loop gone, the position stays at the last value it had, 250 ms, and stop() returns
  // the same. Destroying the player afterwards must also work without a loop.
  EXPECT_EQ(p->getPlayedTime(), 250);
  EXPECT_EQ(p->stop(), 250);
  p.reset();
}

}  // namespace
