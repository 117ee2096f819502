/*
 * Keeps one entry per request in flight and answers each at most once. A request gets an id and an
 * entry; its answer finds the entry by that id, removes it and then runs the caller's callback.
 * Cancelling removes the entry first, so a late answer finds nothing and is dropped. Text and byte
 * loads share one HTTP path, while remote calls each own a connection.
 */
#include "framework/kel/KelLoader.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/core/WeakRef.h"
#include "platform/net/http/HttpClient.h"
#include "platform/net/remoting/RemotingConnection.h"

namespace framework {

namespace {

using platform::core::Result;
using platform::core::Value;
namespace http = platform::net::http;
namespace remoting = platform::net::remoting;

class HttpKelLoader final : public KelLoader {
 public:
  explicit HttpKelLoader(int timeoutMs) : timeoutMs_(timeoutMs) {}
  // Ends because cancel erases the entry it is given. The callbacks of these requests are not run.
  ~HttpKelLoader() override {
    while (!entries_.empty()) cancel(entries_.begin()->first);
  }

  Id loadText(const std::string& url, std::function<void(Result<std::string>)> done) override {
    return get(url, [done = std::move(done)](Result<http::Response> r) {
      if (!r) return done(r.error());
      done(r->text());
    });
  }

  Id loadBytes(const std::string& url, std::function<void(Result<Bytes>)> done) override {
    return get(url, [done = std::move(done)](Result<http::Response> r) {
      if (!r) return done(r.error());
      done(std::move(r->body));
    });
  }

  Id callRemote(const std::string& gatewayUrl, const std::string& method, std::vector<Value> args,
                std::function<void(Result<Value>)> done) override {
    // Ids start at 1 and are not reused, so 0 can stand for no request.
    Id id = ++next_;
    Entry& e = entries_[id];
    e.client = platform::core::weakRef(http::HttpClient::shared());
    e.conn = std::make_unique<remoting::RemotingConnection>(*e.client.get());
    e.conn->connect(gatewayUrl);
    auto alive = lifetime_.ref(this);
    // Result and fault both end here. The lifetime is tested before any member is touched, and a
    // missing entry means the request was cancelled or already answered.
    auto finish = [this, alive, id, done](Result<Value> r) {
      if (!alive) return;
      auto it = entries_.find(id);
      if (it == entries_.end()) return;
      // Erasing destroys the connection, and with it this very closure: nothing captured is
      // touched after it.
      auto callback = done;
      entries_.erase(it);
      callback(std::move(r));
    };
    e.conn->call(
        method, std::move(args), [finish](const Value& result) { finish(result); },
        [finish](const Value& fault) {
          finish(platform::core::makeError("fault", fault.get("description").toText()));
        },
        timeoutMs_);
    return id;
  }

  void cancel(Id id) override {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // The entry is taken out of the map before anything is closed, so a callback set off by the
    // closing finds no entry and stays silent. An unknown or finished id does nothing.
    Entry e = std::move(it->second);
    entries_.erase(it);
    if (e.conn) e.conn->close();
    if (e.request && e.client) e.client->cancel(e.request);
  }

  std::size_t pending() const override { return entries_.size(); }

 private:
  // An HTTP load fills request and a remote call fills conn; cancel looks at both and stops the
  // one in use.
  struct Entry {
    platform::core::WeakRef<http::HttpClient> client;  // the shared client is replaced with its runtime
    http::RequestId request = 0;
    std::unique_ptr<remoting::RemotingConnection> conn;
  };

  Id get(const std::string& url, std::function<void(Result<http::Response>)> done) {
    Id id = ++next_;
    Entry& e = entries_[id];
    e.client = platform::core::weakRef(http::HttpClient::shared());
    http::Request req;
    req.url = url;
    req.timeoutMs = timeoutMs_;
    auto alive = lifetime_.ref(this);
    // The request id is stored through e after send returns, so the answer must not run inside
    // send: it would erase the entry that e refers to.
    e.request = e.client->send(std::move(req), [this, alive, id, done = std::move(done)](Result<http::Response> r) {
      if (!alive) return;
      auto it = entries_.find(id);
      if (it == entries_.end()) return;
      // Moved to a local before the erase, so the callback may start or cancel other requests
      // while the map is already up to date.
      auto callback = done;
      entries_.erase(it);
      callback(std::move(r));
    });
    return id;
  }

  int timeoutMs_;
  Id next_ = 0;
  std::map<Id, Entry> entries_;
  platform::core::Lifetime lifetime_;  // the client answers on the loop, perhaps after this loader has gone
};

}  // namespace

std::shared_ptr<KelLoader> KelLoader::createDefault(int timeoutMs) { return std::make_shared<HttpKelLoader>(timeoutMs); }

}  // namespace framework
