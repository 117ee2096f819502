/*
 * Creates two effect voices in the constructor and plays them on request. By default each is an
 * EffectSound, which reads and decodes its file once and keeps the sound for later plays; a given
 * factory can supply other voices through the same BacVoice interface.
 */
#include "table/panels/result/LiveSoundFX.h"

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/media/audio/Audio.h"

namespace table {

namespace {

// One effect: decoded once, each play a channel of its own.
class EffectSound final : public BacVoice {
 public:
  explicit EffectSound(const std::string& name) {
    const std::string path =
        platform::core::Settings::instance().get("assets-dir", "assets") + "/sound/" + name + ".mp3";
    std::ifstream in(path, std::ios::binary);
    // An absent file leaves the effect silent without a log line, while one that fails to decode
    // is reported; play() does nothing in both cases.
    if (!in) return;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    platform::media::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sound = platform::media::Audio::shared().loadSound(bytes);
    if (sound) sound_ = sound.value();
    else platform::core::log::warn("table: the effect sound " + name + " did not decode");
  }
  void play() override {
    if (!sound_) return;
    (void)sound_->play();  // no free channel: the effect is skipped
  }

 private:
  std::shared_ptr<platform::media::Sound> sound_;
};

}  // namespace

LiveSoundFX::LiveSoundFX()
    : LiveSoundFX([](const std::string& name) -> std::unique_ptr<BacVoice> { return std::make_unique<EffectSound>(name); }) {}

LiveSoundFX::LiveSoundFX(const BacVoiceFactory& factory) {
  // With an empty factory both voices stay null, which the play methods test for.
  if (!factory) return;
  betSucceedSnd_ = factory(BET_SUCCEED);
  countdownSnd_ = factory(COUNTDOWN);
}

void LiveSoundFX::playCommit() {
  if (betSucceedSnd_) betSucceedSnd_->play();
}

void LiveSoundFX::playCountdown() {
  if (countdownSnd_) countdownSnd_->play();
}

}  // namespace table
