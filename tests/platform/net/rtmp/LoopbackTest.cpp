// Our NetConnection against our server core over real loopback sockets, on a manual clock:
// pumpUntil waits only for the peer's bytes, so no program time-out can fire by itself.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Settings.h"
#include "platform/net/rtmp/NetConnection.h"
#include "platform/net/rtmp/RtmpServer.h"
#include "platform/net/rtmp/Socket.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"

using namespace platform::net::rtmp;
using platform::core::Value;

namespace {

// Keeps the NET_STATUS events in the order they arrive. codes and infos grow together, so infos[0]
// belongs to codes[0] until a test clears codes alone. The listener holds a pointer to this log,
// so the log must stay in place while events can still reach it.
struct StatusLog {
  std::vector<std::string> codes;
  std::vector<Value> infos;
  bool insideCall = false;  // set by the test around its own calls into the connection
  // Once set it stays set, so one check covers every bracketed call made before it.
  bool sawSynchronous = false;
  void attach(platform::core::EventDispatcher& d) {
    d.on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [this](NetStatusEvent& e) {
      codes.push_back(e.code());
      infos.push_back(e.info);
      if (insideCall) sawSynchronous = true;
    });
  }
  bool has(const std::string& code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

// The parameter is the object encoding, 3 or 0, that the client asks for. The server's callbacks
// write into the fixture's fields while the loop is pumped, so a test pumps first and then reads
// them.
class RtmpLoopback : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    server = std::make_unique<RtmpServer>(loop.runtime);
    // Port 0 lets the system pick a free port; the number it chose goes into url.
    auto port = server->listen("127.0.0.1", 0);
    ASSERT_TRUE(port.ok()) << port.error().describe();
    url = "rtmp://127.0.0.1:" + std::to_string(port.value()) + "/BacPlayerVip/g25";
    server->onConnect = [this](ServerSession& s, const std::string& app, const std::vector<Value>& args) {
      apps.push_back(app);
      connectArgs = args;
      // A plain pointer that the fixture does not own. Each new connect overwrites it and a close
      // does not clear it, so use it only while that session is open.
      session = &s;
      return accept;
    };
    server->onClose = [this](ServerSession&) { ++serverCloses; };
  }

  // Encoding and listener are set before connect(), so the first event is already recorded. A
  // second use replaces nc and destroys the earlier client, but status goes on collecting: clear
  // codes before waiting again for a code that was already seen.
  NetConnection& connect(std::vector<Value> args = {}) {
    nc = std::make_unique<NetConnection>(loop.runtime);
    nc->setObjectEncoding(GetParam());
    status.attach(*nc);
    status.insideCall = true;
    nc->connect(url, std::move(args));
    status.insideCall = false;
    return *nc;
  }

  // Searches the whole history, not just new events, so a code recorded earlier satisfies it at
  // once.
  bool waitFor(const std::string& code) {
    return loop.pumpUntil([&] { return status.has(code); });
  }

  // Declared first and so destroyed last: the server and the connection below were both built on
  // its runtime.
  testsupport::ManualLoop loop;
  std::unique_ptr<RtmpServer> server;
  std::unique_ptr<NetConnection> nc;
  std::string url;
  bool accept = true;
  std::vector<std::string> apps;
  std::vector<Value> connectArgs;
  ServerSession* session = nullptr;
  int serverCloses = 0;
  StatusLog status;
};

}  // namespace

