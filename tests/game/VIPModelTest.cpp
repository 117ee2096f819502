/*
 * Tests BacVIPModel, the layer between a table's view and the game session, with the Kel facade
 * supplying address, language and session id and a FakeServer playing the server. Events from the
 * session pass through the model, which caches their values for the view and adds an event of its
 * own when the table must close. setConnectStatus() has to come before connect(), since it picks
 * the seat and the table. Other tests feed AMF0 bytes through the real decoder and cover teardown
 * from inside an event.
 */
#include <gtest/gtest.h>

#include "framework/kel/Kel.h"
#include "game/VIPModel.h"
#include "platform/core/Settings.h"
#include "platform/net/amf/Amf.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/game/FakeLink.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LogCapture.h"

namespace game {
namespace {

using framework::Kel;
using gametest::FakeServer;
using platform::core::Event;
using platform::core::Value;
using Strings = std::vector<std::string>;

// The session's event names plus qdcloseGame, which the model raises itself. ON_JP_FORM and
// ON_UPDATE_SINGLE_STATUS are not listed, so the recorder would not show them.
const Strings kModelTypes = {"qdcloseGame", "NET_STATUS", "USER_INFO", "BET_LIMIT", "BET_INFO_COMMITTED",
                             "STATUS_CHANGED", "ROUND_INFO", "VIDEO_IP", "BET_INFO", "FINAL_BET", "IDLE3", "IDLE5",
                             "IDLE_PAUSE", "ON_SETCHIP", "MARQUEE", "ON_POOL_INFO", "ON_GAME_V_TABLELIST",
                             "ON_PUSH_MIDATA", "ON_CHG_DEALER", "ON_CHG_ROADMAP", "ON_FLY_POKER_MAX", "ON_ERR_MSG",
                             "ON_CHK", "ON_BET_JP", "ON_WIN_JP", "ON_HITING"};

// The first value reaches the server as the login mode and the second as the limit id.
const EnterRole kSeat{std::string("downSeat"), std::string("3"), std::string("Seat")};

class ModelFixture : public kelfakes::KelFixture {
 protected:
  // The facade values and the link factory must be in place before a test calls connect(), which
  // reads them. Otherwise the model would have no address or would not reach the fake server.
  void SetUp() override {
    KelFixture::SetUp();
    initFacade();
    Kel::setSID("SID-1");
    Kel::setLineType("LT");
    Kel::setFmsIp("media.example");
    model.setLinkFactory(server.factory());
  }
  // Settings is one instance for the whole process. A debug key left behind would switch on the
  // debug route in a later test that expects the table to close.
  void TearDown() override {
    platform::core::Settings::instance().clear("debug-table");
    platform::core::Settings::instance().clear("debug-table-address");
    platform::core::Settings::instance().clear("debug-table-sid");
    KelFixture::TearDown();
  }
  // Brings the table to the state after login. The credit of 50 is below the minimum of 100 on
  // purpose, so the first betting start also raises FINAL_BET.
  void open(const std::string& table = "25") {
    model.setConnectStatus(kSeat, "3001", table);
    model.connect();
    server.status("NetConnection.Connect.Success");
    server.message("onLogin");
    server.message("onUserInfo", Value::object({{"credit", 50}, {"min", 100}, {"max", 1000}, {"chipList", "5,10"}}));
    server.message("onTableList", Value::object({{"vip", "3"}, {"min", 100}, {"max", 1000}, {"ouMax", 500}}));
    server.message("onVideoLink", Value::object({{"ip0", "v0"}, {"ip1", "v1"}, {"ip2", "v2"}}));
  }
  void update(Value u) { server.message("onUpdate", u); }

