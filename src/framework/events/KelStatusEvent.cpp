/*
 * Gives typed access to the payload an event of the facade's bus carries. The text getters share
 * one lookup that turns a missing value into an empty string, and the number getters fall back to
 * 0. Game code and language come from the facade at the time of the call, so they can differ from
 * what held when the event was built.
 */
#include "framework/events/KelStatusEvent.h"

#include "framework/kel/Kel.h"

namespace framework {

using platform::core::Value;

KelStatusEvent::KelStatusEvent(std::string type, Value payload)
    : platform::core::Event(std::move(type)), payload_(std::move(payload)) {}

std::string KelStatusEvent::textOf(const char* key) const {
  const Value& v = payload_.get(key);
  return v.isNone() ? std::string() : v.toText();
}

std::string KelStatusEvent::alias() const { return textOf("alias"); }
std::string KelStatusEvent::gamecode() const { return Kel::getGameCode(); }
std::string KelStatusEvent::frame() const { return textOf("frame"); }
// Handed on unconverted, so the caller must check its kind.
Value KelStatusEvent::args() const { return payload_.get("args"); }
std::string KelStatusEvent::language() const { return Kel::getLanguage(); }

std::uint32_t KelStatusEvent::bytesLoaded() const {
  const Value& v = payload_.get("bytesLoaded");
  return v.isNone() ? 0u : v.toUint32();
}

std::uint32_t KelStatusEvent::bytesTotal() const {
  const Value& v = payload_.get("bytesTotal");
  return v.isNone() ? 0u : v.toUint32();
}

std::string KelStatusEvent::url() const { return textOf("url"); }

std::int32_t KelStatusEvent::exchangeCredit() const {
  const Value& v = payload_.get("exchangeCredit");
  return v.isNone() ? 0 : v.toInt32();
}

std::string KelStatusEvent::exchangeRatio() const { return textOf("exchangeRatio"); }

}  // namespace framework