TEST_P(RtmpLoopback, ConnectCallsBothWaysAndClose) {
  Value extra = Value::object();
  extra.set("k", "v");
  NetConnection& c = connect({Value("first"), extra});
  EXPECT_TRUE(status.codes.empty()) << "nothing is dispatched from inside connect()";
  ASSERT_TRUE(waitFor("NetConnection.Connect.Success"));
  EXPECT_FALSE(status.sawSynchronous);
  EXPECT_TRUE(c.connected());
  EXPECT_EQ(c.objectEncoding(), GetParam());
  EXPECT_EQ(status.infos[0].get("level").text(), "status");
  // The app is the whole path after host and port, both segments, without the leading slash.
  ASSERT_EQ(apps, std::vector<std::string>{"BacPlayerVip/g25"});
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->objectEncoding(), GetParam());
  EXPECT_EQ(session->connectObject().get("tcUrl").text(), url);
  ASSERT_EQ(connectArgs.size(), 2u);
  EXPECT_EQ(connectArgs[0].text(), "first");
  EXPECT_EQ(connectArgs[1].get("k").text(), "v");

  // A call with a result, one answered with an error, one without a responder.
  std::vector<std::string> seenCalls;
  std::vector<Value> seenArgs;
  server->onCall = [&](ServerSession&, const std::string& method, const std::vector<Value>& args,
                       std::function<void(Value)> reply) {
    seenCalls.push_back(method);
    // A call without arguments stores an undefined value, which keeps seenArgs in step with
    // seenCalls.
    seenArgs.push_back(args.empty() ? Value() : args[0]);
    if (method == "add") reply(Value(args.at(0).toNumber() + args.at(1).toNumber()));
  };
  Value result;
  Value fault;
  // Counts results and faults alike, so an answer through the wrong function or a second answer
  // would show in the total.
  int answers = 0;
  c.call("add", Responder{[&](const Value& v) { result = v; ++answers; }, [&](const Value& v) { fault = v; ++answers; }},
         Value(2), Value(40.5));
  Value request = Value::object();
  request.set("action", "login");
  request.set("gameType", 3001);
  request.set("sid", "abc");
  c.call("serverHandlerAMF", nullptr, request);
  // The call without a responder can't raise answers, so its arrival is seen on the server's side,
  // as the second entry of seenCalls.
  ASSERT_TRUE(loop.pumpUntil([&] { return answers == 1 && seenCalls.size() == 2; }));
  EXPECT_EQ(result.toNumber(), 42.5);
  EXPECT_TRUE(fault.isUndefined());
  EXPECT_EQ(seenCalls, (std::vector<std::string>{"add", "serverHandlerAMF"}));
  EXPECT_EQ(seenArgs[1].get("action").text(), "login");
  EXPECT_EQ(seenArgs[1].get("gameType").toNumber(), 3001);
  // AMF0 has only floating-point numbers, so the integer check makes sense for AMF3 alone.
  if (GetParam() == 3) {
    EXPECT_TRUE(seenArgs[1].get("gameType").isInteger()) << "an AMF3 object keeps its integers";
  }

  // Without an onCall handler the server answers with an error.
  server->onCall = nullptr;
  c.call("missing", Responder{nullptr, [&](const Value& v) { fault = v; ++answers; }});
  ASSERT_TRUE(loop.pumpUntil([&] { return answers == 2; }));
  EXPECT_EQ(fault.get("code").text(), "NetConnection.Call.Failed");

  // The server calls a client method; an unknown one is logged and ignored.
  std::vector<Value> dadada;
  c.client["dadadaamf"] = [&](const std::vector<Value>& args) { dadada = args; };
  testsupport::LogCapture logs;
  Value push = Value::object();
  push.set("action", "onUpdate");
  push.set("status", 5);
  // The unknown method goes first on the same connection. Once dadadaamf has arrived, noSuchMethod
  // has been handled too, and its log line can be checked without a wait of its own.
  session->call("noSuchMethod", {Value(1)});
  session->call("dadadaamf", {push});
  ASSERT_TRUE(loop.pumpUntil([&] { return !dadada.empty(); }));
  EXPECT_EQ(dadada[0].get("action").text(), "onUpdate");
  EXPECT_EQ(dadada[0].get("status").toNumber(), 5);
  EXPECT_TRUE(logs.contains("noSuchMethod"));

  // close(): the server sees the end, the client hears Closed from the loop, a call still
  // waiting for its answer is forgotten, later calls drop.
  bool heardLater = false;
  // This handler never uses its reply function, which leaves the call pending when close() comes.
  server->onCall = [&](ServerSession&, const std::string& m, const std::vector<Value>&, std::function<void(Value)>) {
    heardLater = m == "neverAnswered";
  };
  c.call("neverAnswered", Responder{[&](const Value&) { ++answers; }, [&](const Value&) { ++answers; }});
  // Makes sure the server has the call before the client closes; otherwise the test would not show
  // a call that is truly waiting for its answer.
  ASSERT_TRUE(loop.pumpUntil([&] { return heardLater; }));
  status.insideCall = true;
  c.close();
  status.insideCall = false;
  // connected() turns false within close() itself, while the Closed event comes later from the
  // loop.
  EXPECT_FALSE(c.connected());
  ASSERT_TRUE(waitFor("NetConnection.Connect.Closed"));
  EXPECT_FALSE(status.sawSynchronous);
  ASSERT_TRUE(loop.pumpUntil([&] { return serverCloses == 1; }));
  c.call("add", Responder{[&](const Value&) { ++answers; }, [&](const Value&) { ++answers; }}, Value(1), Value(2));
  loop.advance(100);
  // Still the two answers from "add" and "missing": neither the pending call nor the one made
  // after close() reached its responder.
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(status.codes, (std::vector<std::string>{"NetConnection.Connect.Success", "NetConnection.Connect.Closed"}));
}

