#pragma once
// The loads of the start-up chain, behind an interface so that the chain can be driven by fakes.
// The default one fetches over HTTP and calls the remoting gateway, each request with a time-out.
// Every completion runs on the loop, never inside the call that sent the request; after cancel()
// a request's callback never runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace framework {

class KelLoader {
 public:
  using Id = std::uint64_t;
  using Bytes = std::vector<std::uint8_t>;
  static constexpr int DEFAULT_TIMEOUT_MS = 10000;

  virtual ~KelLoader() = default;
  virtual Id loadText(const std::string& url, std::function<void(platform::core::Result<std::string>)> done) = 0;
  virtual Id loadBytes(const std::string& url, std::function<void(platform::core::Result<Bytes>)> done) = 0;
  // One call on a new gateway connection; a fault is an error whose message describes it.
  virtual Id callRemote(const std::string& gatewayUrl, const std::string& method, std::vector<platform::core::Value> args,
                        std::function<void(platform::core::Result<platform::core::Value>)> done) = 0;
  virtual void cancel(Id id) = 0;
  virtual std::size_t pending() const = 0;

  // Over the loop's shared HTTP client.
  static std::shared_ptr<KelLoader> createDefault(int timeoutMs = DEFAULT_TIMEOUT_MS);
};

}  // namespace framework
