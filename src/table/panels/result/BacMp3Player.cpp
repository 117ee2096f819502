/*
 * Loads a fixed list of voices and plays them singly or as a timed announcement of three.
 * PointMp3() fills three slots, ResultMp3() starts the timer, and step() plays one slot per tick,
 * so the points must be set before the announcement starts. The slots and digit tables are plain
 * pointers into voices_, which owns the sounds and is not changed after construction.
 */
#include "table/panels/result/BacMp3Player.h"

#include "framework/kel/Kel.h"
#include "framework/media/MediaPlayer.h"

namespace table {

namespace {

// These are positions in the list from voiceFiles(); a change of order there has to be made here
// too.
enum : std::size_t { START = 0, STOP = 1, TIE = 2, BANKER_WIN = 3, PLAYER_WIN = 4, FIRST_POINT = 5 };

class MediaVoice final : public BacVoice {
 public:
  explicit MediaVoice(const std::string& url) { player_.loadMedia(url); }
  void play() override {
    player_.stop();
    player_.play(1);
  }

 private:
  framework::MediaPlayer player_;
};

}  // namespace

std::vector<std::string> BacMp3Player::voiceFiles() {
  std::vector<std::string> files{"startbetting.mp3", "stopbetting.mp3", "tie.mp3", "bankerwin.mp3", "playerwin.mp3"};
  for (int d = 0; d <= 9; ++d) {
    files.push_back("Playerpoint" + std::to_string(d) + ".mp3");
    files.push_back("Bankerpoint" + std::to_string(d) + ".mp3");
  }
  return files;
}

BacMp3Player::BacMp3Player()
    : BacMp3Player([](const std::string& url) -> std::unique_ptr<BacVoice> { return std::make_unique<MediaVoice>(url); }) {}

BacMp3Player::BacMp3Player(BacVoiceFactory factory) : mp3Timer_(STEP_MS, 0) {
  const std::string base = framework::Kel::getSystemPath() + VOICE_FOLDER;
  // Without a factory a null voice is still pushed, so that every index keeps its meaning.
  for (const auto& file : voiceFiles()) voices_.push_back(factory ? factory(base + file) : nullptr);
  for (std::size_t d = 0; d < 10; ++d) {
    // Player and banker files alternate from index 5: digit 0 is at 5 and 6, digit 9 at 23 and 24,
    // the last of 25 voices.
    playerArr_[d] = voice(FIRST_POINT + 2 * d);
    bankerArr_[d] = voice(FIRST_POINT + 2 * d + 1);
  }
  mp3Timer_.setHandler([this] { step(); });
}

BacVoice* BacMp3Player::voice(std::size_t index) const { return index < voices_.size() ? voices_[index].get() : nullptr; }

void BacMp3Player::StatusMp3(const std::string& name) {
  BacVoice* v = name == "mp3_startbet" ? voice(START) : name == "mp3_sotpbet" ? voice(STOP) : nullptr;
  if (v) v->play();
}

void BacMp3Player::PointMp3(std::int32_t bankerPoint, std::int32_t playerPoint, std::int32_t winner) {
  auto point = [](const std::array<BacVoice*, 10>& arr, std::int32_t p) -> BacVoice* {
    return p >= 0 && p <= 9 ? arr[static_cast<std::size_t>(p)] : nullptr;
  };
  // The player's point is spoken first although the banker's is the first argument. The slots are
  // read at each step, so a call during an announcement changes the voices still to come.
  playMP3Arr_[0] = point(playerArr_, playerPoint);
  playMP3Arr_[1] = point(bankerArr_, bankerPoint);
  playMP3Arr_[2] = voice(winner == 1 ? BANKER_WIN : winner == 2 ? PLAYER_WIN : TIE);
}

void BacMp3Player::ResultMp3() {
  // Starting at -1 makes the first tick play slot 0.
  timecount_ = -1;
  mp3Timer_.start();
}

void BacMp3Player::step() {
  ++timecount_;
  if (timecount_ >= 0 && timecount_ <= 2)
    if (BacVoice* v = playMP3Arr_[static_cast<std::size_t>(timecount_)]) v->play();
  // A silent slot still takes its step; the third tick plays slot 2 and ends the run.
  if (timecount_ >= 2) mp3Timer_.stop();
}

}  // namespace table
