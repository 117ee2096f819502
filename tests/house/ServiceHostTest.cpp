// The media server's application host, driven by the client's own NetConnection over loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Settings.h"
#include "platform/net/rtmp/NetConnection.h"
#include "tests/support/Harness.h"
#include "tools/house/House.h"
#include "tools/house/rtmp/ServiceHost.h"

namespace house {
namespace {

using platform::core::Value;
using platform::net::rtmp::NetConnection;
using platform::net::rtmp::NetStatusEvent;
using platform::net::rtmp::Responder;

// A test application: "echo" answers with its argument and pushes "onEcho" back to the caller;
// "shout" pushes "onShout" to every client of the application.
class EchoService : public Service {
 public:
  // The handlers are registered on construction, so they are in place before the first client
  // joins. They capture this and use the member functions push() and broadcast().
  explicit EchoService(std::string room) : room(std::move(room)) {
    // The caller gets two separate messages, the reply and the push, so a test has to wait for
    // both.
    handle("echo", [this](ServerSession& client, const std::vector<Value>& args, Reply reply) {
      reply(args.empty() ? Value() : args[0]);
      push(client, "onEcho", args);
    });
    // The reply is left unused; the callers learn of the result through the push.
    handle("shout", [this](ServerSession&, const std::vector<Value>& args, Reply) { broadcast("onShout", args); });
  }
  // Set by the factory: the part of the path after the prefix, or "lobby".
  std::string room;
  std::vector<std::string> joined;  // the first connect argument of each client
  int leftCount = 0;

 protected:
  bool accept(ServerSession&, const std::vector<Value>& args) override {
    // Turning a client away happens before it is recorded, so joined lists accepted clients only.
    if (!args.empty() && args[0].toText() == "intruder") return false;
    joined.push_back(args.empty() ? "" : args[0].toText());
    return true;
  }
  void left(ServerSession&) override { ++leftCount; }
};

// A connection that records what reaches it. The handlers capture this, so a Client has to stay
// where it was built.
struct Client {
  explicit Client(platform::core::Runtime& rt) : nc(rt) {
    nc.addEventListener(NetStatusEvent::NET_STATUS,
                        [this](platform::core::Event& e) { codes.push_back(static_cast<NetStatusEvent&>(e).code()); });
    nc.client["onEcho"] = [this](const std::vector<Value>& a) { echoes.push_back(a.empty() ? "" : a[0].toText()); };
    nc.client["onShout"] = [this](const std::vector<Value>& a) { shouts.push_back(a.empty() ? "" : a[0].toText()); };
  }
  // Searches the whole history, because a connection reports several codes and the one wanted need
  // not be the last.
  bool saw(const std::string& code) const {
    for (const auto& c : codes) {
      if (c == code) return true;
    }
    return false;
  }
  NetConnection nc;
  std::vector<std::string> codes, echoes, shouts;
};

class HouseServiceHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both prefixes match a path such as "echo/room7". The factory chosen receives the full path
    // and the rest after its prefix, here "7".
    host.add("echo/room", [this](const std::string& app, const std::string& rest) -> std::unique_ptr<Service> {
      // Noted before the check below, so refused paths appear in made as well.
      made.push_back(app);
      // Rooms are numbers: "7" passes, "X" and an empty rest do not. Returning nullptr refuses the
      // application.
      if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return nullptr;
      return std::make_unique<EchoService>(rest);
    });
    host.add("echo/", [this](const std::string& app, const std::string&) -> std::unique_ptr<Service> {
      // The word in front tells the two factories apart in made.
      made.push_back("plain " + app);
      return std::make_unique<EchoService>("lobby");
    });
    auto port = host.listen("127.0.0.1", 0);
    ASSERT_TRUE(port.ok()) << port.error().describe();
    base = "rtmp://127.0.0.1:" + std::to_string(*port) + "/";
  }
  // The cast holds because both factories of this fixture make an EchoService. For an unknown
  // application the null pointer stays null.
  EchoService* service(const std::string& app) { return static_cast<EchoService*>(host.find(app)); }

  // Must stand before host, which is built from its runtime in declaration order.
  testsupport::ManualLoop loop;
  ServiceHost host{loop.runtime};
  std::string base;
  std::vector<std::string> made;
};

