#pragma once
// What connections and streams hand to their users: status events with an info object, the
// responder of a call, and the client object whose methods the server calls by name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace platform::net::rtmp {

class NetStatusEvent : public core::Event {
 public:
  static constexpr const char* NET_STATUS = "netStatus";

  explicit NetStatusEvent(core::Value infoObject) : core::Event(NET_STATUS), info(std::move(infoObject)) {}

  core::Value info;  // an object: code, level, description and whatever else the server added
  std::string code() const { return info.get("code").toText(); }
  std::string level() const { return info.get("level").toText(); }
  std::string description() const { return info.get("description").toText(); }
};

// An info object as the status events carry it.
core::Value makeStatusInfo(const std::string& code, const std::string& level, const std::string& description = "");

// The answer of one call: onResult with the result, or onStatus with the error object.
struct Responder {
  std::function<void(const core::Value& result)> onResult;
  std::function<void(const core::Value& status)> onStatus;
};

// One named method of a client object. A handler may return a value (sent back when the server
// asked for an answer) or nothing.
class ClientMethod {
 public:
  using Args = std::vector<core::Value>;
  ClientMethod() = default;
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const Args&>>>
  ClientMethod(F f) {  // NOLINT: implicit, so lambdas go straight into the map
    if constexpr (std::is_void_v<std::invoke_result_t<F&, const Args&>>) {
      fn_ = [f = std::move(f)](const Args& a) mutable {
        f(a);
        return core::Value();
      };
    } else {
      fn_ = [f = std::move(f)](const Args& a) mutable { return core::Value(f(a)); };
    }
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  core::Value operator()(const Args& args) const { return fn_ ? fn_(args) : core::Value(); }

 private:
  std::function<core::Value(const Args&)> fn_;
};

// Method name -> handler. A name without a handler is logged and ignored.
using ClientObject = std::map<std::string, ClientMethod, std::less<>>;

}  // namespace platform::net::rtmp
