// The table controller on the live model with the game server in memory: the screen it builds,
// its reactions to rounds and status, the heartbeat, teardown, chips, bets, the toolbar and the
// master's commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "platform/display/TextField.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/BacMp3Player.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "tests/support/Controls.h"
#include "tests/table/controller/ControllerFixture.h"
#include "video/LiveVideo.h"
#include "video/VideoHDSD.h"
#include "video/VideoSelectPanel.h"

namespace table {
namespace {

using platform::core::Value;
using Strings = std::vector<std::string>;

class ControllerTest : public tabletest::ControllerFixture {
 protected:
  // Gives an empty string while the video has no connection, so a check fails on the text instead
  // of on a null pointer.
  std::string playedUrl() {
    auto& v = *ctrl().videoPanel()->video0;
    return v.nc ? v.nc->uri() : "";
  }
};

TEST_F(ControllerTest, TheScreenIsBuiltOnceInItsOrderAndPlaces) {
  enter();
  auto& c = ctrl();
  // Holding the first controller keeps it alive, so the comparison at the end cannot be fooled by
  // a new one built at the same address.
  const auto controller = host->controller();
  // Each later piece lies above the earlier ones.
  std::vector<std::shared_ptr<platform::display::DisplayObject>> order = {
      c.roadMap(),      c.videoPanel(),  c.felt(),       c.lights(),     c.betLabels(),  c.infoStrip(),  c.commandPanel(),
      c.masterButtons(), c.pokerPanel(),  c.chipStacks(), c.betAreas(),   c.messageLine(), c.chipTray(),
      c.routeChooser(), c.limitSheet(),  c.userSheet(),  c.toolbar(),    c.squeezePanel()};
  // Starts below the first child index. The check asks for rising indexes, not adjacent ones, so
  // other children may lie between these pieces.
  int last = -1;
  for (const auto& piece : order) {
    ASSERT_TRUE(piece);
    const int at = c.getChildIndex(piece);
    EXPECT_GT(at, last);
    last = at;
  }
  EXPECT_EQ(c.chipTray()->x(), 190);
  EXPECT_EQ(c.chipTray()->y(), 560);
  EXPECT_EQ(c.betAreas()->y(), 406);
  EXPECT_EQ(c.lights()->y(), 390.3);
  EXPECT_EQ(c.pokerPanel()->x(), 570);
  EXPECT_EQ(c.roadMap()->y(), 56.1);
  EXPECT_EQ(c.routeChooser()->x(), 19.5);
  EXPECT_FALSE(c.betLabels()->mouseEnabled());
  EXPECT_EQ(c.betLabels()->getChildByNameAs<platform::display::TextField>("label1")->text(), "BETAREA_1");
  for (const auto& hidden : std::vector<std::shared_ptr<platform::display::DisplayObject>>{
           c.betAreas(), c.pokerPanel(), c.limitSheet(), c.userSheet(), c.chipChooser(), c.squeezePanel()})
    EXPECT_FALSE(hidden->visible()) << hidden->name();
  // The chip stacks show once the table's limits are known.
  EXPECT_TRUE(c.chipStacks()->visible());

  // A second table reuses the screen.
  host->gameStop();
  enter();
  EXPECT_EQ(host->controller(), controller);
}

TEST_F(ControllerTest, LoginChainFillsTheTableAndPlaysTheVideo) {
  enter("seat", "anna", "10,100,1000");
  auto& c = ctrl();
  EXPECT_EQ(c.limitMin(), 100);
  EXPECT_EQ(c.limitMax(), 5000);
  // The table's minimum of 100 leads to a smallest chip of 10, the same result the ladder gives
  // two steps below 100.
  EXPECT_EQ(c.chipLimitMin(), 10);
  EXPECT_EQ(c.chipTray()->tmpChipStr(), "10,100,1000");
  EXPECT_TRUE(c.chipTray()->visible());
  EXPECT_EQ(c.infoStrip()->textOf("credit"), " 5000.00");
  // The video link message named three servers; without a choice by the player, the first one, v0,
  // is played.
  EXPECT_EQ(playedUrl(), "rtmp://v0/video/daabcf");
  EXPECT_EQ(c.limitSheet()->textOf("roundBetMin"), "100");

  // A player without a chip set finds the chooser open and the tray hidden.
  host->gameStop();
  // The same screen is used again, so c is still valid, and the empty chip list is what makes the
  // difference.
  enter("seat", "anna", "");
  EXPECT_TRUE(c.chipChooser()->visible());
  EXPECT_FALSE(c.chipTray()->visible());
  EXPECT_TRUE(c.toolbar()->settingUI()->visible());
}

TEST_F(ControllerTest, StatusAndRoundReactions) {
  enter("master");
  auto& c = ctrl();
  betting("R1", "1-6");
  EXPECT_EQ(c.status(), "betting");
  EXPECT_TRUE(c.betAreas()->visible());
  EXPECT_TRUE(c.commandPanel()->isUnlocked());
  EXPECT_TRUE(said("PLEASE_BET"));
  EXPECT_TRUE(c.masterButtons()->flyBtn()->visible());
  EXPECT_FALSE(c.masterButtons()->dealBtn()->visible());
  // Hand 6: a master may change the road box; deal and fly deal are open while nobody squeezes.
  EXPECT_TRUE(c.masterButtons()->changeRoadBoxBtn()->autoMouseStatus());
  EXPECT_TRUE(c.masterButtons()->dealBtn()->autoMouseStatus());
  // From here on an update carries just the fields that change; the rest of the round stands as it
  // was, which is why the status is still betting. Hand 5 is one short of what change road box
  // needs.
  update(Value::object({{"roundNo", "1-5"}, {"countDown", 1}}));
  EXPECT_FALSE(c.masterButtons()->changeRoadBoxBtn()->autoMouseStatus());
  // With miing at "1" the deal button locks although the status and the role have not changed.
  update(Value::object({{"miing", "1"}}));
  EXPECT_FALSE(c.masterButtons()->dealBtn()->autoMouseStatus());

  // The road is compared with its own earlier state, so the test does not depend on how a road is
  // written out.
  const std::string emptyRoad = c.roadMap()->roads().saveRoad();
  update(Value::object({{"status", "dealing"}, {"poker", "S.1,H.2,,,,"}, {"pokershow", "Y,Y,N,N,N,N"},
                        {"miing", "0"}, {"roadmap", "105,213"}}));
  EXPECT_FALSE(c.betAreas()->visible());
  EXPECT_FALSE(c.commandPanel()->isUnlocked());
  EXPECT_TRUE(c.pokerPanel()->visible());
  EXPECT_NE(c.roadMap()->roads().saveRoad(), emptyRoad);

  // The same card string twice announces the points; the voices wait for "waiting".
  update(Value::object({{"poker", "S.9,H.2,C.10,D.3,,"}, {"pokershow", "Y,Y,Y,Y,N,N"}}));
  // Repeating the cards while the status is still "dealing" settles the winner but starts no
  // voice, so the two steps can be told apart.
  update(Value::object({{"poker", "S.9,H.2,C.10,D.3,,"}}));
  EXPECT_EQ(c.whowin(), 2);
  EXPECT_FALSE(c.voices().announcing());
  update(Value::object({{"status", "waiting"}, {"result", "5"}}));
  EXPECT_TRUE(c.voices().announcing());
  // The light that comes on has the number whowin() gave, 2.
  EXPECT_TRUE(c.lights()->light(2)->visible());
  EXPECT_TRUE(said("WAIT_FOR_NEW_GAME"));
}

TEST_F(ControllerTest, TheHandNumberGatesChangeRoadBox) {
  struct Case {
    const char* role;
    const char* roundNo;
    bool unlocked;
  };
  // The hand is the part after the dash and must be above five: "2-6" passes and "2-5" does not.
  // "7" has no dash, so it holds no hand number, and "2-x", "2-6x" and "2-" hold none that can be
  // read whole. The last case has a good hand but the wrong role.
  for (const Case& k : {Case{"master", "2-6", true}, Case{"host", "2-9", true}, Case{"master", "2-5", false},
                        Case{"master", "7", false}, Case{"master", "2-x", false}, Case{"master", "2-6x", false},
                      Case{"master", "2-", false}, Case{"seat", "2-9", false}}) {
    SCOPED_TRACE(std::string(k.role) + " " + k.roundNo);
    enter(k.role);
    betting("R1", k.roundNo);
    EXPECT_EQ(ctrl().masterButtons()->changeRoadBoxBtn()->autoMouseStatus(), k.unlocked);
    host->gameStop();
  }
}

// The hand number is read as the game server's numbers are everywhere else: the button the master
// sees unlocked is the one whose press the server takes.
TEST_F(ControllerTest, OnlyAHandNumberAboveFiveUnlocksChangeRoadBox) {
  struct Case {
    const char* hand;
    bool unlocked;
  };
  // Hexadecimal and exponent forms count, so "0x10" is 16 and "1e3" is 1000, and blanks around the
  // 6 do no harm. "inf" unlocks nothing although it compares greater than five, and "-3" is a
  // number but too small.
  for (const Case& k : {Case{"inf", false}, Case{"nan", false}, Case{"0x10", true}, Case{"1e3", true},
                        Case{"12.7", true}, Case{"-3", false}, Case{" 6 ", true}}) {
    SCOPED_TRACE(std::string("hand \"") + k.hand + "\"");
    enter("master");
    betting("R1", std::string("2-") + k.hand);
    EXPECT_EQ(ctrl().masterButtons()->changeRoadBoxBtn()->autoMouseStatus(), k.unlocked);
    // The functionBtn is pressed first, and the road box button is looked for after that.
    ASSERT_TRUE(testsupport::pressControl(*stage, *host, "functionBtn"));
    EXPECT_EQ(bool(testsupport::takesPress(*stage, *host, "changeRoadBoxBtn")), k.unlocked);
    if (k.unlocked) {
      ASSERT_TRUE(testsupport::pressControl(*stage, *host, "changeRoadBoxBtn"));
      // One request sent and no refusal alert show that the model agrees with the button about
      // this hand.
      EXPECT_EQ(sentCount("CleanRoadmap"), 1u);
      EXPECT_EQ(alertCount("MAX_CHANGE_ROAD"), 0u);
    }
    host->gameStop();
    // The fake server keeps its list from one case to the next; without clearing it, the count of
    // one would fail at the second unlocked case.
    server.sent.clear();
  }
}

TEST_F(ControllerTest, UnknownAndCancelledRoundAlerts) {
  enter();
  betting();
  update(Value::object({{"unknown", "true"}}));
  update(Value::object({{"unknown", "true"}}));
  // The second update repeats the same state and must not stack a second alert.
  EXPECT_EQ(alertCount("UNKNOWN"), 1u);
  EXPECT_TRUE(ctrl().showUnknown());
  update(Value::object({{"unknown", "false"}}));
  EXPECT_FALSE(ctrl().showUnknown());

  update(Value::object({{"result", "-1"}}));
  update(Value::object({{"result", "-1"}}));
  EXPECT_EQ(alertCount("ROUND_ID : R1.  ROUND_CANCEL"), 1u);
  // Another result in between ends the cancelled state, so the next -1 alerts again and the total
  // becomes 2. A repeated -1 adds nothing.
  update(Value::object({{"result", "3"}}));
  update(Value::object({{"result", "-1"}}));
  EXPECT_EQ(alertCount("ROUND_ID : R1.  ROUND_CANCEL"), 2u);

  // Another alert put up over the unknown-round one takes its place: the next update that still
  // reports the round unknown brings it back, and the other alert is not closed in its name.
  update(Value::object({{"unknown", "true"}, {"result", "0"}}));
  update(Value::object({{"unknown", "true"}, {"result", "3"}}));
  // The cancel alert now covers the unknown-round one. This update leaves the unknown count at 2;
  // the one after it puts the alert up again and makes it 3.
  update(Value::object({{"unknown", "true"}, {"result", "-1"}}));
  EXPECT_EQ(alertCount("UNKNOWN"), 2u);
  update(Value::object({{"unknown", "true"}}));
  EXPECT_EQ(alertCount("UNKNOWN"), 3u);
  EXPECT_TRUE(ctrl().showUnknown());
  update(Value::object({{"unknown", "true"}, {"result", "3"}}));
  update(Value::object({{"unknown", "true"}, {"result", "-1"}}));
  // The cancel alert is on top once more, so the end of the unknown state must leave the number of
  // closeAlert calls as it is.
  const auto closes = std::count(panels->calls.begin(), panels->calls.end(), "closeAlert");
  update(Value::object({{"unknown", "false"}}));
  EXPECT_EQ(std::count(panels->calls.begin(), panels->calls.end(), "closeAlert"), closes);
  EXPECT_FALSE(ctrl().showUnknown());
}

TEST_F(ControllerTest, HeartbeatWatchdog) {
  enter();
  // The first heartbeat starts the count, which rises by one a second and falls to 0 at the next
  // heartbeat. 14 seconds of silence are allowed and the fifteenth unloads the table, once: thirty
  // more seconds add nothing.
  server.message("chk");
  loop.advance(14000);
  EXPECT_EQ(ctrl().checkConnectNum(), 14);
  server.message("chk");
  EXPECT_EQ(ctrl().checkConnectNum(), 0);
  loop.advance(14000);
  EXPECT_EQ(unloaded, 0);
  loop.advance(1000);
  EXPECT_EQ(unloaded, 1);
  loop.advance(30000);
  EXPECT_EQ(unloaded, 1);
}

TEST_F(ControllerTest, TeardownStopsTheTimersAndIsHarmlessTwice) {
  enter();
  betting();
  server.message("chk");
  loop.advance(10000);
  // Puts up the unknown-round alert, so that teardown has something to close. One closeAlert after
  // two stops shows that the second stop found nothing left to do.
  update(Value::object({{"unknown", "true"}}));
  host->gameStop();
  host->gameStop();
  EXPECT_FALSE(ctrl().watchdogRunning());
  EXPECT_EQ(ctrl().checkConnectNum(), 0);
  EXPECT_FALSE(ctrl().showUnknown());
  EXPECT_EQ(std::count(panels->calls.begin(), panels->calls.end(), "closeAlert"), 1);
  EXPECT_EQ(ctrl().infoStrip()->textOf("credit"), "");
  EXPECT_FALSE(ctrl().wired());

  // The next table is not closed by the last one's heartbeat run.
  enter();
  // No heartbeat has come at this table. Had the ten seconds counted at the last one carried on,
  // the total would be 20, past the limit of 15.
  loop.advance(10000);
  EXPECT_EQ(unloaded, 0);
}

TEST_F(ControllerTest, ChipSets) {
  enter("seat", "anna", "10,100,1000");
  auto& c = ctrl();
  // Raises what the chooser raises on saving, so the list can be given directly without tapping
  // chips.
  auto save = [&](const std::string& list) {
    raise(*c.chipChooser(), framework::VideoGameEvent::ON_SETING_CHIP, Value::object({{"chipValue", list}}));
  };
  // Refused by the server: the failure shows, the tray stays, and the same set may be sent again.
  save("10,50");
  server.message("onSetChip", Value::object({{"status", "failed"}}));
  EXPECT_EQ(alertCount("SELECT_CHIP_FAILED"), 1u);
  EXPECT_EQ(c.chipTray()->tmpChipStr(), "10,100,1000");
  // A refused set is not remembered as the current one. If it were, the second save would count as
  // unchanged and send nothing.
  EXPECT_FALSE(c.oldChipList().has_value());
  save("10,50");
  EXPECT_EQ(sentCount("setChipValue"), 2u);

  server.message("onSetChip", Value::object({{"status", "ok"}, {"chipList", "10,50"}}));
  EXPECT_EQ(alertCount("SELECT_CHIP_SUCCESS"), 1u);
  EXPECT_EQ(c.chipTray()->tmpChipStr(), "10,50");
  EXPECT_EQ(c.oldChipList(), std::optional<std::string>("10,50"));
  EXPECT_EQ(c.chipValue(), 0);
  // Saved unchanged: nothing sent, the success shown at once.
  save("10,50");
  EXPECT_EQ(sentCount("setChipValue"), 2u);
  EXPECT_EQ(alertCount("SELECT_CHIP_SUCCESS"), 2u);

  // With nothing picked the toolbar's exit is blocked, and the first update that names a chip
  // opens it again.
  raise(*c.chipChooser(), framework::VideoGameEvent::NO_SELECT_CHIP, Value::object({{"chipValue", ""}}));
  EXPECT_FALSE(c.toolbar()->exitPressable());
  raise(*c.chipChooser(), framework::VideoGameEvent::ON_UPDATE_CHIP, Value::object({{"chipValue", "10"}}));
  EXPECT_TRUE(c.toolbar()->exitPressable());
}

TEST_F(ControllerTest, BetsAndTheOneBetRule) {
  enter();
  auto& c = ctrl();
  betting();
  BetSensorPanelEvent tapBanker(BetSensorPanelEvent::CLK, 1);
  c.betAreas()->dispatchEvent(tapBanker);
  // Without a chosen chip the tap asks for one and places nothing: after the next tap the stack
  // holds 100, not 200.
  EXPECT_EQ(alertCount("PLEASE_SELECT_CHIP"), 1u);
  raise(*c.chipTray(), framework::VideoGameEvent::CHIP_VALUE, Value::object({{"chipValue", 100}}));
  BetSensorPanelEvent again(BetSensorPanelEvent::CLK, 1);
  c.betAreas()->dispatchEvent(again);
  BetSensorPanelEvent player(BetSensorPanelEvent::CLK, 2);
  c.betAreas()->dispatchEvent(player);
  EXPECT_EQ(c.chipStacks()->stack(1)->add(), 100);

  raise(*c.commandPanel(), framework::VideoGameEvent::COMMIT);
  EXPECT_FALSE(c.commandPanel()->isUnlocked());
  // A refused chip while the bet is on its way keeps commit locked: a second press would send nothing.
  c.betAreas()->dispatchEvent(again);
  // Together with the tap before the loop these are 61 chips of 100, or 6100, more than both the
  // credit of 5000 and the table's maximum of 5000, so the refusals are sure to be met.
  for (int i = 0; i < 60; ++i) c.betAreas()->dispatchEvent(again);
  EXPECT_FALSE(c.commandPanel()->isUnlocked());
  // Raised on the panel itself, this passes by the locked button. The count of one bet shows that
  // the rule holds behind the button too.
  raise(*c.commandPanel(), framework::VideoGameEvent::COMMIT);
  EXPECT_EQ(sentCount("bet"), 1u);

  server.message("onBet", Value::object({{"b1", 100}, {"b2", 100}}));
  EXPECT_TRUE(c.commandPanel()->isUnlocked());
  // The server's answer decides the total: 100 on area 1 and 100 on area 2 make 200.00. The chips
  // on stack 1 now count as committed.
  EXPECT_EQ(c.betTotal(), "200.00");
  EXPECT_TRUE(said("TOTAL_BET 200.00"));
  EXPECT_EQ(c.chipStacks()->stack(1)->commit(), 100);
}

TEST_F(ControllerTest, MasterCommandsAndTheirLocks) {
  struct Case {
    const char* role;
    bool holds;
  };
  for (const Case& k : {Case{"master", true}, Case{"host", true}, Case{"seat", false}, Case{"observer", false}}) {
    SCOPED_TRACE(k.role);
    enter(k.role);
    auto& m = *ctrl().masterButtons();
    // Hand 7 satisfies the road box rule, so the role alone decides these four locks.
    betting("R1", "1-7");
    EXPECT_EQ(m.dealBtn()->autoMouseStatus(), k.holds);
    EXPECT_EQ(m.flyBtn()->autoMouseStatus(), k.holds);
    EXPECT_EQ(m.changeDealerBtn()->autoMouseStatus(), k.holds);
    EXPECT_EQ(m.changeRoadBoxBtn()->autoMouseStatus(), k.holds);
    // The events are raised directly, whatever the buttons allow. A seat or an observer sends
    // nothing even so, which shows that the role is checked again behind the lock.
    raise(m, framework::VideoGameEvent::VIP_DEAL);
    raise(m, framework::VideoGameEvent::CHANGE_DEALER);
    EXPECT_EQ(sentCount("setDealing"), k.holds ? 1u : 0u);
    EXPECT_EQ(sentCount("ChangeDealer"), k.holds ? 1u : 0u);
    EXPECT_FALSE(m.dealBtn()->autoMouseStatus());
    host->gameStop();
    // Teardown opens change dealer and change road box again.
    EXPECT_TRUE(m.changeDealerBtn()->autoMouseStatus());
    server.sent.clear();
  }
}

TEST_F(ControllerTest, ExitClosesTheSheetsFirstThenTheTable) {
  enter();
  auto& c = ctrl();
  raise(*c.toolbar(), framework::VideoGameEvent::BET_LIMIT_INFO);
  EXPECT_TRUE(c.limitSheet()->visible());
  // The limit sheet itself asks for the user sheet, and the one replaces the other, so a single
  // exit is enough to close what is open.
  raise(*c.limitSheet(), framework::VideoGameEvent::USERINFO_PANEL);
  EXPECT_TRUE(c.userSheet()->visible());
  EXPECT_FALSE(c.limitSheet()->visible());
  raise(*c.toolbar(), framework::VideoGameEvent::EXIT);
  EXPECT_FALSE(c.userSheet()->visible());
  EXPECT_EQ(unloaded, 0);
  // With no sheet open, the same event now leaves the table.
  raise(*c.toolbar(), framework::VideoGameEvent::EXIT);
  EXPECT_EQ(unloaded, 1);
}

TEST_F(ControllerTest, APickedRouteReconnectsTheStream) {
  enter();
  auto& c = ctrl();
  EXPECT_EQ(c.routeChooser()->videoServerSelector->visible(), false);
  raise(*c.routeChooser(), framework::VideoGameEvent::CLICK_VIDEOLIST_PANEL);
  EXPECT_TRUE(c.routeChooser()->ChangeVideoOn);
  raise(*c.routeChooser(), framework::VideoGameEvent::SELECT_VIDEO_IP, Value::object({{"videoIp", "v2"}}));
  // The choice is kept in the model as well as used for the stream, which moves from v0 to v2.
  EXPECT_EQ(model->defaultIp(), std::optional<std::string>("v2"));
  EXPECT_EQ(playedUrl(), "rtmp://v2/video/daabcf");
  EXPECT_TRUE(c.videoPanel()->visible());
}

TEST_F(ControllerTest, IdlePauseAndMasterLeave) {
  enter("observer");
  // The kick flag reaches the observer's table in a second user message; enter() does not send it.
  // The master's table further down gets no such flag, and there the idle pause unloads nothing.
  server.message("onUserInfo", Value::object({{"kick", "Y"}}));
  game::LiveGameEvent pause(game::LiveGameEvent::IDLE_PAUSE);
  model->dispatchEvent(pause);
  EXPECT_EQ(unloaded, 1);
  enter("master");
  game::LiveGameEvent pause2(game::LiveGameEvent::IDLE_PAUSE);
  // enter() has put a new model in place, so this pause goes to the master's table.
  model->dispatchEvent(pause2);
  EXPECT_EQ(unloaded, 1);

  server.message("errMsg", Value::object({{"Msg", "zubmanleave"}}));
  EXPECT_EQ(alertCount("MASTER_LEAVE"), 1u);
  // The alert shows at once and the table closes three seconds later: still open at 2999 ms,
  // unloaded at 3000.
  loop.advance(2999);
  EXPECT_EQ(unloaded, 1);
  loop.advance(1);
  EXPECT_EQ(unloaded, 2);
}

}  // namespace
}  // namespace table