TEST_P(RtmpLoopback, RejectedThenClosed) {
  accept = false;
  connect();
  // Closed comes after Rejected, so waiting for it means both codes are in the list.
  ASSERT_TRUE(waitFor("NetConnection.Connect.Closed"));
  EXPECT_EQ(status.codes, (std::vector<std::string>{"NetConnection.Connect.Rejected", "NetConnection.Connect.Closed"}));
  EXPECT_EQ(status.infos[0].get("level").text(), "error");
  EXPECT_FALSE(nc->connected());
}

TEST_P(RtmpLoopback, ServerSideCloseReachesTheClient) {
  connect();
  ASSERT_TRUE(waitFor("NetConnection.Connect.Success"));
  session->close();
  ASSERT_TRUE(waitFor("NetConnection.Connect.Closed"));
  EXPECT_FALSE(nc->connected());
  EXPECT_EQ(serverCloses, 1);
  // The whole server going away does the same for a second client.
  status.codes.clear();
  // With codes emptied, the waits below can't be satisfied by the first client's events.
  connect();
  ASSERT_TRUE(waitFor("NetConnection.Connect.Success"));
  status.codes.clear();
  server.reset();
  ASSERT_TRUE(waitFor("NetConnection.Connect.Closed"));
}

TEST_P(RtmpLoopback, NetworkChangeIsReportedWhileConnected) {
  connect();
  // The loop has not run since connect(), so the connection is still being set up. A report from
  // this call would appear as an extra code in the exact list below.
  NetConnection::notifyNetworkChangeAll();  // not yet connected: nothing
  ASSERT_TRUE(waitFor("NetConnection.Connect.Success"));
  NetConnection::notifyNetworkChangeAll();
  ASSERT_TRUE(waitFor("NetConnection.Connect.NetworkChange"));
  EXPECT_EQ(status.codes,
            (std::vector<std::string>{"NetConnection.Connect.Success", "NetConnection.Connect.NetworkChange"}));
  EXPECT_TRUE(nc->connected()) << "the connection itself stays";
}

