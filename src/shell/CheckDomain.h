#pragma once
// A probe of candidate domains: an HTTP GET of a small file on each (at most 15 new loads per
// second); the first that answers wins. Exactly one of Check and NoDomain goes out, or none when
// no load ever ends; callers keep a time-out of their own. A probe is kept alive until its
// outcome by the loop that runs it, so a caller may drop it at once, and a loop that ends first
// ends its probes with it. Loop thread only.

#include <memory>
#include <string>
#include <vector>

#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Runtime.h"
#include "platform/core/WeakRef.h"
#include "platform/net/http/HttpClient.h"

namespace shell {

class CheckDomainEvent : public platform::core::Event {
 public:
  static constexpr const char* Check = "CheckDomain:Check";
  static constexpr const char* NoDomain = "CheckDomain:NoDomain";
  CheckDomainEvent(std::string type, std::string domain = "") : Event(std::move(type)), domain_(std::move(domain)) {}
  const std::string& url() const { return domain_; }

 private:
  std::string domain_;
};

class CheckDomain : public platform::core::EventDispatcher, public std::enable_shared_from_this<CheckDomain> {
 public:
  static constexpr const char* PROBE_PATH = "/app/flash/zub/game/outlet/ck.json";
  // A domain that takes the connection and never answers is the caller's to judge by its own
  // time-out (a login step's 10 s gives "no domain answered"); the load's own limit lies well
  // beyond that and only keeps a dead transfer from living for ever.
  static constexpr int PROBE_TIMEOUT_MS = 30000;
  static constexpr int LOADS_PER_SECOND = 15;

  // Probing starts on the next frame tick; listen before then.
  static std::shared_ptr<CheckDomain> create(const std::string& candidates, const std::string& separator);
  ~CheckDomain() override;

  bool finished() const { return sent_; }
  std::size_t answers() const { return answers_; }
  std::size_t probes() const { return probes_.size(); }

 private:
  CheckDomain() = default;
  struct DomainData {
    std::string domain;
    framework::TimeBlock delay;
    platform::net::http::RequestId load = 0;
    bool started = false;
  };
  void start(DomainData& d);
  void answer(const std::string& domain, bool reachable);
  void finish(const char* type, const std::string& domain);

  std::vector<std::unique_ptr<DomainData>> probes_;
  platform::core::WeakRef<platform::core::Runtime> runtime_;  // the loop that holds it until its outcome
  bool sent_ = false;
  std::size_t answers_ = 0;
};

}  // namespace shell
