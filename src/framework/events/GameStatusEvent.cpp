/*
 * Builds a one-line text of the event from its type, its two flags and its phase number, leaving
 * out its text fields.
 */
#include "framework/events/GameStatusEvent.h"

namespace framework {

std::string GameStatusEvent::toString() const {
  std::string out = "[GameStatus type=\"" + type() + "\"";
  out += std::string(" bubbles=") + (bubbles() ? "true" : "false");
  out += std::string(" cancelable=") + (cancelable() ? "true" : "false");
  out += " eventPhase=" + std::to_string(static_cast<int>(eventPhase())) + "]";
  return out;
}

}  // namespace framework
