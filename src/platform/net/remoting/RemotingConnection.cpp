#include "platform/net/remoting/RemotingConnection.h"

#include "platform/core/Log.h"
#include "platform/net/remoting/Envelope.h"

namespace platform::net::remoting {

using core::Result;
using core::Value;

Value callFailed(const std::string& description, const char* code) {
  return Value::object({{"code", code}, {"level", "error"}, {"description", description}});
}

RemotingConnection::RemotingConnection(http::HttpClient& client)
    : client_(core::weakRef(client)) {}

RemotingConnection::~RemotingConnection() { close(); }

void RemotingConnection::connect(std::string gatewayUrl) { url_ = std::move(gatewayUrl); }

void RemotingConnection::call(const std::string& method, std::vector<Value> args,
                              std::function<void(const Value&)> onResult, std::function<void(const Value&)> onFault,
                              int timeoutMs) {
  const std::uint64_t n = ++counter_;
  Envelope e;
  e.bodies.push_back(Body{method, "/" + std::to_string(n), Value::array(std::move(args))});

  http::Request r;
  r.url = url_;  // an unset URL fails on the loop like any other transport error
  r.method = "POST";
  r.body = encodeEnvelope(e);
  r.headers = {{"Content-Type", "application/x-amf"}};
  r.timeoutMs = timeoutMs;

  if (!client_) {
    core::log::error("remoting call " + method + " dropped: its HTTP client is gone");
    return;
  }
  Pending& p = calls_[n];
  p.onResult = std::move(onResult);
  p.onFault = std::move(onFault);
  p.request = client_->send(std::move(r), [self = lifetime_.ref(this), n](Result<http::Response> res) {
    if (!self) return;
    self->answer(n, std::move(res));
  });
}

void RemotingConnection::close() {
  auto calls = std::move(calls_);
  calls_.clear();
  if (!client_) return;
  for (auto& [n, p] : calls) client_->cancel(p.request);
}

void RemotingConnection::answer(std::uint64_t n, Result<http::Response> response) {
  auto it = calls_.find(n);
  if (it == calls_.end()) return;
  // Callbacks may destroy the connection, so the entry moves to a local and no member is touched
  // once one has run.
  Pending p = std::move(it->second);
  calls_.erase(it);

  auto fail = [&](const std::string& why, const char* code = CALL_FAILED) {
    core::log::debug("remoting call /" + std::to_string(n) + " failed: " + why);
    const Value info = callFailed(why, code);
    if (onStatus_) {
      auto listener = onStatus_;  // the listener may replace itself or destroy the connection
      listener(info);
    } else if (p.onFault) {
      p.onFault(info);
    }
  };
  if (!response.ok()) return fail(response.error().describe());
  auto envelope = decodeEnvelope(response->body);
  if (!envelope.ok()) return fail("bad answer: " + envelope.error().describe(), CALL_BAD_VERSION);

  const std::string prefix = "/" + std::to_string(n);
  for (const Body& b : envelope->bodies) {
    // The whole target is compared, so call 1 does not take "/12/onResult". The first match ends
    // the search.
    if (b.targetUri == prefix + ON_RESULT) {
      if (p.onResult) p.onResult(b.value);
      return;
    }
    if (b.targetUri == prefix + ON_STATUS) {
      if (p.onFault) p.onFault(b.value);
      return;
    }
  }
  fail("the answer holds no result for " + prefix);
}

}  // namespace platform::net::remoting
