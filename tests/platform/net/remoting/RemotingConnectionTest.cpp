/*
 * Runs RemotingConnection against an HTTP server on loopback and checks which callback hears each
 * kind of answer or failure. The fixture's routes produce the answers, and its call helper turns
 * the result and fault callbacks into counters in an Outcome. A test starts calls, pumps the loop
 * until a counter or status changes, and then compares exact counts. What the gateway handler saw
 * is shared with the test under a mutex. The later tests cover lifetimes: closing with a call in
 * flight, destroying the connection from its own callback, and calling after the HttpClient is
 * gone.
 */
#include "platform/net/remoting/RemotingConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/net/remoting/Envelope.h"
#include "tests/support/Harness.h"
#include "tests/support/HttpServer.h"
#include "tests/support/LogCapture.h"

namespace platform::net::remoting {
namespace {

using core::Value;

// The target decides who hears the answer: "/1/onResult" goes to the result callback of the call
// that sent response URI "/1", and "/1/onStatus" to its fault callback.
std::string answerBytes(const std::string& target, const Value& v) {
  Envelope e;
  e.bodies.push_back(Body{target, "null", v});
  amf::Bytes b = encodeEnvelope(e);
  return std::string(b.begin(), b.end());
}

// A gateway on loopback. "/gateway" answers every call with {event: true, method, args};
// the other paths answer wrongly in one way each.
class RemotingTest : public ::testing::Test {
 protected:
  RemotingTest() {
    auto& s = server.server();
    s.Post("/gateway", [this](const httplib::Request& req, httplib::Response& res) {
      auto e = decodeEnvelope(amf::Bytes(req.body.begin(), req.body.end()));
      // Exactly one body is accepted per request, so two calls packed into one envelope would get
      // a 400 and fail the round-trip test.
      if (!e.ok() || e->bodies.size() != 1) {
        res.status = 400;
        return;
      }
      const Body& call = e->bodies[0];
      {
        // Handlers run on the server's threads and two calls can be served at once, so both fields
        // are written under the lock the test takes before reading them.
        std::lock_guard<std::mutex> lock(seen);
        contentType = req.get_header_value("Content-Type");
        responseUris.push_back(call.responseUri);
      }
      Value result = Value::object({{"event", true}, {"method", call.targetUri}, {"args", call.value}});
      // Echoes the caller's own response URI: a call sent with "/2" is answered at "/2/onResult",
      // so overlapping calls can be matched in whatever order they finish.
      res.set_content(answerBytes(call.responseUri + "/onResult", result), "application/x-amf");
    });
    s.Post("/fault", [](const httplib::Request&, httplib::Response& res) {
      // The fixed "/1" matches the first call made on a connection, so a test using this route
      // needs a fresh connection and a single call.
      res.set_content(answerBytes("/1/onStatus", Value::object({{"code", "Server.Failed"}, {"description", "no"}})),
                      "application/x-amf");
    });
    s.Post("/garbage", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>", "text/html"); });
    s.Post("/other-call", [](const httplib::Request&, httplib::Response& res) {
      // A fresh connection numbers its first call 1, so "/9" matches nothing outstanding.
      res.set_content(answerBytes("/9/onResult", Value(true)), "application/x-amf");
    });
    s.Post("/error", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the answer back until a test opens the gate, which keeps the call pending for the
      // time-out and close tests.
      server.gate().wait();
      res.set_content(answerBytes("/1/onResult", Value(true)), "application/x-amf");
    });
    server.start();
  }

  struct Outcome {
    int results = 0;
    int faults = 0;
    Value value;
    // Turns true on either callback. Tests still compare the counters with exact values
    // afterwards, so a callback that runs twice is noticed.
    bool done() const { return results + faults > 0; }
  };

  // Both callbacks write through a reference to out, so the Outcome has to outlive the call. The
  // long default limit leaves ending by the clock to the case that passes 300.
  void call(RemotingConnection& c, const std::string& method, std::vector<Value> args, Outcome& out,
            int timeoutMs = 30000) {
    c.call(
        method, std::move(args),
        [&out](const Value& v) {
          ++out.results;
          out.value = v;
        },
        [&out](const Value& v) {
          ++out.faults;
          out.value = v;
        },
        timeoutMs);
  }

