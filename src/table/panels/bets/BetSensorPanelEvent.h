#pragma once
// What a bet area reports: a tap, or the pointer entering or leaving it, with its bet type.

#include <cstdint>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace table {

class BetSensorPanelEvent : public platform::core::Event {
 public:
  static constexpr const char* CLK = "CLICK";
  static constexpr const char* OVER = "OVER";
  static constexpr const char* OUT = "OUT";

  explicit BetSensorPanelEvent(std::string type, std::int32_t area = 0)
      : platform::core::Event(std::move(type)), betType(area) {}

  std::int32_t betType;
};

}  // namespace table
