#pragma once
// HTTP over libcurl's multi interface, pumped once per frame by the runtime and never blocking.
// Every completion, failure and time-out is delivered on the loop, from inside the pump.
//
// Results: a 2xx answer is a Response; any other status is an error with code "http" and the
// status in the message; transport failures are "io"; an expired transfer is "timeout"; an answer
// larger than the body cap is "too-large".
//
// TLS peers and host names are always verified. Redirects are followed, a few at most. URLs are
// logged as scheme://host/path only: their queries may carry session ids.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Runtime.h"
#include "platform/core/WeakRef.h"

namespace platform::net::amf {
using Bytes = std::vector<std::uint8_t>;  // the same alias as in amf/Amf.h
}

namespace platform::net::http {

struct Request {
  std::string url;
  std::string method = "GET";  // "GET" or "POST"
  amf::Bytes body;             // sent with POST
  std::vector<std::pair<std::string, std::string>> headers;
  int timeoutMs = 30000;  // the whole transfer; <= 0 uses the default
};

struct Response {
  long status = 0;
  amf::Bytes body;
  std::string text() const;  // the body as (UTF-8) text
};

using RequestId = std::uint64_t;

class HttpClient {
 public:
  static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 64u << 20;  // setting "http-max-body-bytes"
  static constexpr int MAX_REDIRECTS = 5;
  static constexpr int CONNECT_TIMEOUT_MS = 10000;  // never longer than the request's own time-out

  // Registers its pump on the runtime; an explicit client must be destroyed before its runtime.
  explicit HttpClient(core::Runtime& runtime);
  ~HttpClient();  // cancels every pending request, without callbacks
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The current runtime's client (Runtime::current()), made on first use and ended with that
  // runtime (its pending requests dropped silently). Throws std::logic_error when no runtime
  // exists.
  static HttpClient& shared();

  // `done` runs on the loop, exactly once, unless the request is cancelled first.
  RequestId send(Request r, std::function<void(core::Result<Response>)> done);
  void cancel(RequestId id);  // no callback after cancel; unknown ids are ignored
  std::size_t pending() const;
  // Closes the connections kept alive for later requests, while none is pending (else nothing):
  // a server that stops waits for its open connections.
  void closeIdleConnections();

  // Expires when the client is destroyed: for holders that may outlive it.
  std::weak_ptr<void> aliveToken() const { return lifetime_.token(); }

  std::size_t maxBodyBytes() const;
  void setMaxBodyBytes(std::size_t bytes);

  struct Impl;

 private:
  void detach();  // forgets the runtime without touching it: the shared client may outlive it

  std::shared_ptr<Impl> impl_;
  core::Lifetime lifetime_;
  core::Runtime* runtime_;
  core::HookId pumpId_ = 0;
  core::HookId ioWatch_ = 0;
};

// "scheme://host[:port]/path" of a URL, without query or fragment: the only form that is logged.
std::string loggableUrl(const std::string& url);

}  // namespace platform::net::http
