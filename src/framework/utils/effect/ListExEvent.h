#pragma once
// The event of a drop-down list: a click on an item, or the pointer entering or leaving one.
// Its payload is read through getters with defaults, so a partial payload is never a fault.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace platform::display {
class TextField;
}

namespace framework {

class ButtonEx;

class ListExEvent : public platform::core::Event {
 public:
  static constexpr const char* SELECT_LIST = "ListExSELECT_LIST";
  static constexpr const char* ROLL_OVER = "ListExROLL_OVER";
  static constexpr const char* ROLL_OUT = "ListExROLL_OUT";

  // What an event tells of its item; an absent part reads as its getter's default.
  struct Info {
    std::optional<std::string> label;
    std::optional<platform::core::Value> data;
    std::optional<std::int32_t> index;
    std::shared_ptr<ButtonEx> buttonEx;
    std::shared_ptr<platform::display::TextField> text;
  };

  explicit ListExEvent(std::string type, Info info = {}) : platform::core::Event(std::move(type)), info_(std::move(info)) {}

  // The item's text as it stands; "" when absent.
  std::string label() const { return info_.label.value_or(""); }
  // The item's data value; null when absent.
  platform::core::Value data() const { return info_.data ? *info_.data : platform::core::Value::null(); }
  // The item's position from 0; 0 when absent.
  std::int32_t index() const { return info_.index.value_or(0); }
  // The item button; null when absent.
  std::shared_ptr<ButtonEx> buttonEx() const { return info_.buttonEx; }
  // The item's text field; null when absent.
  std::shared_ptr<platform::display::TextField> text() const { return info_.text; }

 private:
  Info info_;
};

}  // namespace framework
