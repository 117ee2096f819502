// The hall connections' callbacks turned into HallEvents, the table records they keep, and the
// local rules of their calls; driven through the callbacks, with no server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/GameInfo.h"
#include "shell/Hall.h"
#include "shell/Hall2.h"

namespace shell {
namespace {

using framework::HallEvent;
using platform::core::Value;

// Every HallEvent of a source as "TYPE|status".
template <class Source>
struct Heard {
  // The handlers capture this, so a Heard has to stay at the address where it was built for as
  // long as its subscriptions are held.
  explicit Heard(Source& s) {
    // Types outside this list never reach lines, so an expected sequence says nothing about them.
    // A type has to be added here before a test can claim that it is raised or stays silent.
    for (const char* t : {HallEvent::NET_STATUS, HallEvent::HALL_INFO, HallEvent::GAME_INFO, HallEvent::GAME_INFO_2,
                          HallEvent::GAME_V_TABLELIST, HallEvent::ON_LOGIN, HallEvent::ON_LOGIN_BY_SID,
                          HallEvent::LIMIT_LIST, HallEvent::LOBBY_SETTING, HallEvent::ON_LOGOUT,
                          HallEvent::ON_CHANGE_PASSWORD, HallEvent::VIDEO_IP, HallEvent::CHECK_IP, HallEvent::ZORVI_URL,
                          HallEvent::ON_GAME_CLOSE_LIST, HallEvent::ON_CHOSE_MAINTAIN, HallEvent::ON_UPDATE_BALANCE}) {
      subs.push_back(s.subscribe(t, [this](platform::core::Event& e) {
        auto& he = *e.as<HallEvent>();
        // An event without a status is written without the bar, so "LIMIT_LIST" means an empty
        // status and not a missing check.
        lines.push_back(he.type() + (he.status.empty() ? "" : "|" + he.status));
        // Each event overwrites the data of the one before. After a sequence, last belongs to its
        // final line, which is why the tests compare it right after comparing lines.
        last = he.data;
      }));
    }
  }
  // In order of arrival. Tests clear it between steps but leave last alone.
  std::vector<std::string> lines;
  Value last;
  std::vector<platform::core::Subscription> subs;
};

Value reply(bool withChat, bool withVideo) {
  // The key "a" comes twice on purpose, to show which of two limits with one key is kept.
  Value r = Value::object({{"sid", "S1"}, {"lobby", Value::object({{"k", "v"}})},
                           {"betLimit", Value::array({Value("a,1,2"), Value("b,3"), Value("a,9")})}});
  // Without the flag the field is absent and not empty. The event that carries this link is
  // ZORVI_URL.
  if (withChat) r.set("zorvuURL", "http://chat/x?r=1");
  if (withVideo) r.set("videoIP", "v.example");
  return r;
}

TEST(HallEvents, ALoginReplyRaisesItsEventsInOrderAndKeepsTheSession) {
  Hall hall("app");
  Heard heard(hall);
  // The last argument chooses the event type: false tells ON_LOGIN, true tells ON_LOGIN_BY_SID.
  hall.onLogin(Value(true), reply(true, true), false);
  // The whole vector is compared, so an extra event, a missing one or a changed order fails here.
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"ON_LOGIN|Login.Success", "LIMIT_LIST", "LOBBY_SETTING", "VIDEO_IP",
                                                   "ZORVI_URL"}));
  EXPECT_EQ(heard.last.toText(), "http://chat/x?r=1");
  EXPECT_EQ(hall.sid(), "S1");
  const auto limits = hall.limitList();
  // "a,1,2" is read first and would give {"1", "2"}; "a,9" then replaces it as a whole, so nothing
  // of the first list is merged in.
  EXPECT_EQ(limits.at("a"), (std::vector<std::string>{"9"})) << "a later text of the same key replaces the earlier";
  EXPECT_EQ(limits.at("b"), (std::vector<std::string>{"3"}));

  // Without a chat link the previous one stays; by session id no VIDEO_IP.
  heard.lines.clear();
  // This reply does carry videoIP, so the missing VIDEO_IP below comes from the login by session
  // id and not from the data.
  hall.onLogin(Value(true), reply(false, true), true);
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"ON_LOGIN_BY_SID|Login.Success", "LIMIT_LIST", "LOBBY_SETTING", "ZORVI_URL"}));
  // ZORVI_URL was raised again as the final event, so last was rewritten: the link comes from what
  // the hall kept of the first login, as this reply has none.
  EXPECT_EQ(heard.last.toText(), "http://chat/x?r=1");

  heard.lines.clear();
  hall.onLogin(Value(false), Value::object({{"errCode", "X"}}), false);
  // A refusal ends with its one event, and the reply is passed on as data, so a listener can read
  // errCode from it.
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"ON_LOGIN|Login.Failed"}));
  EXPECT_EQ(heard.last.get("errCode").toText(), "X");

  // A close forgets the session and is still told.
  heard.lines.clear();
  hall.onStatus("NetConnection.Connect.Closed");
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"NET_STATUS|NetConnection.Connect.Closed"}));
  // The closing has to empty each value the logins filled, or a later connection would start with
  // the limits and lobby settings of the old session.
  EXPECT_EQ(hall.sid(), "");
  EXPECT_EQ(hall.ip(), "");
  EXPECT_TRUE(hall.limitList().empty());
  EXPECT_TRUE(hall.lobby().entries().empty());
}

