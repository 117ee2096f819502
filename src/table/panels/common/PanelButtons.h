#pragma once
// Small helpers the table panels share for their buttons: raising the command event on a panel,
// and turning a button's pointer input off and on (a locked button takes no taps, nor do its
// children).

#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "framework/events/VideoGameEvent.h"

namespace table {

inline void raiseVideoGameEvent(platform::display::DisplayObject& on, const std::string& type,
                                platform::core::Value data = {}) {
  auto keep = on.self();
  framework::VideoGameEvent e(type, std::move(data));
  on.dispatchEvent(e);
}

inline void setPointerInput(platform::display::DisplayObject& button, bool on) {
  button.setMouseEnabled(on);
  if (auto* box = dynamic_cast<platform::display::DisplayObjectContainer*>(&button)) box->setMouseChildren(on);
}

}  // namespace table