  // Declaration order matters: client is built from loop.runtime, so loop must come before it, and
  // reverse destruction takes the client down first.
  testsupport::HttpServer server;
  testsupport::ManualLoop loop;
  http::HttpClient client{loop.runtime};
  std::mutex seen;
  std::string contentType;
  std::vector<std::string> responseUris;
};

TEST_F(RemotingTest, CallRoundTripsThroughTheGateway) {
  RemotingConnection c(client);
  c.connect(server.url("/gateway"));
  Outcome first, second;
  call(c, "Member.getLoginCode", {}, first);
  call(c, "Member.getServerIP", {Value("2"), Value("")}, second);
  // Checked before any pumping: both calls are outstanding, and neither has finished from inside
  // call().
  EXPECT_EQ(c.pending(), 2u);
  ASSERT_TRUE(loop.pumpUntil([&] { return first.done() && second.done(); }));

  EXPECT_EQ(first.results, 1);
  EXPECT_TRUE(first.value.get("event").toBoolean());
  EXPECT_EQ(first.value.get("method"), Value("Member.getLoginCode"));
  EXPECT_EQ(first.value.get("args"), Value::array());
  EXPECT_EQ(second.results, 1);
  EXPECT_EQ(second.value.get("method"), Value("Member.getServerIP"));
  EXPECT_EQ(second.value.get("args"), Value::array({Value("2"), Value("")}));
  EXPECT_EQ(c.pending(), 0u);

  std::lock_guard<std::mutex> lock(seen);
  EXPECT_EQ(contentType, "application/x-amf");
  // The two requests may reach the server in either order, so the URIs are sorted before
  // comparing.
  std::sort(responseUris.begin(), responseUris.end());
  EXPECT_EQ(responseUris, (std::vector<std::string>{"/1", "/2"}));
}

TEST_F(RemotingTest, StatusAnswerReachesOnFaultAsSent) {
  RemotingConnection c(client);
  c.connect(server.url("/fault"));
  int statuses = 0;
  c.setOnStatus([&](const Value&) { ++statuses; });  // the gateway's fault is not the connection's
  Outcome out;
  call(c, "Member.loginCheck", {Value("sid")}, out);
  ASSERT_TRUE(loop.pumpUntil([&] { return out.done(); }));
  EXPECT_EQ(statuses, 0);
  EXPECT_EQ(out.results, 0);
  EXPECT_EQ(out.faults, 1);
  EXPECT_EQ(out.value.get("code"), Value("Server.Failed"));
}

// Trouble on the way is the connection's status: the listener hears it and the call does not;
// with no listener, the call's onFault gets the same object.
TEST_F(RemotingTest, FailuresOnOurSideAreTheConnectionsStatus) {
  int closedPort;
  {
    // Borrows a port from a server that is gone at the end of this scope, which leaves a number
    // that should refuse connections.
    testsupport::HttpServer gone;
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    std::string url;
    int timeoutMs;
    const char* code;
  } cases[] = {
      {"answer that is not an envelope", server.url("/garbage"), 30000, CALL_BAD_VERSION},
      {"answer for another call", server.url("/other-call"), 30000, CALL_FAILED},
      {"HTTP error", server.url("/error"), 30000, CALL_FAILED},
      {"refused connection", "http://127.0.0.1:" + std::to_string(closedPort) + "/gateway", 30000, CALL_FAILED},
      {"no gateway URL", "", 30000, CALL_FAILED},
      {"time-out", server.url("/slow"), 300, CALL_FAILED},
  };
  for (const Case& c : cases) {
    for (bool listening : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (listening ? ", status listener" : ", no listener"));
      RemotingConnection conn(client);
      conn.connect(c.url);
      std::vector<Value> statuses;
      if (listening) conn.setOnStatus([&](const Value& info) { statuses.push_back(info); });
      Outcome out;
      call(conn, "Member.getLoginCode", {}, out, c.timeoutMs);
      // Waits for either outlet, so a failure reported to the wrong one shows up in the counts
      // below and not as a stalled pump.
      ASSERT_TRUE(loop.pumpUntil([&] { return out.done() || !statuses.empty(); }));
      // One extra frame gives a second, unwanted report the chance to arrive before the exact
      // counts are checked.
      loop.runtime.runFrame();
      EXPECT_EQ(out.results, 0);
      EXPECT_EQ(out.faults, listening ? 0 : 1);
      ASSERT_EQ(statuses.size(), listening ? 1u : 0u);
      const Value info = listening ? statuses[0] : out.value;
      EXPECT_EQ(info.get("code"), Value(c.code));
      EXPECT_EQ(info.get("level"), Value("error"));
      EXPECT_FALSE(info.get("description").toText().empty());
    }
  }
}

TEST_F(RemotingTest, CloseCancelsPendingCalls) {
  RemotingConnection c(client);
  c.connect(server.url("/slow"));
  Outcome out;
  call(c, "Member.getLoginCode", {}, out);
  // A waiting handler proves the request has reached the server, so close() meets a call truly in
  // flight and not one still to be sent.
  ASSERT_TRUE(loop.pumpUntil([&] { return server.gate().waiting.load() > 0; }));
  c.close();
  EXPECT_EQ(c.pending(), 0u);
  // Closing has to withdraw the request from the shared HttpClient too, not just forget the
  // callbacks.
  EXPECT_EQ(client.pending(), 0u);
  // Lets the held handler finish. Its late answer must not reach the cancelled call, which the
  // last check confirms after a later call has completed.
  server.gate().open();

  // The connection stays usable, and the cancelled call stays silent.
  Outcome later;
  c.connect(server.url("/gateway"));
  call(c, "Member.getLoginCode", {}, later);
  ASSERT_TRUE(loop.pumpUntil([&] { return later.done(); }));
  EXPECT_EQ(later.results, 1);
  EXPECT_FALSE(out.done());
}

TEST_F(RemotingTest, CallbackMayDestroyTheConnection) {
  auto c = std::make_unique<RemotingConnection>(client);
  c->connect(server.url("/gateway"));
  int results = 0;
  c->call("Member.getLoginCode", {}, [&](const Value&) {
    ++results;
    // Destroys the connection while it is running this callback, so after invoking a callback the
    // connection must not touch its own members.
    c.reset();
  }, [](const Value&) {});
  ASSERT_TRUE(loop.pumpUntil([&] { return c == nullptr; }));
  EXPECT_EQ(results, 1);
}

TEST_F(RemotingTest, ConnectionOutlivingItsClientDropsCalls) {
  auto own = std::make_unique<http::HttpClient>(loop.runtime);
  RemotingConnection c(*own);
  c.connect(server.url("/gateway"));
  // The client goes before the call is made. The call is then dropped with neither callback run,
  // and the log line naming the method is the one trace of it.
  own.reset();
  testsupport::LogCapture log;
  Outcome out;
  call(c, "Member.getLoginCode", {}, out);
  loop.runtime.runFrame();
  EXPECT_FALSE(out.done());
  EXPECT_TRUE(log.contains("Member.getLoginCode"));
  EXPECT_EQ(c.pending(), 0u);
  // Closing must also work when the client no longer exists.
  c.close();
}

}  // namespace
}  // namespace platform::net::remoting
