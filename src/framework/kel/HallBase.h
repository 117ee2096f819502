#pragma once
// What the facade needs of a lobby (hall) connection. The connection itself belongs to the shell,
// which sits above the framework; it derives from this base and raises HallEvents on itself.
// The facade holds the current one, creates it through the factory the shell installs
// (Kel::setHallFactory), hooks its listener on it first, and closes a connection it replaces.

#include <string>

#include "framework/events/HallEvent.h"
#include "platform/core/EventDispatcher.h"

namespace framework {

class HallBase : public platform::core::EventDispatcher {
 public:
  ~HallBase() override = default;

  // The session id of the last successful login ("" before one and after a close).
  virtual std::string sid() const = 0;
  // The lobby (media) server's address from the address lookup.
  virtual std::string ip() const = 0;
  virtual std::string lineType() const = 0;
  // Sends the lobby server's language code ("setLang"); dropped while not connected.
  virtual void setLang(const std::string& code) = 0;
  // Closes the connection silently: none of its listeners hears of it (no "Closed" status), so a
  // replaced hall never passes for a lost connection. The facade unhooks it first anyway.
  virtual void close() = 0;
};

}  // namespace framework