TEST_P(RtmpLoopback, ListenerMayDestroyTheConnection) {
  connect();
  // The connection is destroyed in the middle of its own dispatch, by a listener that it holds
  // itself. The log's listener was added earlier, in connect().
  nc->addEventListener(NetStatusEvent::NET_STATUS, [this](platform::core::Event&) { nc.reset(); });
  ASSERT_TRUE(loop.pumpUntil([&] { return nc == nullptr; }));
  loop.advance(100);  // nothing touches the destroyed connection
  ASSERT_TRUE(loop.pumpUntil([&] { return serverCloses == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Encodings, RtmpLoopback, ::testing::Values(3, 0),
                         [](const auto& c) { return c.param == 3 ? std::string("Amf3") : std::string("Amf0"); });

TEST(RtmpConnectFailures, BadUrlsAndRefusedConnectsFailFromTheLoop) {
  testsupport::ManualLoop loop;
  // A port nobody listens on: bind one, note it, close it.
  TcpListener l;
  auto port = l.listen("127.0.0.1", 0);
  ASSERT_TRUE(port.ok());
  l.close();
  // A wrong scheme, an empty host, no scheme at all, and a well-formed address whose port was just
  // released.
  for (std::string url : {std::string("http://127.0.0.1/app"), std::string("rtmp:///app"), std::string("nonsense"),
                          "rtmp://127.0.0.1:" + std::to_string(port.value()) + "/app"}) {
    SCOPED_TRACE(url);
    NetConnection nc(loop.runtime);
    StatusLog status;
    status.attach(nc);
    nc.connect(url);
    // Even an address that could be refused on sight is not reported from inside connect().
    EXPECT_TRUE(status.codes.empty());
    ASSERT_TRUE(loop.pumpUntil([&] { return !status.codes.empty(); }));
    EXPECT_EQ(status.codes, std::vector<std::string>{"NetConnection.Connect.Failed"});
    EXPECT_EQ(status.infos[0].get("level").text(), "error");
    EXPECT_FALSE(nc.connected());
    int answers = 0;
    nc.call("x", Responder{[&](const Value&) { ++answers; }, [&](const Value&) { ++answers; }});
    loop.advance(50);
    EXPECT_EQ(answers, 0) << "calls on a connection that is not open are dropped";
  }
}

TEST(RtmpHostMapping, ConnectToSendsABuiltInAddressToTheLocalServer) {
  testsupport::ManualLoop loop;
  RtmpServer server(loop.runtime);
  auto port = server.listen("127.0.0.1", 0);
  ASSERT_TRUE(port.ok());
  std::string tcUrl;
  server.onConnect = [&](ServerSession& s, const std::string&, const std::vector<Value>&) {
    tcUrl = s.connectObject().get("tcUrl").text();
    return true;
  };
  auto& settings = platform::core::Settings::instance();
  // Names under .invalid never resolve, and the URL gives no port, so success is only possible
  // through this mapping to the local server.
  settings.add("connect-to", "media.example.invalid=127.0.0.1:" + std::to_string(port.value()));
  NetConnection nc(loop.runtime);
  StatusLog status;
  status.attach(nc);
  nc.connect("rtmp://media.example.invalid/BacPlayerVip/g12");
  // The result is kept and asserted after the setting is cleared. A failed ASSERT returns at once
  // and would leave the mapping in the shared Settings for later tests.
  const bool done = loop.pumpUntil([&] { return !status.codes.empty(); });
  settings.clear("connect-to");
  ASSERT_TRUE(done);
  EXPECT_EQ(status.codes, std::vector<std::string>{"NetConnection.Connect.Success"});
  EXPECT_EQ(tcUrl, "rtmp://media.example.invalid/BacPlayerVip/g12") << "the address stays as the program built it";
}

TEST(RtmpHostLookup, NamesResolveWithoutBlockingTheLoop) {
  testsupport::ManualLoop loop;
  RtmpServer server(loop.runtime);
  auto port = server.listen("127.0.0.1", 0);
  ASSERT_TRUE(port.ok());
  NetConnection nc(loop.runtime);
  StatusLog status;
  status.attach(nc);
  // A name instead of a numeric address, so the connection has to go through a lookup.
  nc.connect("rtmp://localhost:" + std::to_string(port.value()) + "/app");
  ASSERT_TRUE(loop.pumpUntil([&] { return !status.codes.empty(); }));
  EXPECT_EQ(status.codes, std::vector<std::string>{"NetConnection.Connect.Success"});
  // A lookup given up at once leaves nothing behind (the sanitizers watch for it).
  NetConnection other(loop.runtime);
  other.connect("rtmp://localhost:" + std::to_string(port.value()) + "/app");
  // No loop step lies between connect() and close(), so the lookup's outcome can only come in
  // afterwards; the advance below gives it time while other still exists.
  other.close();
  loop.advance(100);
}
