/*
 * Runs HTTP requests without blocking by feeding libcurl easy handles to one multi handle. send()
 * checks a request, wraps it in a Transfer and files that in a map by id; a later pump drives
 * libcurl, collects the finished ids and hands each result to its callback. Requests that fail
 * before reaching libcurl go through the same map and pump, so send() never calls back itself. The
 * state sits in a shared Impl that the runtime hooks hold weakly, which lets a callback destroy
 * the client while the pump is still running.
 */
#include "platform/net/http/HttpClient.h"

#include <curl/curl.h>

#include <sys/select.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Url.h"
#include "platform/net/hosts/HostMap.h"

namespace platform::net::http {

using core::Result;
using core::makeError;

namespace {

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request and what libcurl borrows for it: the body, both lists and the error buffer are used
// by pointer, so a Transfer must stay at one address and must not be freed while its easy handle
// is in the multi handle.
struct Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* connectTo = nullptr;
  amf::Bytes requestBody;  // libcurl reads it from here for the whole transfer
  amf::Bytes received;
  std::size_t cap = 0;
  bool tooLarge = false;
  std::string logUrl;
  std::string method;
  std::function<void(Result<Response>)> done;
  std::optional<core::Error> early;  // failed before it reached libcurl; delivered by the pump
  char errorText[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still points at the two lists. A transfer that was added
  // to the multi handle must have gone through release() before this.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    if (connectTo) curl_slist_free_all(connectTo);
  }
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Compares with the room left instead of adding, so no sum can overflow, and the min keeps the
  // subtraction from wrapping. With a cap of 100 and 90 bytes received, a chunk of 10 fits and one
  // of 11 stops the transfer.
  if (n > t->cap - std::min(t->cap, t->received.size())) {
    t->tooLarge = true;
    return 0;  // makes libcurl stop with a write error
  }
  t->received.insert(t->received.end(), data, data + n);
  return n;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers;
  std::vector<RequestId> earlyFailures;
  RequestId nextId = 0;
  std::size_t maxBody = DEFAULT_MAX_BODY_BYTES;
  bool closed = false;

  Impl() {
    globalInit();
    multi = curl_multi_init();
  }
  ~Impl() {
    shutdown();
    if (multi) curl_multi_cleanup(multi);
  }

  void release(Transfer& t) {
    if (t.easy && multi) curl_multi_remove_handle(multi, t.easy);
  }

  // Drops every transfer without calling back. Detaching comes before clear() because the Transfer
  // destructor frees the easy handles. The client's destructor calls this first and ~Impl calls it
  // again, which then finds an empty map.
  void shutdown() {
    closed = true;
    for (auto& [id, t] : transfers) release(*t);
    transfers.clear();
    earlyFailures.clear();
  }

  Result<Response> finish(Transfer& t, CURLcode code) {
    // tooLarge is tested first: a stop by onBody arrives here as a write error and would otherwise
    // be reported as "io". The second code comes from the declared-length limit set in send().
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      return makeError("too-large", "answer over " + std::to_string(t.cap) + " bytes from " + t.logUrl);
    if (code == CURLE_OPERATION_TIMEDOUT) return makeError("timeout", "no answer in time from " + t.logUrl);
    if (code != CURLE_OK) {
      std::string why = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
      return makeError("io", why + " (" + t.logUrl + ")");
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
      return makeError("http", "HTTP " + std::to_string(status) + " from " + t.logUrl);
    Response r;
    r.status = status;
    r.body = std::move(t.received);
    return r;
  }

  // Hands one finished transfer to its callback. The callback may send, cancel or destroy the
  // client; `self` keeps this state alive until the pump returns.
  void deliver(RequestId id, CURLcode code) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return;  // cancelled by an earlier callback of this frame
    // Out of the map before the callback runs, so pending() no longer counts it and a cancel() of
    // its own id does nothing.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers.erase(it);
    Result<Response> result = t->early ? Result<Response>(*t->early) : finish(*t, code);
    release(*t);
    if (!result.ok()) core::log::debug("HTTP " + t->method + " failed: " + result.error().describe());
    auto done = std::move(t->done);
    t.reset();
    if (done) done(std::move(result));
  }

  void pump() {
    if (!earlyFailures.empty()) {
      std::vector<RequestId> ids;
      // Swapping first keeps the loop apart from the member: a callback that sends another bad
      // request queues it for the next pump.
      ids.swap(earlyFailures);
      for (RequestId id : ids) {
        if (closed) return;
        deliver(id, CURLE_OK);
      }
    }
    if (closed || transfers.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);
    // Callbacks wait until libcurl's queue has been read, since deliver() removes handles and that
    // invalidates its messages. Ids are kept rather than pointers, because one callback may cancel
    // a transfer that comes later in the list.
    std::vector<std::pair<RequestId, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
      if (priv) finished.emplace_back(reinterpret_cast<Transfer*>(priv)->id, m->data.result);
    }
    for (const auto& [id, code] : finished) {
      if (closed) return;
      deliver(id, code);
    }
  }
};

std::string Response::text() const { return std::string(body.begin(), body.end()); }

std::string loggableUrl(const std::string& url) {
  auto parsed = core::Url::parse(url);
  if (!parsed.ok()) return "<unparsable URL>";
  const core::Url& u = parsed.value();
  return u.scheme + "://" + u.hostPort() + u.path;
}

