#pragma once
// A game server in memory: records what the client sends and lets a test deliver statuses and
// server messages, so the connection, the session and the model run without a socket.

#include <memory>
#include <string>
#include <vector>

#include "game/GameLink.h"
#include "platform/core/Value.h"

namespace gametest {

struct Sent {
  std::string method;
  platform::core::Value arg;
  std::string action() const { return arg.get("action").toText(); }
};

struct FakeServer {
  std::vector<std::string> connects;
  std::vector<Sent> sent;
  int closes = 0;
  bool open = false;
  game::GameLink* link = nullptr;

  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const Sent& s : sent) out.push_back(s.action());
    return out;
  }
  std::vector<Sent> sentOf(const std::string& action) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.action() == action) out.push_back(s);
    return out;
  }
  void status(const std::string& code) {
    open = code == "NetConnection.Connect.Success";
    if (link && link->onStatus) link->onStatus(code);
  }
  // A server message: the action plus the given keys (and an envelope, which the client strips).
  void message(const std::string& action, platform::core::Value keys = platform::core::Value::object()) {
    platform::core::Value m = keys.isObject() ? keys : platform::core::Value::object();
    m.set("action", action);
    m.set("sid", "secret-sid");
    m.set("gameType", 3001);
    if (link && link->onServerCall) link->onServerCall("dadadaamf", {m});
  }
  void raw(const std::string& method, std::vector<platform::core::Value> args) {
    if (link && link->onServerCall) link->onServerCall(method, args);
  }
  game::GameLinkFactory factory();
};

class FakeLink : public game::GameLink {
 public:
  explicit FakeLink(FakeServer& s) : s_(s) { s_.link = this; }
  ~FakeLink() override {
    if (s_.link == this) s_.link = nullptr;
  }
  void connect(const std::string& address) override { s_.connects.push_back(address); }
  void close() override {
    ++s_.closes;
    s_.open = false;
  }
  void call(const std::string& method, std::vector<platform::core::Value> args) override {
    if (!s_.open) return;  // dropped while not open, as the real link does
    s_.sent.push_back(Sent{method, args.empty() ? platform::core::Value() : args[0]});
  }

 private:
  FakeServer& s_;
};

inline game::GameLinkFactory FakeServer::factory() {
  return [this] { return std::make_unique<FakeLink>(*this); };
}

}  // namespace gametest
