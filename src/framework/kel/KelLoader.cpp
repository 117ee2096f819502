/*
 * Sends HTTP fetches and remoting calls and keeps one entry for each until it is answered or
 * cancelled. Text and byte loads share get(), while a remote call owns a connection inside its
 * entry. An answer first checks that the loader still exists, then removes its entry, and runs the
 * caller's callback last, so that callback may start new requests or even destroy the loader.
 */
#include "framework/kel/KelLoader.h"

#include <map>

#include "platform/core/Log.h"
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
  // Each cancel erases the entry it is given, so the loop ends, and no callback runs for the
  // requests dropped.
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
    // Ids start at 1, so 0 never names a request.
    Id id = ++next_;
    Entry& e = entries_[id];
    e.client = &http::HttpClient::shared();
    // The client is held by a bare pointer; this token tells cancel() whether it still exists.
    e.clientAlive = e.client->aliveToken();
    e.conn = std::make_unique<remoting::RemotingConnection>(*e.client);
    e.conn->connect(gatewayUrl);
    std::weak_ptr<int> alive = alive_;
    // Shared by the result and the fault handler: the first to arrive erases the entry, and a
    // second finds none and stops. The token must be tested before anything is reached through
    // this.
    auto finish = [this, alive, id, done](Result<Value> r) {
      if (alive.expired()) return;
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
    // Taken out of the map before the connection is closed, so an answer set off by the closing
    // finds no entry and the callback stays silent.
    Entry e = std::move(it->second);
    entries_.erase(it);
    if (e.conn) e.conn->close();
    if (e.request && !e.clientAlive.expired()) e.client->cancel(e.request);
  }

  std::size_t pending() const override { return entries_.size(); }

 private:
  struct Entry {
    http::HttpClient* client = nullptr;
    std::weak_ptr<void> clientAlive;
    http::RequestId request = 0;
    std::unique_ptr<remoting::RemotingConnection> conn;
  };

  Id get(const std::string& url, std::function<void(Result<http::Response>)> done) {
    Id id = ++next_;
    Entry& e = entries_[id];
    e.client = &http::HttpClient::shared();
    e.clientAlive = e.client->aliveToken();
    http::Request req;
    req.url = url;
    req.timeoutMs = timeoutMs_;
    std::weak_ptr<int> alive = alive_;
    // The reference e survives this call because map entries do not move and the answer never
    // arrives inside send; an answer there would erase the entry before its request id is stored.
    e.request = e.client->send(std::move(req), [this, alive, id, done = std::move(done)](Result<http::Response> r) {
      if (alive.expired()) return;
      auto it = entries_.find(id);
      if (it == entries_.end()) return;
      auto callback = done;
      entries_.erase(it);
      callback(std::move(r));
    });
    return id;
  }

  int timeoutMs_;
  Id next_ = 0;
  std::map<Id, Entry> entries_;
  // Answers hold weak copies of this token, which expire with the loader.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

std::shared_ptr<KelLoader> KelLoader::createDefault(int timeoutMs) { return std::make_shared<HttpKelLoader>(timeoutMs); }

}  // namespace framework
