// The media server's application host, driven by the client's own NetConnection over loopback.
#include <gtest/gtest.h>

#include <algorithm>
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
  // The handlers are registered by name and capture the service itself, so they rely on it staying
  // where it was made.
  explicit EchoService(std::string roomName) : room(std::move(roomName)) {
    handle("echo", [this](ServerSession& client, const std::vector<Value>& args, Reply reply) {
      // A call without arguments is answered with a default Value, since args[0] may not be read
      // then. The reply goes out before the push.
      reply(args.empty() ? Value() : args[0]);
      push(client, "onEcho", args);
    });
    // The reply is left unused, so the caller learns of its shout only through the broadcast,
    // which reaches it like any other client.
    handle("shout", [this](ServerSession&, const std::vector<Value>& args, Reply) { broadcast("onShout", args); });
  }
  std::string room;
  std::vector<std::string> joined;  // the first connect argument of each client
  int leftCount = 0;

 protected:
  bool accept(ServerSession&, const std::vector<Value>& args) override {
    // Refused before it is recorded, so joined lists admitted clients only.
    if (!args.empty() && args[0].toText() == "intruder") return false;
    joined.push_back(args.empty() ? "" : args[0].toText());
    return true;
  }
  void left(ServerSession&) override { ++leftCount; }
};

// A client that writes down everything it is told, so a test can pump the loop first and look at
// the history afterwards.
struct Client {
  // The callbacks set here capture this, so a Client has to stay at its address and must not be
  // copied or moved while it is in use.
  explicit Client(platform::core::Runtime& rt) : nc(rt) {
    status = nc.subscribe(NetStatusEvent::NET_STATUS, [this](platform::core::Event& e) {
      auto* s = e.as<NetStatusEvent>();
      if (s) codes.push_back(s->code());
      else ADD_FAILURE() << "a status event that is no NetStatusEvent";
    });
    nc.client["onEcho"] = [this](const std::vector<Value>& a) { echoes.push_back(a.empty() ? "" : a[0].toText()); };
    nc.client["onShout"] = [this](const std::vector<Value>& a) { shouts.push_back(a.empty() ? "" : a[0].toText()); };
  }
  // Searches the whole history instead of the last code, because one attempt can report several,
  // such as Rejected and then Closed.
  bool saw(const std::string& code) const {
    for (const auto& c : codes) {
      if (c == code) return true;
    }
    return false;
  }
  NetConnection nc;
  platform::core::Subscription status;
  std::vector<std::string> codes, echoes, shouts;
};

class HouseServiceHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both prefixes fit "echo/room7". This one is given the remainder "7" as rest and uses it as
    // the room name.
    host.add("echo/room", [this](const std::string& app, const std::string& rest) -> std::unique_ptr<Service> {
      // Noted before the check below, so made lists the factory calls, including those that yield
      // no service.
      made.push_back(app);
      // Only a remainder of digits names a room. Returning null means there is no such
      // application, and the client is rejected.
      if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return nullptr;
      return std::make_unique<EchoService>(rest);
    });
    host.add("echo/", [this](const std::string& app, const std::string&) -> std::unique_ptr<Service> {
      made.push_back("plain " + app);
      return std::make_unique<EchoService>("lobby");
    });
    // Port 0 lets the system pick a free port, so the test can't collide with a running server.
    // The port actually given goes into base.
    auto port = host.listen("127.0.0.1", 0);
    ASSERT_TRUE(port.ok()) << port.error().describe();
    base = "rtmp://127.0.0.1:" + std::to_string(*port) + "/";
  }
  // The cast is unchecked and holds only because both factories above make nothing but
  // EchoService. For a path without a service the result is null.
  EchoService* service(const std::string& app) { return static_cast<EchoService*>(host.find(app)); }

  // Declared before the host, which is built on its runtime, and therefore destroyed after it.
  testsupport::ManualLoop loop;
  ServiceHost host{loop.runtime};
  std::string base;
  std::vector<std::string> made;
};

