#pragma once
// The table's two short effect sounds: the bet-accepted sound ("BetSucceedSnd") and the countdown
// tick ("CountdownSnd"). Each call starts a new playback that never cuts an earlier one; with no
// free sound channel, or no sound, the effect is skipped.
//
// The sounds are read once from the assets folder (setting "assets-dir"), as
// "sound/BetSucceedSnd.mp3" and "sound/CountdownSnd.mp3".

#include <memory>
#include <string>

#include "table/panels/result/BacMp3Player.h"

namespace table {

class LiveSoundFX {
 public:
  static constexpr const char* BET_SUCCEED = "BetSucceedSnd";
  static constexpr const char* COUNTDOWN = "CountdownSnd";

  // Effects from the assets folder, or from the given factory (called with each effect's name).
  LiveSoundFX();
  explicit LiveSoundFX(const BacVoiceFactory& factory);

  void playCommit();
  void playCountdown();

 private:
  std::unique_ptr<BacVoice> betSucceedSnd_;
  std::unique_ptr<BacVoice> countdownSnd_;
};

}  // namespace table