HttpClient::HttpClient(core::Runtime& runtime) : impl_(std::make_shared<Impl>()), runtime_(&runtime) {
  long long cap = core::Settings::instance().getInt("http-max-body-bytes",
                                                    static_cast<long long>(DEFAULT_MAX_BODY_BYTES));
  if (cap > 0) impl_->maxBody = static_cast<std::size_t>(cap);
  // The hooks hold the state weakly so that they do not keep it alive after the client; locking it
  // for one run does keep it until that run ends.
  std::weak_ptr<Impl> weak = impl_;
  pumpId_ = runtime.addPump([weak] {
    if (auto self = weak.lock()) self->pump();
  });
  ioWatch_ = runtime.addIoWatch([weak](std::vector<core::Runtime::IoWait>& out) {
    auto self = weak.lock();
    if (!self || self->closed || self->transfers.empty() || !self->multi) return;
    fd_set r, w, x;
    FD_ZERO(&r);
    FD_ZERO(&w);
    FD_ZERO(&x);
    int max = -1;
    if (curl_multi_fdset(self->multi, &r, &w, &x, &max) != CURLM_OK) return;
    for (int fd = 0; fd <= max && fd < FD_SETSIZE; ++fd) {
      if (FD_ISSET(fd, &r)) out.push_back({fd, false});
      if (FD_ISSET(fd, &w)) out.push_back({fd, true});
    }
    // A transfer just added has no socket yet, and a connect or a resolve moves on libcurl's
    // own timers: its time-out says when it wants its next turn.
    long dueMs = -1;
    if (curl_multi_timeout(self->multi, &dueMs) == CURLM_OK && dueMs >= 0)
      out.push_back({-1, false, static_cast<int>(std::min<long>(dueMs, 1000))});
  });
}

HttpClient::~HttpClient() {
  // Called explicitly, since a pump in progress may hold its own reference to the state; closed
  // then makes it stop after the current callback.
  impl_->shutdown();
  if (runtime_) {
    runtime_->removePump(pumpId_);
    runtime_->removeIoWatch(ioWatch_);
  }
}

void HttpClient::detach() { runtime_ = nullptr; }

HttpClient& HttpClient::shared() {
  core::Runtime* rt = core::Runtime::current();
  if (!rt) throw std::logic_error("HttpClient::shared needs a runtime");
  return rt->service<HttpClient>([rt] { return new HttpClient(*rt); });
}

std::size_t HttpClient::maxBodyBytes() const { return impl_->maxBody; }

// Zero restores the default. Each transfer copies the cap in send(), so a change affects later
// requests only.
void HttpClient::setMaxBodyBytes(std::size_t bytes) { impl_->maxBody = bytes > 0 ? bytes : DEFAULT_MAX_BODY_BYTES; }

std::size_t HttpClient::pending() const { return impl_->transfers.size(); }

void HttpClient::closeIdleConnections() {
  // The kept-alive connections live in the multi handle's cache: a fresh handle has none.
  if (!impl_->transfers.empty() || !impl_->earlyFailures.empty() || impl_->closed) return;
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
  impl_->multi = curl_multi_init();
}

// The id of an early failure can stay behind in earlyFailures; deliver() then finds no transfer
// and skips it.
void HttpClient::cancel(RequestId id) {
  auto it = impl_->transfers.find(id);
  if (it == impl_->transfers.end()) return;
  impl_->release(*it->second);
  impl_->transfers.erase(it);
}

RequestId HttpClient::send(Request r, std::function<void(Result<Response>)> done) {
  Impl& impl = *impl_;
  auto t = std::make_unique<Transfer>();
  t->id = ++impl.nextId;
  t->done = std::move(done);
  t->cap = impl.maxBody;
  t->logUrl = loggableUrl(r.url);
  t->method = r.method;
  const RequestId id = t->id;

  // Files the request as already failed and still returns its id, so the caller gets the error
  // from the pump in the usual way.
  auto fail = [&](std::string message) {
    t->early = makeError("io", std::move(message) + " (" + t->logUrl + ")");
    impl.earlyFailures.push_back(id);
    impl.transfers.emplace(id, std::move(t));
    return id;
  };

  auto parsed = core::Url::parse(r.url);
  if (!parsed.ok() || (parsed->scheme != "http" && parsed->scheme != "https")) return fail("not an http(s) URL");
  if (r.method != "GET" && r.method != "POST") return fail("unsupported method " + r.method);
  if (!impl.multi || !(t->easy = curl_easy_init())) return fail("cannot start a transfer");

  CURL* e = t->easy;
  const int timeoutMs = r.timeoutMs > 0 ? r.timeoutMs : Request{}.timeoutMs;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  // Lets pump() get from a finished easy handle back to its Transfer; the address still holds
  // after the unique_ptr moves into the map.
  curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(t.get()));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(MAX_REDIRECTS));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  // A request time-out of 5000 ms also limits the connect to 5000; one of 30000 leaves it at
  // 10000.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(timeoutMs, CONNECT_TIMEOUT_MS)));
  // Stops an answer whose declared length is over the cap; onBody counts what really arrives.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());

  for (const auto& [name, value] : r.headers) t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
  if (r.method == "POST") {
    // No "Expect: 100-continue" round trip: the gateways answer small posts at once.
    t->headers = curl_slist_append(t->headers, "Expect:");
    t->requestBody = std::move(r.body);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(t->requestBody.data()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  for (const std::string& entry : hosts::curlConnectTo(hosts::hostMappings())) t->connectTo = curl_slist_append(t->connectTo, entry.c_str());
  if (t->connectTo) curl_easy_setopt(e, CURLOPT_CONNECT_TO, t->connectTo);

  if (curl_multi_add_handle(impl.multi, e) != CURLM_OK) {
    // This handle was never added, so it is freed and cleared here: release() would otherwise try
    // to remove it from the multi handle.
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    return fail("cannot start a transfer");
  }
  core::log::debug("HTTP " + r.method + " " + t->logUrl);
  impl.transfers.emplace(id, std::move(t));
  return id;
}

}  // namespace platform::net::http