TEST_F(HouseServiceHost, ACallIsAnsweredAndPushedBack) {
  Client c(loop.runtime);
  c.nc.connect(base + "echo/room7", Value("ann"));
  // Client and host run on the same loop, so neither gets any further unless the test pumps it.
  ASSERT_TRUE(loop.pumpUntil([&] { return !c.codes.empty(); }));
  ASSERT_EQ(c.codes.front(), "NetConnection.Connect.Success");

  std::vector<std::string> results;
  c.nc.call("echo", Responder{[&](const Value& r) { results.push_back(r.toText()); }, nullptr}, Value("hello"));
  // The result and the push are separate messages, so the wait covers both.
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
  // Sent behind the unknown call on the same connection. Results already holds "hello", so "again"
  // makes two; had the unknown call been answered first, "unexpected" would be the second entry
  // and the check below would fail.
  c.nc.call("echo", Responder{[&](const Value& r) { results.push_back(r.toText()); }, nullptr}, Value("again"));
  ASSERT_TRUE(loop.pumpUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results.back(), "again");

  c.nc.close();
  // The service learns of the close only while the loop runs. Using s after its last client has
  // gone relies on the host keeping the service.
  ASSERT_TRUE(loop.pumpUntil([&] { return s->clients() == 0; }));
  EXPECT_EQ(s->leftCount, 1);
  EXPECT_EQ(host.find("echo/room7"), s) << "the application outlives its clients";
}

TEST_F(HouseServiceHost, PushesToEveryClientOfOneApplicationOnly) {
  Client a(loop.runtime), b(loop.runtime), other(loop.runtime);
  a.nc.connect(base + "echo/room1");
  b.nc.connect(base + "echo/room1");
  other.nc.connect(base + "echo/room2");
  // All three have to be connected before the shout, or a late client would miss it and the test
  // would wait in vain.
  ASSERT_TRUE(loop.pumpUntil([&] { return a.saw("NetConnection.Connect.Success") && b.saw("NetConnection.Connect.Success") &&
                                          other.saw("NetConnection.Connect.Success"); }));
  EXPECT_EQ(made.size(), 2u) << "one service per application path";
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
  // Three different ways to be turned away: no prefix fits, the factory returns null because "X"
  // is no digit, and the service is made but its accept refuses the client.
  const Case cases[] = {{"Nowhere/else", Value()}, {"echo/roomX", Value()}, {"echo/room3", Value("intruder")}};
  for (const Case& k : cases) {
    Client c(loop.runtime);
    c.nc.connect(base + k.app, k.arg);
    // Waits for the end of the attempt, not for the rejection, so that a Success reported on the
    // way would be in the history by then.
    ASSERT_TRUE(loop.pumpUntil([&] { return c.saw("NetConnection.Connect.Closed") || c.saw("NetConnection.Connect.Failed"); }))
        << k.app;
    EXPECT_TRUE(c.saw("NetConnection.Connect.Rejected")) << k.app;
    EXPECT_FALSE(c.saw("NetConnection.Connect.Success")) << k.app;
  }
  EXPECT_EQ(host.find("echo/roomX"), nullptr);
  ASSERT_NE(service("echo/room3"), nullptr) << "the service was made; only the client was turned away";
  EXPECT_EQ(service("echo/room3")->clients(), 0u);
}

TEST(HouseMedia, TheMediaServerNameReachesTheHostsApplications) {
  testsupport::ManualLoop loop;
  HouseOptions o;
  o.httpPort = 0;
  o.rtmpPort = 0;
  House house(loop.runtime, o);
  house.services().add("echo/", [](const std::string&, const std::string&) { return std::make_unique<EchoService>(""); });
  ASSERT_TRUE(house.start().ok());
  // The client below connects by the media server's name, and these entries lead that name to the
  // ports this house was given. The settings are shared by the whole process.
  for (const std::string& m : house.connectTo()) platform::core::Settings::instance().add("connect-to", m);

  Client c(loop.runtime);
  c.nc.connect("rtmp://" + house.directory().site.mediaServer + "/echo/");
  const bool done = loop.pumpUntil([&] { return !c.codes.empty(); });
  // Cleared before the assertion, because a failed ASSERT_TRUE leaves the test at once and the
  // entries would then affect later tests.
  platform::core::Settings::instance().clear("connect-to");
  ASSERT_TRUE(done);
  EXPECT_EQ(c.codes.front(), "NetConnection.Connect.Success");
}

// A table's game service, spoken to as a client would: every request goes as "serverHandlerAMF"
// and every answer comes back as "dadadaamf" with its action inside.
class HouseGame : public ::testing::Test {
 protected:
  // One user at the table. It keeps the actions heard in order and sends its sid with each
  // request.
  struct Player {
    explicit Player(platform::core::Runtime& rt) : c(rt) {
      c.nc.client["dadadaamf"] = [this](const std::vector<Value>& a) {
        if (a.empty()) return Value();
        const std::string action = a[0].get("action").toText();
        // An error is kept together with its message, as in "errMsg NO_PRIVILEGE", so a test can
        // compare the reason too.
        heard.push_back(action == "errMsg" ? "errMsg " + a[0].get("Msg").toText() : action);
        return Value();
      };
    }
    bool heardOf(const std::string& what) const {
      return std::find(heard.begin(), heard.end(), what) != heard.end();
    }
    Client c;
    std::vector<std::string> heard;
    std::string sid;
  };