  // Declared before the model so that it outlives it: the model's link comes from this server's
  // factory.
  FakeServer server;
  BacVIPModel model{EnterRole{}, "3001", "25"};
};

TEST_F(ModelFixture, PlatformRouteTakesTheFacadeValues) {
  open();
  EXPECT_EQ(server.connects, Strings{"rtmp://media.example/BacPlayerVip/g25"});
  const Value login = server.sentOf("login").at(0).arg;
  EXPECT_EQ(login.get("limitID").toText(), "3");
  EXPECT_EQ(login.get("mode").toText(), "downSeat");
  EXPECT_EQ(login.get("lineType").toText(), "LT");
  EXPECT_EQ(login.get("sid").toText(), "SID-1");
  EXPECT_EQ(login.get("lang").toText(), Kel::getLanguage());
  EXPECT_EQ(model.status(), std::optional<std::string>("NetConnection.Connect.Success"));
  // The ip0 entry becomes the default route and is taken out of the list, which keeps only the
  // alternatives.
  EXPECT_EQ(model.defaultIp(), std::optional<std::string>("v0"));
  EXPECT_EQ(model.videoIp(), (VideoRoutes{{"ip1", "v1"}, {"ip2", "v2"}}));
  EXPECT_EQ(model.videoName(), std::optional<std::string>("daabcf"));
  model.setVideoIP("chosen");
  EXPECT_EQ(model.defaultIp(), std::optional<std::string>("chosen"));
  // Choosing a route replaces the default only, and both alternatives remain on offer.
  EXPECT_EQ(model.videoIp().size(), 2u);
  EXPECT_EQ(model.limiter()->getLimit("roundBetMin"), 100);
}

// Name and path are both derived from the table code. For "25" the digits 2 and 5 appear as c and
// f, and the path ends in g25. An empty code gives the same path as table 1.
TEST_F(ModelFixture, VideoNamesAndRoutes) {
  struct Case {
    const char* code;
    const char* name;
    const char* path;
  } cases[] = {{"25", "daabcf", "g25"}, {"", "daabb", "g1"}, {"0A", "daabaa", "g0"}};
  for (const Case& c : cases) {
    // Ends the session of the previous case, so that each code gets a connection of its own.
    model.removeHandle();
    server.connects.clear();
    model.setConnectStatus(kSeat, "3001", c.code);
    model.connect();
    server.status("NetConnection.Connect.Success");
    server.message("onVideoLink", Value::object({{"ip0", "v0"}}));
    EXPECT_EQ(model.videoName(), std::optional<std::string>(c.name)) << c.code;
    EXPECT_TRUE(model.videoIp().empty());
    EXPECT_EQ(server.connects.at(0), std::string("rtmp://media.example/BacPlayerVip/") + c.path);
  }
  // A list without ip0 takes the default away. The v0 of the message before is not kept.
  server.message("onVideoLink", Value::object({{"ip1", "v1"}}));
  EXPECT_FALSE(model.defaultIp().has_value());
  EXPECT_EQ(model.videoIp(), (VideoRoutes{{"ip1", "v1"}}));
}

// The session raises one STATUS_CHANGED per change, before the new round data is merged. For some
// words the model raises a second one after the merge, when the view can read the new values.
TEST_F(ModelFixture, StatusEventsSeenByTheView) {
  open();
  testsupport::EventRecorder rec(model, kModelTypes);
  std::vector<std::string> statusInCommitted;
  auto sub = model.subscribe(LiveGameEvent::BET_INFO_COMMITTED,
                             [&](Event&) { statusInCommitted.push_back(model.status().value_or("none")); });
  update(Value::object({{"status", "betting"}, {"credit", 50}, {"payoff", 0}}));
  EXPECT_EQ(rec.joined(), "BET_INFO,FINAL_BET,BET_INFO_COMMITTED,STATUS_CHANGED,STATUS_CHANGED,ROUND_INFO");
  EXPECT_EQ(statusInCommitted, Strings{"ACTIVE"});  // the final-bet status is visible before "betting"
  EXPECT_EQ(model.status(), std::optional<std::string>("betting"));
  // The final bet is the whole remaining credit.
  EXPECT_EQ(model.finalBet(), 50);

  rec.clear();
  // Leaving "betting" gives the same pair of STATUS_CHANGED events, but FINAL_BET belongs to the
  // betting start only.
  update(Value::object({{"status", "dealing"}, {"credit", 50}, {"payoff", 0}}));
  EXPECT_EQ(rec.joined(), "BET_INFO,BET_INFO_COMMITTED,STATUS_CHANGED,STATUS_CHANGED,ROUND_INFO");
  rec.clear();
  // "waiting": once before the merge, and after the merge on the 1st, 3rd and 5th update of the phase.
  for (int i = 0; i < 5; ++i) update(Value::object({{"status", "waiting"}, {"credit", 50}, {"payoff", 0}}));
  EXPECT_EQ(rec.joined(),
            "BET_INFO,BET_INFO_COMMITTED,STATUS_CHANGED,STATUS_CHANGED,ROUND_INFO,ROUND_INFO,"
            "STATUS_CHANGED,ROUND_INFO,ROUND_INFO,STATUS_CHANGED,ROUND_INFO");
  rec.clear();
  // For "initing" the second raise is missing, so just the session's own STATUS_CHANGED remains.
  update(Value::object({{"status", "initing"}, {"credit", 50}, {"payoff", 0}}));
  EXPECT_EQ(rec.joined(), "BET_INFO,BET_INFO_COMMITTED,STATUS_CHANGED,ROUND_INFO");
  rec.clear();
  update(Value::object({{"status", "waiting"}, {"credit", 50}, {"payoff", 0}}));
  EXPECT_EQ(rec.count("STATUS_CHANGED"), 2u);  // a new waiting phase reacts again
}

TEST_F(ModelFixture, CachedValues) {
  open();
  // The player's record did carry "5,10" at login. The model ignores a list from there until the
  // server has confirmed one through ON_SETCHIP.
  EXPECT_FALSE(model.chipList().has_value());  // none through USER_INFO until ON_SETCHIP
  update(Value::object({{"credit", 70}}));
  EXPECT_FALSE(model.chipList().has_value());
  server.message("onSetChip", Value::object({{"status", "ok"}, {"chipList", "10,100"}}));
  EXPECT_EQ(model.chipList(), std::optional<std::string>("10,100"));
  // After that confirmation a list that arrives with the player's record is taken over.
  update(Value::object({{"credit", 80}, {"chipList", "1,5"}}));
  EXPECT_EQ(model.chipList(), std::optional<std::string>("1,5"));

  server.message("onUpdateMarquee", Value::object({{"marquee", "hello"}}));
  server.message("onVtableUpdate", Value::object({{"s1", Value::object({{"userID", "u1"}, {"userName", "ann"}})},
                                                  {"s2", Value::object({{"userID", "u2"}, {"userName", "bob"}})}}));
  server.message("errMsg", Value::object({{"Msg", "ERR_X"}}));
  EXPECT_EQ(model.marquee(), std::optional<std::string>("hello"));
  ASSERT_EQ(model.seatInfoArr().size(), 2u);
  // The seats keep the order in which the message lists them.
  EXPECT_EQ(model.seatInfoArr()[1].userName, "bob");
  EXPECT_EQ(model.errorMsg(), std::optional<std::string>("ERR_X"));
  // Placing a chip raises BET_INFO without a status, and this clears the old error text, so the
  // view does not go on showing ERR_X.
  model.addBet(1, 10);
  EXPECT_FALSE(model.errorMsg().has_value());  // a pending change without status
  EXPECT_EQ(model.betInfo()->getAmount(1), 10);
  EXPECT_EQ(model.userInfo()->credit(), 80);
}

// AMF0 as a server writes it: maps as associative (ECMA) arrays or as objects, texts as strings.
struct Amf0 {
  platform::net::amf::Bytes bytes;
  // Two bytes, high byte first, as AMF0 writes lengths. Sizes above 65535 would be cut off.
  Amf0& u16(std::size_t n) {
    bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    bytes.push_back(static_cast<std::uint8_t>(n));
    return *this;
  }
  // A key is a length and its bytes with no type marker in front, which is what sets it apart from
  // a text value.
  Amf0& key(const std::string& k) {
    u16(k.size());
    bytes.insert(bytes.end(), k.begin(), k.end());
    return *this;
  }
  Amf0& text(const std::string& t) {
    bytes.push_back(0x02);
    return key(t);
  }
  // Marker 0x08 and a four-byte count, high byte first. The entries still need end() after them,
  // just as in an object.
  Amf0& ecma(std::size_t count) {
    bytes.push_back(0x08);
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(count >> shift));
    return *this;
  }
  Amf0& object() {
    bytes.push_back(0x03);
    return *this;
  }
  // An empty key followed by 0x09 closes both objects and associative arrays.
  Amf0& end() {
    u16(0);
    bytes.push_back(0x09);
    return *this;
  }
  // A decoding failure is recorded as a test failure, and an empty Value is returned so that the
  // test does not index into an empty list.
  Value decoded() const {
    auto r = platform::net::amf::decodeAllAmf0(bytes);
    EXPECT_TRUE(r.ok());
    return r.ok() && !r.value().empty() ? r.value()[0] : Value();
  }
};

TEST_F(ModelFixture, ServerMapsSentAsAssociativeArraysReadLikeObjects) {
  open();
  Amf0 update;
  update.ecma(4).key("action").text("onUpdate").key("sid").text("x").key("status").text("betting");
  update.key("roundSerial").text("R9").end();
  // Hands over the decoded value as it is, with the action inside it, so the map keeps the form it
  // had in the bytes.
  server.raw("dadadaamf", {update.decoded()});
  EXPECT_EQ(model.status(), std::optional<std::string>("betting"));
  ASSERT_NE(model.roundInfo(), nullptr);
  EXPECT_EQ(model.roundInfo()->roundSerial(), "R9");

  // A seat list with its seats as associative arrays too, one of them under an index key.
  Amf0 seats;
  seats.ecma(3).key("action").text("onVtableUpdate");
  // One seat is an associative array under the key "0" and the next an object under "seat2", so
  // both forms are read from the same list.
  seats.key("0").ecma(2).key("userID").text("u1").key("userName").text("ann").end();
  seats.key("seat2").object().key("userID").text("u2").key("userName").text("bob").end();
  seats.end();
  server.raw("dadadaamf", {seats.decoded()});
  // The list holds three entries, but the action is a text and not a seat, so two remain.
  ASSERT_EQ(model.seatInfoArr().size(), 2u);
  EXPECT_EQ(model.seatInfoArr()[0].userName, "ann");
  EXPECT_EQ(model.seatInfoArr()[1].userID, "u2");
}

// The size of a seat list is decided by the server, so the model keeps at most MAX_SEATS of the
// 20000 entries sent here.
TEST_F(ModelFixture, AHostileSeatListIsCutWithOneWarning) {
  open();
  Value seats = Value::object();
  for (int i = 0; i < 20000; ++i)
    seats.set("s" + std::to_string(i), Value::object({{"userID", "u" + std::to_string(i)}, {"userName", "n"}}));
  for (int push = 0; push < 3; ++push) {
    // A fresh capture for each push: the count of 1 then means one warning per message, neither
    // one per dropped seat nor one for the whole session.
    testsupport::LogCapture log;
    server.message("onVtableUpdate", seats);
    EXPECT_EQ(model.seatInfoArr().size(), BacVIPModel::MAX_SEATS);
    EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Warn), 1u);
  }
  // The cut drops the end of the list, and the first seats are kept.
  EXPECT_EQ(model.seatInfoArr().front().userID, "u0");
}