TEST(HallEvents, TheOtherCallbacksAndLocalRules) {
  Hall hall;
  Heard heard(hall);
  // A balance answer whose event is false raises nothing; the single ON_UPDATE_BALANCE expected
  // below comes from the next call.
  hall.onUpdateBalance(Value::object({{"event", false}}));
  hall.onUpdateBalance(Value::object({{"event", true}, {"Balance", 5}}));
  hall.onChangePassword(Value::object({{"event", true}}));
  // A repeated password that differs, and an empty new one, are both told as failed at once, with
  // no connection to ask.
  hall.changePassword("old", "new", "other");
  hall.changePassword("old", "", "");
  hall.onChkIp(Value::object({{"event", false}}));
  hall.onMaintainLobby(Value::object());
  hall.onGameCloseList(Value::array());
  hall.onUpdateGameInfo(Value());
  hall.logout();  // not connected: still raised
  // Ten calls give eight events. The silent ones are the refused balance and the game info without
  // a value.
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"ON_UPDATE_BALANCE", "ON_CHANGE_PASSWORD|success",
                                                   "ON_CHANGE_PASSWORD|failed", "ON_CHANGE_PASSWORD|failed",
                                                   "CHECK_IP|false", "ON_CHOSE_MAINTAIN", "ON_GAME_CLOSE_LIST",
                                                   "ON_LOGOUT"}));
  hall.setHallID("0");
  hall.setHallID("32");
  hall.setHallID("45");
  // "0" does not block the id that follows it, and "45" does not replace the one already taken.
  EXPECT_EQ(hall.hallID(), "32");
}

