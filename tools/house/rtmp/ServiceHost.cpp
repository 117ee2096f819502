/*
 * Connects the RTMP server's events to the services. The constructor hooks connect, call and
 * close; connect() finds or builds the service of a path, and sessions_ then leads from a session
 * id to that service for later calls and the close. apps_ owns the services, while sessions_ and
 * each service's clients_ hold plain pointers, so an accepted client is entered in both maps and
 * taken out of both.
 */
#include "tools/house/rtmp/ServiceHost.h"

#include "platform/core/Log.h"

namespace house {

using platform::core::Value;
namespace log = platform::core::log;

void Service::push(ServerSession& client, const std::string& method, std::vector<Value> args) {
  client.call(method, std::move(args));
}

void Service::broadcast(const std::string& method, const std::vector<Value>& args) {
  for (auto& [id, client] : clients_) client->call(method, args);
}

// Registering a name again replaces its earlier handler.
void Service::handle(std::string method, Handler handler) { handlers_[std::move(method)] = std::move(handler); }

bool Service::accept(ServerSession&, const std::vector<Value>&) { return true; }
void Service::left(ServerSession&) {}

ServiceHost::ServiceHost(platform::core::Runtime& runtime) : server_(runtime) {
  server_.onConnect = [this](ServerSession& s, const std::string& app, const std::vector<Value>& args) {
    return connect(s, app, args);
  };
  server_.onCall = [this](ServerSession& s, const std::string& method, const std::vector<Value>& args,
                          std::function<void(Value)> reply) { call(s, method, args, std::move(reply)); };
  server_.onClose = [this](ServerSession& s) { closed(s); };
}

ServiceHost::~ServiceHost() { close(); }

void ServiceHost::add(std::string prefix, Factory factory) {
  routes_.push_back(Route{std::move(prefix), std::move(factory)});
}

platform::core::Result<int> ServiceHost::listen(const std::string& host, int port) { return server_.listen(host, port); }

void ServiceHost::close() {
  server_.close();
  sessions_.clear();
}

int ServiceHost::port() const { return server_.port(); }

Service* ServiceHost::find(const std::string& app) const {
  auto it = apps_.find(app);
  return it == apps_.end() ? nullptr : it->second.get();
}

bool ServiceHost::connect(ServerSession& s, const std::string& app, const std::vector<Value>& args) {
  Service* service = find(app);
  if (!service) {
    const Route* best = nullptr;
    for (const Route& r : routes_) {
      // With prefixes "Hall" and "HallVip/", the path "HallVip/x" matches both and the second
      // wins, leaving "x" as the rest. Of two equal prefixes the one added first stays.
      if (app.compare(0, r.prefix.size(), r.prefix) == 0 && (!best || r.prefix.size() > best->prefix.size())) best = &r;
    }
    if (!best) {
      log::info("house: no application " + app);
      return false;
    }
    std::unique_ptr<Service> made = best->factory(app, app.substr(best->prefix.size()));
    if (!made) {
      log::info("house: application " + app + " refused");
      return false;
    }
    // Set after the factory returns, so a service's constructor still sees an empty app().
    made->app_ = app;
    service = made.get();
    apps_[app] = std::move(made);
  }
  // The client is entered only after accept() agrees, so a broadcast from inside accept() does not
  // reach it. A service that turns its first client away stays in apps_ for the next one.
  if (!service->accept(s, args)) return false;
  service->clients_[s.id()] = &s;
  sessions_[s.id()] = service;
  return true;
}

void ServiceHost::call(ServerSession& s, const std::string& method, const std::vector<Value>& args, Service::Reply reply) {
  auto it = sessions_.find(s.id());
  if (it == sessions_.end()) return;
  Service* service = it->second;
  auto h = service->handlers_.find(method);
  // An unknown method is only logged; its reply is never called.
  if (h == service->handlers_.end()) {
    log::debug("house: " + service->app() + " has no method " + method);
    return;
  }
  auto handler = h->second;  // a handler may register others while it runs
  handler(s, args, std::move(reply));
}

void ServiceHost::closed(ServerSession& s) {
  auto it = sessions_.find(s.id());
  if (it == sessions_.end()) return;
  Service* service = it->second;
  // Both entries go before left() runs, so a broadcast from left() reaches only the clients that
  // remain.
  sessions_.erase(it);
  service->clients_.erase(s.id());
  service->left(s);
}

}  // namespace house
