/*
 * Runs the client's connection object against an in-memory server, checking both directions of the
 * protocol. Outgoing requests are wrapped in an envelope with the session id, game type, game code
 * and action; incoming messages are stripped of theirs and turned into typed events. Requests get
 * through only after a connect and a success status, because the fake server drops calls until
 * then. Both the value form and the XML form are covered.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/PlayerKonnector.h"
#include "tests/game/FakeLink.h"
#include "tests/support/LogCapture.h"

namespace game {
namespace {

using gametest::FakeServer;
using platform::core::Event;
using platform::core::Value;

// The server comes first because the links made by its factory keep a reference to it and write to
// it when destroyed. Members die in reverse order, so the connection goes before the server.
struct KonnectorFixture : ::testing::Test {
  FakeServer server;
  PlayerKonnector k{server.factory()};
  std::vector<PlayerKonnectorEvent> events;
  std::vector<platform::core::Subscription> subs;

  // Call this before open() when the connect status should be recorded too: the tests rely on it
  // being events[0] and look for their own message at events[1].
  void hearAll() {
    for (const char* t : {PlayerKonnectorEvent::NET_STATUS, PlayerKonnectorEvent::ON_UPDATE, PlayerKonnectorEvent::ON_LOGIN,
                          PlayerKonnectorEvent::ON_SELECT_TABLE, PlayerKonnectorEvent::ON_TABLE_INFO,
                          PlayerKonnectorEvent::ON_CHK})
      subs.push_back(k.subscribe(t, [this](Event& e) { events.push_back(static_cast<PlayerKonnectorEvent&>(e)); }));
  }
  // The session id must be set before connect, which throws without one. The success status then
  // makes the fake server accept calls.
  void open(int table = 25) {
    k.sid = "S1";
    k.gameType = 3001;
    k.gameCode = table;
    k.connect("rtmp://media/BacPlayerVip/g25");
    server.status("NetConnection.Connect.Success");
  }
};

TEST_F(KonnectorFixture, RequestEnvelope) {
  open();
  k.callRemoteMethodAmf("tableList", Value::object());
  Value p = Value::object({{"b1", 100}, {"action", "forged"}, {"sid", "forged"}});
  k.callRemoteMethodAmf("bet", p);
  ASSERT_EQ(server.sent.size(), 2u);
  EXPECT_EQ(server.sent[0].method, "serverHandlerAMF");
  // Comparing the whole object also proves that no further key slips into a request without
  // parameters.
  EXPECT_EQ(server.sent[0].arg, Value::object({{"gameType", 3001}, {"gameCode", 25}, {"action", "tableList"}, {"sid", "S1"}}));
  EXPECT_EQ(server.sent[1].arg.get("action").toText(), "bet");  // the envelope wins over parameters
  EXPECT_EQ(server.sent[1].arg.get("sid").toText(), "S1");
  EXPECT_FALSE(server.sent[1].arg.has("gameID"));

  // The session id is taken at connect; without a game code no key is sent.
  k.sid = "S2";
  k.gameCode = 0;
  k.callRemoteMethodAmf("chk", Value::object());
  EXPECT_EQ(server.sent[2].arg.get("sid").toText(), "S1");
  EXPECT_FALSE(server.sent[2].arg.has("gameCode"));
  // No second success status is delivered: the fake server still counts as open from the first
  // one, so the next request is recorded at once.
  k.connect("rtmp://media/BacPlayerVip/g25");
  k.callRemoteMethodAmf("chk", Value::object());
  EXPECT_EQ(server.sent[3].arg.get("sid").toText(), "S2");
  EXPECT_EQ(server.connects.size(), 2u);
}

TEST_F(KonnectorFixture, SessionIdRules) {
  // A second connection on the same server; the fixture's own one stays unconnected, so what is
  // recorded belongs to this one.
  PlayerKonnector fresh(server.factory());
  fresh.close();  // nothing to close: harmless
  EXPECT_EQ(server.closes, 0);
  try {
    fresh.connect("rtmp://x/y");
    // Reached only if connect did not throw; without it a missing exception would pass unnoticed.
    FAIL() << "connected without a session id";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Server can not connect without sid.");
  }
  // The check comes before the link is used, so the server never sees an attempt.
  EXPECT_TRUE(server.connects.empty());
  fresh.sid = "";  // the empty text counts as set
  fresh.connect("rtmp://x/y");
  server.status("NetConnection.Connect.Success");
  fresh.callRemoteMethodAmf("login", Value::object());
  EXPECT_EQ(server.sent.at(0).arg.get("sid"), Value(""));
}

TEST_F(KonnectorFixture, ServerMessagesLoseTheirEnvelope) {
  hearAll();
  open();
  Value m = Value::object({{"action", "onUpdate"}, {"sid", "x"}, {"gameType", 1}, {"gameCode", 2}, {"let", "l"},
                           {"gameID", 3}, {"GameCode", "kept"}, {"status", "betting"}});
  server.raw("dadadaamf", {m});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type(), PlayerKonnectorEvent::ON_UPDATE);
  // Envelope keys are matched by exact case: gameCode is removed while GameCode stays as data.
  EXPECT_EQ(events[1].data, Value::object({{"GameCode", "kept"}, {"status", "betting"}}));
}

TEST_F(KonnectorFixture, ActionTable) {
  struct Case {
    const char* action;
    const char* type;
  } cases[] = {
      {"onLogin", "ON_LOGIN"},         {"onUserInfo", "ON_USER_INFO"},
      {"onTableList", "ON_TABLE_LIST"}, {"onSelectTable", "ON_SELECT_TABLE"},
      {"onTableInfo", "ON_TABLE_INFO"}, {"onUpdate", "ON_UPDATE"},
      {"onVideoLink", "ON_VIDEO_LINK"}, {"onBet", "ON_BET"},
      {"onUpdateMarquee", "ON_UPDATE_MARQUEE"}, {"onBetJP", "ON_BET_JP"},
      {"onWinJP", "ON_WIN_JP"},        {"onJPForm", "ON_JP_FORM"},
      {"onPoolInfo", "ON_POOL_INFO"},  {"onRestoreChips", "ON_RESTORE_CHIPS"},
      {"onVtableUpdate", "ON_GAME_V_TABLELIST"}, {"onSetChip", "ON_SETCHIP"},
      {"pushMidata", "ON_PUSH_MIDATA"}, {"errMsg", "ON_ERR_MSG"},
      {"upSingle", "ON_UPDATE_SINGLE_STATUS"}, {"chk", "ON_CHK"},
      {"onHiting", "ON_HITING"},       {"onupdate", nullptr},
      {"onExitTable", nullptr},        {"", nullptr},
  };
  for (const Case& c : cases) {
    // The lookup is static and needs no connection. It is case sensitive, so "onupdate" finds
    // nothing although "onUpdate" does.
    const char* got = PlayerKonnector::eventTypeOf(c.action);
    if (!c.type) EXPECT_EQ(got, nullptr) << c.action;
    else EXPECT_STREQ(got, c.type) << c.action;
  }
}

TEST_F(KonnectorFixture, UnknownActionsAndOddMessagesAreDropped) {
  hearAll();
  open();
  testsupport::LogCapture log;
  server.message("onNothing");
  server.raw("dadadaamf", {Value::null()});
  server.raw("dadadaamf", {Value("not a map")});
  // A known action under an unknown method must be dropped as well; otherwise there would be a
  // third event.
  server.raw("someOtherMethod", {Value::object({{"action", "chk"}})});
  // A good message at the end shows that the odd ones before it did not stop delivery.
  server.message("chk");
  ASSERT_EQ(events.size(), 2u);  // the status and the last "chk"
  EXPECT_EQ(events[1].type(), PlayerKonnectorEvent::ON_CHK);
  EXPECT_TRUE(log.contains("Unhandled server action: onNothing"));
  // The fake server puts this session id into each message it builds, so logging the whole unknown
  // message would show up here.
  EXPECT_FALSE(log.contains("secret-sid"));
}

TEST_F(KonnectorFixture, XmlForm) {
  hearAll();
  open();
  // The method "dadada" carries XML text where "dadadaamf" carries values. Attributes stay text,
  // so countDown arrives as "9" and not as a number.
  server.raw("dadada", {Value("<beans><bean id=\"bacContext\"><property name=\"action\" value=\"onUpdate\"/>"
                              "<property name=\"sid\" value=\"x\"/><property name=\"countDown\" value=\"9\"/></bean></beans>")});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].data, Value::object({{"countDown", "9"}}));
  server.raw("dadada", {Value("<<not xml")});
  // Text that cannot be parsed is dropped without an event or an exception.
  EXPECT_EQ(events.size(), 2u);

  k.callRemoteMethod("tableList", Value::object());
  ASSERT_EQ(server.sent.back().method, "serverHandler");
  const std::string xml = server.sent.back().arg.toText();
  EXPECT_NE(xml.find("<bean id=\"bacContext\">"), std::string::npos) << xml;
  // The properties are matched as one string, which fixes their order and spacing. Using find
  // leaves the text around them open.
  EXPECT_NE(xml.find("<property name=\"let\" value=\"bacUserSocklet\"/><property name=\"sid\" value=\"S1\"/>"
                     "<property name=\"action\" value=\"tableList\"/><property name=\"gameType\" value=\"3001\"/>"),
            std::string::npos)
      << xml;
}

}  // namespace
}  // namespace game
