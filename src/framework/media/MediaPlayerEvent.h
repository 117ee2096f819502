#pragma once
// The two notices of a MediaPlayer, sent on the player itself; they carry nothing.

#include <string>

#include "platform/core/EventDispatcher.h"

namespace framework {

class MediaPlayerEvent : public platform::core::Event {
 public:
  static constexpr const char* SoundComplete = "MediaPlayer:SoundComplete";
  static constexpr const char* SoundChannelError = "MediaPlayer:SoundChannelError";

  explicit MediaPlayerEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : platform::core::Event(std::move(type), bubbles, cancelable) {}
};

}  // namespace framework