TEST_F(HouseServiceHost, ACallIsAnsweredAndPushedBack) {
  Client c(loop.runtime);
  c.nc.connect(base + "echo/room7", Value("ann"));
  ASSERT_TRUE(loop.pumpUntil([&] { return !c.codes.empty(); }));
  ASSERT_EQ(c.codes.front(), "NetConnection.Connect.Success");

  std::vector<std::string> results;
  c.nc.call("echo", Responder{[&](const Value& r) { results.push_back(r.toText()); }, nullptr}, Value("hello"));
  // Waits for reply and push together, as neither implies that the other has arrived.
  ASSERT_TRUE(loop.pumpUntil([&] { return !results.empty() && !c.echoes.empty(); }));
  EXPECT_EQ(results, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(c.echoes, (std::vector<std::string>{"hello"}));

  EchoService* s = service("echo/room7");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->room, "7");
  EXPECT_EQ(s->joined, (std::vector<std::string>{"ann"}));
  EXPECT_EQ(s->clients(), 1u);
  EXPECT_EQ(made, (std::vector<std::string>{"echo/room7"})) << "the longer prefix wins";

  // An unknown method gets no answer and does not disturb the connection.
  c.nc.call("nothing", Responder{[&](const Value&) { results.push_back("unexpected"); }, nullptr});
  c.nc.call("echo", Responder{[&](const Value& r) { results.push_back(r.toText()); }, nullptr}, Value("again"));
  ASSERT_TRUE(loop.pumpUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results.back(), "again");

  c.nc.close();
  // s is read after its last client has gone, which works because the host keeps the service.
  ASSERT_TRUE(loop.pumpUntil([&] { return s->clients() == 0; }));
  EXPECT_EQ(s->leftCount, 1);
  EXPECT_EQ(host.find("echo/room7"), s) << "the application outlives its clients";
}

TEST_F(HouseServiceHost, PushesToEveryClientOfOneApplicationOnly) {
  Client a(loop.runtime), b(loop.runtime), other(loop.runtime);
  a.nc.connect(base + "echo/room1");
  b.nc.connect(base + "echo/room1");
  other.nc.connect(base + "echo/room2");
  ASSERT_TRUE(loop.pumpUntil([&] { return a.saw("NetConnection.Connect.Success") && b.saw("NetConnection.Connect.Success") &&
                                          other.saw("NetConnection.Connect.Success"); }));
  // a and b share the service for room1 and other has room2, so three connections led to two
  // factory calls.
  EXPECT_EQ(made.size(), 2u) << "one service per application path";
  // The sender is a client of the room too and hears its own shout.
  a.nc.call("shout", nullptr, Value("all"));
  ASSERT_TRUE(loop.pumpUntil([&] { return a.shouts.size() == 1 && b.shouts.size() == 1; }));
  EXPECT_EQ(b.shouts, (std::vector<std::string>{"all"}));
  // room2 heard nothing: its own echo comes back, with no shout ahead of it.
  std::vector<std::string> r;
  other.nc.call("echo", Responder{[&](const Value& v) { r.push_back(v.toText()); }, nullptr}, Value("x"));
  ASSERT_TRUE(loop.pumpUntil([&] { return !r.empty() && !other.echoes.empty(); }));
  EXPECT_TRUE(other.shouts.empty());
}

TEST_F(HouseServiceHost, UnknownOrRefusedApplicationsAreRejected) {
  struct Case {
    std::string app;
    Value arg;
  };
  // Refused at three stages: no prefix matches, the factory returns nullptr, and accept() turns
  // the client away.
  const Case cases[] = {{"Nowhere/else", Value()}, {"echo/roomX", Value()}, {"echo/room3", Value("intruder")}};
  for (const Case& k : cases) {
    Client c(loop.runtime);
    c.nc.connect(base + k.app, k.arg);
    // Waits for the end of the attempt, then looks back through the codes for the rejection.
    ASSERT_TRUE(loop.pumpUntil([&] { return c.saw("NetConnection.Connect.Closed") || c.saw("NetConnection.Connect.Failed"); }))
        << k.app;
    EXPECT_TRUE(c.saw("NetConnection.Connect.Rejected")) << k.app;
    EXPECT_FALSE(c.saw("NetConnection.Connect.Success")) << k.app;
  }
  EXPECT_EQ(host.find("echo/roomX"), nullptr);
  ASSERT_NE(service("echo/room3"), nullptr) << "the service was made; only the client was turned away";
  // A refused client must not be counted as present.
  EXPECT_EQ(service("echo/room3")->clients(), 0u);
}

TEST(HouseMedia, TheMediaServerNameReachesTheHostsApplications) {
  testsupport::ManualLoop loop;
  HouseOptions o;
  o.httpPort = 0;
  o.rtmpPort = 0;
  House house(loop.runtime, o);
  // Added through the simulator's own host, so the test needs no real game behind the address.
  house.services().add("echo/", [](const std::string&, const std::string&) { return std::make_unique<EchoService>(""); });
  ASSERT_TRUE(house.start().ok());
  for (const std::string& m : house.connectTo()) platform::core::Settings::instance().add("connect-to", m);

  Client c(loop.runtime);
  // The URL has the media server's name and no port; the mapping supplies both the loopback
  // address and the port. Nothing follows "echo/", so the rest is empty.
  c.nc.connect("rtmp://" + house.directory().site.mediaServer + "/echo/");
  const bool done = loop.pumpUntil([&] { return !c.codes.empty(); });
  // Cleared before the ASSERT, which would leave the test at once on failure and pass the mappings
  // on to later tests.
  platform::core::Settings::instance().clear("connect-to");
  ASSERT_TRUE(done);
  EXPECT_EQ(c.codes.front(), "NetConnection.Connect.Success");
}

}  // namespace
}  // namespace house