  void SetUp() override {
    HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    house_ = std::make_unique<House>(loop.runtime, o);
    ASSERT_TRUE(house_->start().ok());
  }
  std::string tableUrl() const {
    return "rtmp://127.0.0.1:" + std::to_string(house_->rtmpPort()) + "/" + game::GameService::PATH + "1";
  }
  // A connection to table 1 that has logged in with the account's session.
  std::unique_ptr<Player> seated(const std::string& account, const std::string& password) {
    // Held by pointer because the player's callback captures its address, which must stay the same
    // when the player is handed to the test.
    auto p = std::make_unique<Player>(loop.runtime);
    p->sid = house_->accounts().login(account, "vip", password).value_or("");
    p->c.nc.connect(tableUrl());
    // A fatal assertion can't be used in a function that returns a value, so a failure is noted
    // here and the test goes on.
    EXPECT_TRUE(loop.pumpUntil([&] { return p->c.saw("NetConnection.Connect.Success"); })) << account;
    ask(*p, "login");
    EXPECT_TRUE(loop.pumpUntil([&] { return p->heardOf("onLogin"); })) << account;
    return p;
  }
  void ask(Player& p, const std::string& action) {
    // No responder is given, since the answer arrives as a separate "dadadaamf" call.
    p.c.nc.call("serverHandlerAMF", nullptr, Value::object({{"action", action}, {"sid", p.sid}}));
  }
  // What the player heard after the action, up to the answer of a table list asked for behind it.
  std::vector<std::string> answerTo(Player& p, const std::string& action) {
    p.heard.clear();
    ask(p, action);
    // Some actions have no answer, and silence can't be waited for. The answer to this second
    // request marks the point by which the first would have been answered.
    ask(p, "tableList");
    EXPECT_TRUE(loop.pumpUntil([&] { return p.heardOf("onTableList"); })) << action;
    std::vector<std::string> heard;
    for (const std::string& h : p.heard) {
      if (h == "onTableList") break;
      // These two are left out so that one arriving in between does not change the comparison.
      if (h != "chk" && h != "onUpdate") heard.push_back(h);
    }
    return heard;
  }

  testsupport::ManualLoop loop;
  std::unique_ptr<House> house_;
};

TEST_F(HouseGame, ActionsAreServedByNameAndTheTablesCommandsByRole) {
  auto seat = seated("player1", "pass1111");
  auto master = seated("master1", "pass3333");
  struct Case {
    Player* who;
    std::string action;
    std::vector<std::string> heard;
  };
  // The master's CleanRoadmap is carried out in silence, so its empty list looks just like that of
  // the unknown action. The counts below tell that both requests arrived.
  const Case cases[] = {
      // An action the table does not know goes unanswered, and the connection stays.
      {seat.get(), "noSuchAction", {}},
      // The table's commands are a master's or a host's only.
      {seat.get(), "CleanRoadmap", {"errMsg NO_PRIVILEGE"}},
      {master.get(), "CleanRoadmap", {}},
      {seat.get(), "userInfo", {"onUserInfo"}},
  };
  for (const Case& k : cases) EXPECT_EQ(answerTo(*k.who, k.action), k.heard) << k.action;
  auto& service = *house_->gameService(1);
  // Two requests, the player's refused one and the master's, so a command is counted whether or
  // not the role allows it.
  EXPECT_EQ(service.received("CleanRoadmap"), 2u);
  EXPECT_EQ(service.received("noSuchAction"), 1u);
  EXPECT_FALSE(seat->c.saw("NetConnection.Connect.Closed"));

  // A request from a connection that never logged in ends it, after telling it why.
  Player stranger(loop.runtime);
  // The sid belongs to a live session, yet it does not stand in for a login on this connection.
  stranger.sid = seat->sid;
  stranger.c.nc.connect(tableUrl());
  ASSERT_TRUE(loop.pumpUntil([&] { return stranger.c.saw("NetConnection.Connect.Success"); }));
  ask(stranger, "userInfo");
  // Waiting for the close ensures that the list compared next is complete.
  ASSERT_TRUE(loop.pumpUntil([&] { return stranger.c.saw("NetConnection.Connect.Closed"); }));
  EXPECT_EQ(stranger.heard, (std::vector<std::string>{"errMsg SID_IS_NOT_EXIST"}));
}

}  // namespace
}  // namespace house