TEST(HallEvents, ServiceAddressesAndLobbyTypesByName) {
  struct Case {
    const char* name;
    const char* type;
    int pick;
    const char* url;
  };
  // Pick 0 leaves the name bare, while pick 8 gives "web7", one less than the pick. "vipBac" has
  // an application path of its own, "beta" goes without the "service." prefix, and an unknown or
  // empty name falls back to the bare Hall address and type "1".
  for (const Case& c : std::vector<Case>{{"app", "1", 0, "rtmp://h/Hall/service.app"},
                                         {"XJRoadmap", "2", 0, "rtmp://h/Hall/service.XJRoadmap"},
                                         {"Tovira", "3", 0, "rtmp://h/Hall/service.Tovira"},
                                         {"ZvRoadmap", "4", 0, "rtmp://h/Hall/service.ZvRoadmap"},
                                         {"vipBac", "1", 0, "rtmp://h/HallVip/"},
                                         {"web", "1", 0, "rtmp://h/Hall/service.web"},
                                         {"web", "1", 8, "rtmp://h/Hall/service.web7"},
                                         {"beta", "1", 0, "rtmp://h/Hall/beta"},
                                         {"", "1", 0, "rtmp://h/Hall"},
                                         {"other", "1", 0, "rtmp://h/Hall"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hall::lobbyTypeOf(c.name), c.type);
    EXPECT_EQ(Hall::serviceUrl(c.name, "h", c.pick), c.url);
  }
}

TEST(GameInfoMerge, RecordsBelongToPositionsAndKeepWhatAPushLeavesOut) {
  Hall hall;
  // Holds the records of every push, so that a record of a later push can be compared with the
  // earlier ones, by content and by identity.
  std::vector<std::vector<std::shared_ptr<const GameInfo>>> pushes;
  auto sub = hall.subscribe(
      HallEvent::GAME_INFO, [&](platform::core::Event& e) { pushes.push_back(e.as<GameInfoEvent>()->records); });
  auto table = [](const char* code, Value extra = Value::object()) {
    Value t = Value::object({{"gameType", "3001"}, {"gameCode", code}, {"dealerPic", "P"}});
    // Extra fields are set last and so win over the defaults above.
    for (const auto& [k, v] : extra.entries()) t.set(k, v);
    return t;
  };
  hall.onUpdateGameInfo(Value::array({table("1", Value::object({{"countDown", 15}})), table("2"), table("3")}));
  // The first item has a new code but no type, picture or countdown. It is matched by its
  // position, so it updates the record that had code "1" and does not start a new one.
  hall.onUpdateGameInfo(Value::array(
      {Value::object({{"gameCode", "9"}, {"roadmap", "1,2"}, {"dealerName", Value()}}), Value::null()}));
  ASSERT_EQ(pushes.size(), 2u);
  // An event carries as many records as its push has items, even though the hall still keeps a
  // third.
  ASSERT_EQ(pushes[1].size(), 2u);
  const GameInfo& first = *pushes[1][0];
  EXPECT_EQ(first.gameCode(), "9");
  EXPECT_EQ(first.gameType(), "3001");
  EXPECT_EQ(first.portrait(), "P");
  // Kept from the first push, where it was the number 15; the record hands it out as text.
  EXPECT_EQ(first.countdown(), "15");
  EXPECT_EQ(first.dealerName(), "");
  EXPECT_EQ(first.roadmap(), std::optional<std::string>("1,2"));
  EXPECT_EQ(pushes[1][1]->gameCode(), "2") << "a null item leaves its record";
  // A roadmap that was never sent has no value, which is different from an empty text.
  EXPECT_FALSE(pushes[1][1]->roadmap().has_value());
  // The third record waits for a longer push.
  hall.onUpdateGameInfo(Value::array({Value::object(), Value::object(), Value::object()}));
  EXPECT_EQ(pushes[2][2]->gameCode(), "3");
  // An empty item changes nothing, so the very same object is handed out again and not an equal
  // copy.
  EXPECT_EQ(pushes[2][2].get(), pushes[0][2].get());
}

TEST(Hall2Events, TheCreditIsToldOnlyWhenItChanges) {
  Hall2 vip;
  Heard heard(vip);
  vip.onUpdateHallInfo(Value::object({{"time", 1}}));
  vip.onUpdateHallInfo(Value::object({{"credit", Value::null()}}));  // no credit known yet either
  vip.onUpdateHallInfo(Value::object({{"credit", 100}}));
  vip.onUpdateHallInfo(Value::object({{"credit", "100"}}));
  vip.onUpdateHallInfo(Value::object({{"credit", 101.5}}));
  // The first event is for 100. The text "100" counts as the same credit and stays silent, and
  // 101.5 raises the second.
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"HALL_INFO", "HALL_INFO"}));

  heard.lines.clear();
  vip.onLoginBySid(Value(true), reply(true, true));
  vip.onLoginBySid(Value(false), Value());
  vip.onStatus("NetConnection.Connect.Closed");
  // The reply holds betLimit and videoIP too, yet this hall raises neither LIMIT_LIST nor VIDEO_IP
  // from it.
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"ON_LOGIN_BY_SID|Login.Success", "LOBBY_SETTING", "ZORVI_URL",
                                      "ON_LOGIN_BY_SID|Login.Failed", "NET_STATUS|NetConnection.Connect.Closed"}));
  EXPECT_EQ(vip.sid(), "");
}

}  // namespace
}  // namespace shell
