#pragma once
// The transport under a game connection: connect to an address, call one remote method with
// arguments, and report status codes and server calls of client methods. The program's link is
// an RTMP connection on the loop; tests give a peer in memory.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace platform::core {
class Runtime;
}

namespace game {

class GameLink {
 public:
  using StatusHandler = std::function<void(const std::string& code)>;
  using CallHandler = std::function<void(const std::string& method, const std::vector<platform::core::Value>& args)>;

  virtual ~GameLink() = default;
  virtual void connect(const std::string& address) = 0;
  virtual void close() = 0;
  // Dropped while the link is not open.
  virtual void call(const std::string& method, std::vector<platform::core::Value> args) = 0;

  // Set by the owner before connect. Either may destroy the owner.
  StatusHandler onStatus;
  CallHandler onServerCall;
};

using GameLinkFactory = std::function<std::unique_ptr<GameLink>()>;

// The RTMP link on the current runtime.
std::unique_ptr<GameLink> makeRtmpLink();
std::unique_ptr<GameLink> makeRtmpLink(platform::core::Runtime& runtime);

}  // namespace game
