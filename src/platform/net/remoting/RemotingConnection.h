#pragma once
// Calls to one AMF gateway: each call is a POST of an envelope with one body (target the dotted
// "Service.method", response URI "/N" from a counter, the arguments as a strict array). The answer
// "/N/onResult" goes to onResult, "/N/onStatus" (the gateway's fault) to onFault.
// Failures on the way are the connection's status, an object {code, level "error", description}:
// "NetConnection.Call.BadVersion" for an answer that is not an AMF envelope, and
// "NetConnection.Call.Failed" for a transport or HTTP error, a time-out or an answer without the
// call's body. They go to the status listener when one is set (the call then hears nothing, as a
// caller that tells connection trouble from a gateway fault needs); without one, to the call's
// onFault, so a caller that only watches its call still learns that it failed.
// Callbacks run on the loop. close() (and destruction) cancels the pending calls: no callback after.
// A callback may call again, close or destroy the connection. The HTTP client should outlive the
// connection; calls made after it is gone are dropped with an error line, never sent.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/core/WeakRef.h"
#include "platform/net/http/HttpClient.h"

namespace platform::net::remoting {

inline constexpr const char* CALL_FAILED = "NetConnection.Call.Failed";
inline constexpr const char* CALL_BAD_VERSION = "NetConnection.Call.BadVersion";

class RemotingConnection {
 public:
  explicit RemotingConnection(http::HttpClient& client);
  ~RemotingConnection();
  RemotingConnection(const RemotingConnection&) = delete;
  RemotingConnection& operator=(const RemotingConnection&) = delete;

  void connect(std::string gatewayUrl);  // only stores the URL
  const std::string& gatewayUrl() const { return url_; }

  void call(const std::string& method, std::vector<core::Value> args,
            std::function<void(const core::Value& result)> onResult,
            std::function<void(const core::Value& fault)> onFault, int timeoutMs = 30000);
  void close();
  std::size_t pending() const { return calls_.size(); }
  // The connection's status events (see above); it may call, close or destroy the connection.
  void setOnStatus(std::function<void(const core::Value& info)> fn) { onStatus_ = std::move(fn); }

 private:
  struct Pending {
    http::RequestId request = 0;
    std::function<void(const core::Value&)> onResult;
    std::function<void(const core::Value&)> onFault;
  };
  void answer(std::uint64_t callId, core::Result<http::Response> response);

  core::WeakRef<http::HttpClient> client_;  // the shared client is replaced with its runtime
  std::string url_;
  std::uint64_t counter_ = 0;
  std::map<std::uint64_t, Pending> calls_;
  std::function<void(const core::Value&)> onStatus_;
  core::Lifetime lifetime_;  // an answer may come after this connection has gone
};

// The status object for failures on our side of the gateway: {code, level "error", description}.
core::Value callFailed(const std::string& description, const char* code = CALL_FAILED);

}  // namespace platform::net::remoting
