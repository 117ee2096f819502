#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "table/panels/result/BacMp3Player.h"
#include "table/panels/result/BacResultArea.h"
#include "table/panels/result/LiveSoundFX.h"
#include "platform/core/Settings.h"
#include "platform/media/audio/Audio.h"
#include "tests/support/Harness.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/TempDir.h"

namespace table {
namespace {

using Areas = std::vector<std::int32_t>;

// Every row of the result table, as a round's code names it: the code itself (1 to 24), the same
// row a shoe later (+24, +72), and above 96 the row with perfect pair added.
TEST(BacResultArea, EveryRowOfTheResultTableLightsItsAreas) {
  const Areas rows[24] = {
      {1, 6},          {1, 6, 4, 12},    {5, 1, 6, 12},    {5, 4, 1, 6, 12},  // big, banker
      {2, 6},          {2, 4, 6, 12},    {2, 5, 6, 12},    {2, 5, 4, 6, 12},  // big, player
      {3, 6},          {3, 4, 6, 12},    {5, 3, 6, 12},    {5, 3, 4, 6, 12},  // big, tie
      {1, 7},          {4, 1, 7, 12},    {5, 1, 7, 12},    {5, 4, 1, 7, 12},  // small, banker
      {2, 7},          {2, 4, 7, 12},    {2, 5, 7, 12},    {2, 5, 4, 7, 12},  // small, player
      {3, 7},          {3, 4, 7, 12},    {5, 3, 7, 12},    {5, 3, 4, 7, 12},  // small, tie
  };
  for (int c = 1; c <= 24; ++c) {
    const Areas& row = rows[c - 1];
    Areas perfect = row;
    perfect.push_back(13);
    EXPECT_EQ(BacResultArea::getResultArea(c), row) << "row " << c;
    EXPECT_EQ(BacResultArea::getResultArea(c + 24), row) << "row " << c << " as " << c + 24;
    EXPECT_EQ(BacResultArea::getResultArea(c + 72), row) << "row " << c << " as " << c + 72;
    EXPECT_EQ(BacResultArea::getResultArea(c + 96), perfect) << "row " << c << " as " << c + 96;
  }
  // No result, a cancelled round, and codes no round carries light nothing.
  for (std::int32_t code : {0, -1, -2, -25}) EXPECT_EQ(BacResultArea::getResultArea(code), Areas{}) << code;
}

// Voices that log their file name when they play.
struct Voices {
  // A full path enters loaded when a voice is made; a bare file name enters played at each play.
  std::vector<std::string> loaded, played;
  // The factory and its voices keep a pointer to this object, so it must outlive the player. The
  // tests declare it first for that reason.
  BacVoiceFactory factory() {
    return [this](const std::string& url) -> std::unique_ptr<BacVoice> {
      loaded.push_back(url);
      struct V : BacVoice {
        Voices* owner;
        std::string file;
        void play() override { owner->played.push_back(file); }
      };
      auto v = std::make_unique<V>();
      v->owner = this;
      // Keeps what follows the last slash. Without a slash, rfind gives npos, and adding 1 wraps
      // to 0, so the whole name stays.
      v->file = url.substr(url.rfind('/') + 1);
      return v;
    };
  }
};

TEST(BacMp3Player, LoadsEveryVoiceOnceFromTheVoiceFolder) {
  testsupport::ManualLoop loop;
  Voices v;
  BacMp3Player player(v.factory());
  // Five general voices, ten player points and ten banker points make 25, which puts Playerpoint0
  // at index 5 and Bankerpoint9 at 24.
  ASSERT_EQ(v.loaded.size(), 25u);
  EXPECT_EQ(v.loaded[0], "game/video/bac/mp3/startbetting.mp3");
  EXPECT_EQ(v.loaded[5], "game/video/bac/mp3/Playerpoint0.mp3");
  EXPECT_EQ(v.loaded[24], "game/video/bac/mp3/Bankerpoint9.mp3");
  player.StatusMp3("mp3_startbet");
  player.StatusMp3("mp3_sotpbet");
  // An unknown key plays nothing. Status voices sound at once, with no step of the loop.
  player.StatusMp3("mp3_other");
  EXPECT_EQ(v.played, (std::vector<std::string>{"startbetting.mp3", "stopbetting.mp3"}));
}

TEST(BacMp3Player, AnnouncesPointsAndWinnerOneStepApart) {
  testsupport::ManualLoop loop;
  Voices v;
  BacMp3Player player(v.factory());
  player.ResultMp3();  // nothing queued yet: three silent ticks
  loop.advance(4600);
  EXPECT_TRUE(v.played.empty());
  EXPECT_FALSE(player.announcing());

  // The arguments are banker point, player point and winner (1 banker, 2 player, 3 tie), yet the
  // player's point is spoken first: 5, then 7.
  player.PointMp3(7, 5, 1);
  player.ResultMp3();
  // Ticks come on the first frame at or after each step.
  loop.advance(1400);
  EXPECT_TRUE(v.played.empty());
  loop.advance(200);
  EXPECT_EQ(v.played, (std::vector<std::string>{"Playerpoint5.mp3"}));
  loop.advance(1500);
  EXPECT_EQ(v.played.back(), "Bankerpoint7.mp3");
  player.PointMp3(6, 6, 3);  // read at each tick: the winner changes before it sounds
  // 1400 + 200 + 1500 + 1500 = 4600 ms since the start, just past the third 1500 ms step, where
  // the new winner 3 gives tie.mp3.
  loop.advance(1500);
  EXPECT_EQ(v.played.back(), "tie.mp3");
  loop.advance(6000);
  EXPECT_EQ(v.played.size(), 3u);

  // The queue stays; a second call while running restarts from the player's point on the
  // running timer's next tick.
  v.played.clear();
  player.ResultMp3();
  loop.advance(1600);
  player.ResultMp3();
  loop.advance(1500);
  // Had the second call not gone back to the start, the tick near 3000 ms would have said
  // Bankerpoint6.
  EXPECT_EQ(v.played, (std::vector<std::string>{"Playerpoint6.mp3", "Playerpoint6.mp3"}));
}

TEST(BacMp3Player, APointOutsideTheDigitsStaysSilent) {
  testsupport::ManualLoop loop;
  Voices v;
  BacMp3Player player(v.factory());
  // Neither 10 nor -1 has a voice, but the sequence must still go on to the winner.
  player.PointMp3(10, -1, 2);
  player.ResultMp3();
  loop.advance(4600);
  EXPECT_EQ(v.played, (std::vector<std::string>{"playerwin.mp3"}));
}

TEST(BacMp3Player, AVoiceThatDoesNotLoadIsSilent) {
  testsupport::ManualLoop loop;
  // A factory may return null, so playback has to cope with an empty voice and the announcement
  // must still come to its end.
  BacMp3Player player([](const std::string&) { return std::unique_ptr<BacVoice>(); });
  player.StatusMp3("mp3_startbet");
  player.PointMp3(1, 2, 2);
  player.ResultMp3();
  loop.advance(4600);
  EXPECT_FALSE(player.announcing());
}

TEST(LiveSoundFX, EachCallPlaysItsEffectAndAMissingOneIsSkipped) {
  testsupport::ManualLoop loop;
  Voices v;
  LiveSoundFX fx(v.factory());
  fx.playCountdown();
  fx.playCountdown();
  fx.playCommit();
  EXPECT_EQ(v.played, (std::vector<std::string>{"CountdownSnd", "CountdownSnd", "BetSucceedSnd"}));
  LiveSoundFX fromFiles;  // no such files in the assets folder: silent
  fromFiles.playCommit();
  fromFiles.playCountdown();
}

TEST(BacMp3Player, VoicesComeFromTheAssetsFolderAndRestartWhenAskedAgain) {
  testsupport::ManualLoop loop;
  testsupport::TempDir assets;
  std::filesystem::create_directories(assets.file("game/video/bac/mp3"));
  const auto bytes = testsupport::silentMp3(50);  // 1200 ms
  std::ofstream(assets.file("game/video/bac/mp3/startbetting.mp3"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The setting is global to the process: it is set before the player is built and cleared
  // afterwards, so later tests don't read this folder.
  platform::core::Settings::instance().set("assets-dir", assets.path());
  BacMp3Player player;
  loop.advance(40);
  platform::core::Settings::instance().clear("assets-dir");
  auto& audio = platform::media::Audio::shared();
  player.StatusMp3("mp3_startbet");
  loop.advance(600);
  player.StatusMp3("mp3_startbet");  // from the beginning again, not a second voice
  player.StatusMp3("mp3_sotpbet");   // its file is missing: silent
  EXPECT_EQ(audio.activeChannels(), 1u);
  // 1300 ms after the first play, a clip that had not been restarted would have ended at 1200.
  // Restarted at 600, it runs to 1800, so it is silent by 1900.
  loop.advance(700);
  EXPECT_EQ(audio.activeChannels(), 1u);
  loop.advance(600);
  EXPECT_EQ(audio.activeChannels(), 0u);
}

TEST(LiveSoundFX, EffectsFromTheAssetsFolderNeverCutAnEarlierPlay) {
  testsupport::ManualLoop loop;
  testsupport::TempDir assets;
  std::filesystem::create_directories(assets.file("sound"));
  const auto bytes = testsupport::silentMp3(25);  // 600 ms
  std::ofstream(assets.file("sound/BetSucceedSnd.mp3"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  platform::core::Settings::instance().set("assets-dir", assets.path());
  LiveSoundFX fx;
  platform::core::Settings::instance().clear("assets-dir");
  auto& audio = platform::media::Audio::shared();
  fx.playCommit();
  loop.advance(200);
  fx.playCommit();
  fx.playCountdown();  // no file: skipped
  EXPECT_EQ(audio.activeChannels(), 2u);
  // The plays start at 0 and 200 ms and last 600 each, so at 700 the first has ended and the
  // second runs until 800.
  loop.advance(500);
  EXPECT_EQ(audio.activeChannels(), 1u);
}

}  // namespace
}  // namespace table
