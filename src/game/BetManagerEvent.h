#pragma once

#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace game {

// Raised by a bet set on every change of its steps.
class BetManagerEvent : public platform::core::Event {
 public:
  static constexpr const char* CHANGE = "CHANGE";
  explicit BetManagerEvent(std::string type) : Event(std::move(type)) {}
  platform::core::Value data;  // nobody sets it
};

}  // namespace game
