#pragma once
// A listener's event as the class that its one raiser sends. Another class under the same type is
// a fault of the program (a second raiser, or a type string used twice): it is logged with the
// listener's name and the event goes unhandled, rather than being read as the wrong class.

#include <string>
#include <string_view>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Log.h"

namespace framework {

template <class E>
E* expectEvent(platform::core::Event& e, std::string_view listener) {
  E* typed = e.as<E>();
  if (!typed) {
    platform::core::log::error(std::string(listener) + ": \"" + e.type() + "\" came as another event class; dropped");
  }
  return typed;
}

}  // namespace framework
