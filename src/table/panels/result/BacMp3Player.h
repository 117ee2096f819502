#pragma once
// The dealer's voice: start and stop of betting, and after each hand the player's point, the
// banker's point and the winner, one every 1500 ms. Every voice is a sound source of its own,
// loaded once when the player is built (from the system path + "game/video/bac/mp3/"); a voice
// asked to play while it sounds starts again, and different voices may sound together. A voice
// that failed to load stays silent.
//
// Ownership: built once with the table screen and kept; its step timer ends with it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/PanelTimer.h"

namespace table {

// One voice: loaded at creation, played from its start on each call.
class BacVoice {
 public:
  virtual ~BacVoice() = default;
  virtual void play() = 0;
};
using BacVoiceFactory = std::function<std::unique_ptr<BacVoice>(const std::string& url)>;

class BacMp3Player {
 public:
  static constexpr std::int64_t STEP_MS = 1500;
  static constexpr const char* VOICE_FOLDER = "game/video/bac/mp3/";

  // Voices on the loop's sound player (MediaPlayer), or on the given factory.
  BacMp3Player();
  explicit BacMp3Player(BacVoiceFactory factory);
  BacMp3Player(const BacMp3Player&) = delete;
  BacMp3Player& operator=(const BacMp3Player&) = delete;

  // "mp3_startbet" or "mp3_sotpbet"; any other name plays nothing.
  void StatusMp3(const std::string& name);
  // Queues the player's point, the banker's point and the winner (1 banker, 2 player, else tie).
  // A point outside 0..9 has no voice: its slot stays silent.
  void PointMp3(std::int32_t bankerPoint, std::int32_t playerPoint, std::int32_t winner);
  // Announces the queue, one voice per step, from the next step on.
  void ResultMp3();

  std::int32_t timecount() const { return timecount_; }
  bool announcing() const { return mp3Timer_.running(); }
  // The file names in load order (start, stop, tie, banker wins, player wins, then per digit the
  // player's and the banker's point).
  static std::vector<std::string> voiceFiles();

 private:
  void step();
  BacVoice* voice(std::size_t index) const;

  std::vector<std::unique_ptr<BacVoice>> voices_;
  std::array<BacVoice*, 10> playerArr_{};
  std::array<BacVoice*, 10> bankerArr_{};
  std::array<BacVoice*, 3> playMP3Arr_{};
  std::int32_t timecount_ = -1;
  framework::PanelTimer mp3Timer_;
};

}  // namespace table
