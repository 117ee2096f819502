#pragma once
// The media server's applications. A client connects to an application path ("Hall/service.app",
// "HallVip/", "BacPlayerVip/g12"); the host finds the registered prefix that matches it (the
// longest one wins), builds that application's service once, on its first client, and keeps it
// for the rest of the run, so a table's service outlives its players. A service answers the
// methods it registered by name and pushes calls of client methods to one client or to all of
// them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Runtime.h"
#include "platform/core/Value.h"
#include "platform/net/rtmp/RtmpServer.h"

namespace house {

using platform::net::rtmp::ServerSession;

class Service {
 public:
  using Reply = std::function<void(platform::core::Value result)>;
  using Handler = std::function<void(ServerSession& client, const std::vector<platform::core::Value>& args, Reply reply)>;

  virtual ~Service() = default;

  const std::string& app() const { return app_; }
  std::size_t clients() const { return clients_.size(); }
  void push(ServerSession& client, const std::string& method, std::vector<platform::core::Value> args);
  void broadcast(const std::string& method, const std::vector<platform::core::Value>& args);

 protected:
  void handle(std::string method, Handler handler);
  // A new client with its connect arguments; false turns it away.
  virtual bool accept(ServerSession& client, const std::vector<platform::core::Value>& connectArgs);
  virtual void left(ServerSession& client);

 private:
  friend class ServiceHost;
  std::string app_;
  std::map<std::string, Handler> handlers_;
  std::map<std::uint64_t, ServerSession*> clients_;
};

class ServiceHost {
 public:
  // Builds the service of one application path; `rest` is the path after the prefix. Null
  // refuses the connection (for example a table that does not exist).
  using Factory = std::function<std::unique_ptr<Service>(const std::string& app, const std::string& rest)>;

  explicit ServiceHost(platform::core::Runtime& runtime);
  ~ServiceHost();
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  void add(std::string prefix, Factory factory);
  platform::core::Result<int> listen(const std::string& host, int port);
  void close();
  int port() const;

  // The running service of an application path, if a client has opened it.
  Service* find(const std::string& app) const;

 private:
  bool connect(ServerSession& s, const std::string& app, const std::vector<platform::core::Value>& args);
  void call(ServerSession& s, const std::string& method, const std::vector<platform::core::Value>& args, Service::Reply reply);
  void closed(ServerSession& s);

  struct Route {
    std::string prefix;
    Factory factory;
  };
  platform::net::rtmp::RtmpServer server_;
  std::vector<Route> routes_;
  std::map<std::string, std::unique_ptr<Service>> apps_;
  std::map<std::uint64_t, Service*> sessions_;
};

}  // namespace house
