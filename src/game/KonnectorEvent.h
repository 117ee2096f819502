#pragma once

#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace game {

// The events of the game connection's lower layer: a status code, or one server message.
class KonnectorEvent : public platform::core::Event {
 public:
  static constexpr const char* NET_STATUS = "NET_STATUS";
  static constexpr const char* INCOMING_DATA = "INCOMING_DATA";
  explicit KonnectorEvent(std::string type) : Event(std::move(type)) {}
  std::optional<std::string> status;
  platform::core::Value data;  // the server message as received
};

}  // namespace game
