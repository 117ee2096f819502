#include "shell/CheckDomain.h"

#include <set>

#include "shell/LoginInfo.h"

namespace shell {

static_assert(CheckDomain::PROBE_TIMEOUT_MS > LoginInfo::timeOut,
              "a hung probe must be decided by the caller's time-out, not by its own");

namespace http = platform::net::http;

namespace {
// The probes of a loop that wait for their outcome.
struct WaitingProbes {
  std::set<std::shared_ptr<CheckDomain>> probes;
};
WaitingProbes& waiting(platform::core::Runtime& rt) {
  return rt.service<WaitingProbes>([] { return new WaitingProbes; });
}
}  // namespace

std::shared_ptr<CheckDomain> CheckDomain::create(const std::string& candidates, const std::string& separator) {
  std::shared_ptr<CheckDomain> c(new CheckDomain());
  std::vector<std::string> pieces;
  // An empty separator would match without moving the search forward and the loop would not end,
  // so the whole text is one candidate.
  if (separator.empty()) {
    pieces.push_back(candidates);
  } else {
    std::size_t from = 0;
    while (true) {
      const auto at = candidates.find(separator, from);
      pieces.push_back(candidates.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + separator.size();
    }
  }
  std::weak_ptr<CheckDomain> weak = c;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    auto d = std::make_unique<DomainData>();
    d->domain = pieces[i];
    DomainData* raw = d.get();
    // Fifteen positions share a delay: i = 14 gives 0, i = 15 gives 1000 and i = 31 gives 2000.
    // Empty pieces are skipped but still use up a position.
    const auto delay = static_cast<std::int32_t>(i / LOADS_PER_SECOND) * 1000;
    // The raw pointer stays valid whenever the lock succeeds, as probes_ owns the data.
    d->delay.setTimeToPerform(delay, [weak, raw] {
      if (auto self = weak.lock()) self->start(*raw);
    });
    c->probes_.push_back(std::move(d));
  }
  // Without a probe there is nothing to wait for.
  platform::core::Runtime* rt = platform::core::Runtime::current();
  if (!c->probes_.empty() && rt) {
    c->runtime_ = rt->weakRef();
    waiting(*rt).probes.insert(c);
  }
  return c;
}

CheckDomain::~CheckDomain() = default;

void CheckDomain::start(DomainData& d) {
  if (sent_ || d.started) return;
  d.started = true;
  http::Request r;
  r.url = "http://" + d.domain + PROBE_PATH;
  r.timeoutMs = PROBE_TIMEOUT_MS;
  std::weak_ptr<CheckDomain> weak = weak_from_this();
  const std::string domain = d.domain;
  d.load = http::HttpClient::shared().send(std::move(r), [weak, domain](platform::core::Result<http::Response> res) {
    if (auto self = weak.lock()) self->answer(domain, res.ok());
  });
}

void CheckDomain::answer(const std::string& domain, bool reachable) {
  ++answers_;
  if (sent_) return;
  if (reachable) {
    finish(CheckDomainEvent::Check, domain);
  } else if (answers_ == probes_.size()) {
    finish(CheckDomainEvent::NoDomain, "");
  }
}

void CheckDomain::finish(const char* type, const std::string& domain) {
  sent_ = true;
  for (auto& p : probes_) {
    // Candidates still waiting for their delay are cancelled, so no further request goes out.
    if (!p->started) p->delay.clear();
  }
  // Held until the listeners have run; loads already out are left to end by themselves.
  auto keep = shared_from_this();
  if (platform::core::Runtime* rt = runtime_.get()) waiting(*rt).probes.erase(keep);
  CheckDomainEvent e(type, domain);
  dispatchEvent(e);
}

}  // namespace shell
