#pragma once
// What a stream view tells its parents. Neither carries data; both travel up the display tree.

#include "platform/core/EventDispatcher.h"

namespace video {

class LiveVideoEvent : public platform::core::Event {
 public:
  static constexpr const char* NETSTREAM_PLAY_COMPLETE = "NETSTREAM_PLAY_COMPLETE";
  static constexpr const char* NETSTREAM_BUFFER_OVERUSE = "NETSTREAM_BUFFER_OVERUSE";

  explicit LiveVideoEvent(std::string type) : platform::core::Event(std::move(type), true) {}
};

}  // namespace video