// A lost connection raises qdcloseGame before the status itself. The handler tears the model down
// during that raise, so the model has to go on working after its own session is gone.
TEST_F(ModelFixture, ConnectionLossClosesTheTableOnce) {
  std::vector<std::string> seen;
  auto close = model.subscribe(IVIPModel::QD_CLOSE_GAME, [&](Event&) {
    seen.push_back("qdcloseGame");
    model.removeHandle();  // the host tears the table down inside the raise
  });
  // Subscribed before open(), so the successful connection is recorded as well.
  auto net = model.subscribe(LiveGameEvent::NET_STATUS, [&](Event& e) {
    seen.push_back(*static_cast<LiveGameEvent&>(e).status);
  });
  open();
  EXPECT_EQ(seen, Strings{"NetConnection.Connect.Success"});
  server.status("NetConnection.Connect.Closed");
  server.status("NetConnection.Connect.Failed");  // the session is no longer heard
  // The status is still raised after the close, for whoever is left listening.
  EXPECT_EQ(seen, (Strings{"NetConnection.Connect.Success", "qdcloseGame", "NetConnection.Connect.Closed"}));
  // Teardown leaves the entry values as empty texts, not as absent ones.
  EXPECT_EQ(model.loginType(), std::optional<std::string>(""));
  EXPECT_EQ(model.userEnterType(), std::optional<std::string>(""));
  EXPECT_EQ(model.vip(), std::optional<std::string>(""));
  model.removeHandle();  // twice in a row: harmless
  update(Value::object({{"status", "betting"}}));
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ModelFixture, WithoutAMediaServerTheTableCloses) {
  // Undoes the facade setup made by the fixture, which the other tests rely on.
  Kel::resetForTests();  // the facade is not initialised: no media-server address
  int closes = 0;
  auto close = model.subscribe(IVIPModel::QD_CLOSE_GAME, [&](Event&) { ++closes; });
  model.setConnectStatus(kSeat, "3001", "25");
  model.connect();
  // Without an address, connect() raises the close event at once and does not try to open a link.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(server.connects.empty());

  // The local debug route only when it is switched on.
  auto& settings = platform::core::Settings::instance();
  settings.set("debug-table", "on");
  settings.set("debug-table-address", "127.0.0.1:19350");
  settings.set("debug-table-sid", "dbg");
  // The same model may try again after the failed attempt. It now has an address, so no second
  // close is raised.
  model.connect();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(server.connects, Strings{"rtmp://127.0.0.1:19350/BacPlayerVip/g25"});
  server.status("NetConnection.Connect.Success");
  const Value login = server.sentOf("login").at(0).arg;
  EXPECT_EQ(login.get("sid").toText(), "dbg");
  // On the debug route the language and line type are fixed values, and only the session id comes
  // from the settings.
  EXPECT_EQ(login.get("lang").toText(), "tw");
  EXPECT_EQ(login.get("lineType").toText(), "1");
}

}  // namespace
}  // namespace game
