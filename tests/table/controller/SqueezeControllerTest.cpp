// Squeeze coordination of the table controller: who squeezes, who watches and who only sees the
// cards, the drags and opened cards going out, the pushed drags replayed, and the close after
// the round.
#include <gtest/gtest.h>

#include "cards/BacComputerPokerPanel.h"
#include "cards/CountDownPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "cards/SquintCard.h"
#include "table/EnterInfo.h"
#include "table/SqueezeDecision.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "tests/support/Controls.h"
#include "tests/support/Input.h"
#include "tests/table/controller/ControllerFixture.h"
#include "video/VideoHDSD.h"

namespace table {
namespace {

using platform::core::Value;

class SqueezeTest : public tabletest::ControllerFixture {
 protected:
  void dealing(const std::string& miname, const std::string& poker = "S.5,H.13,D.2,C.1,,",
               const std::string& flags = "N,Y,N,Y,N,N") {
    update(Value::object({{"status", "dealing"}, {"poker", poker}, {"pokershow", flags}, {"miing", "1"},
                          {"mitype", "player"}, {"miName", miname}, {"pokerDown", 12}}));
  }
  cards::MiPokerPanelVer2& panel() { return *ctrl().squeezePanel(); }
  // A press of the table's control of that name, as the player's mouse makes it.
  void press(const std::string& name) { ASSERT_TRUE(testsupport::pressControl(*stage, *host, name)) << name; }
};

// Who squeezes and who watches, at a "dealing" update with a squeeze running and the seats
// u1 anna and u2 bobby12: one row per role and squeezer, run against the screen and against the
// decision alone.
struct RoleCase {
  const char* role;
  const char* ownName;
  const char* miname;
  const char* keyman;
  bool panel;
  const char* mode;
  bool tappable;
  bool countdown;
  const char* message;
};
const RoleCase kRoleCases[] = {
    // The seat named by the server squeezes, with its cards tappable and "MIING" on the line.
    {"seat", "anna", "u1", "Y", true, "v", true, false, "MIING"},
    // A master or host squeezes with its countdown and nothing on the message line.
    {"master", "anna", "u1", "Y", true, "v", true, true, ""},
    {"host", "anna", "u1", "Y", true, "v", true, true, ""},
    // An observer named as squeezer only sees the cards.
    {"observer", "anna", "u1", "Y", false, "", false, false, "SHOW"},
    // Another seat squeezes: seats and observers watch, the name announced from its fourth letter.
    {"seat", "anna", "u2", "N", true, "noV", false, false, "WIATING_MASTERMAN***by12 MIPLAYER_POKER"},
    {"observer", "anna", "u2", "N", true, "noV", false, false, "WIATING_MASTERMAN***by12 MIPLAYER_POKER"},
    // A master or host while another seat squeezes sees no squeeze panel.
    {"master", "anna", "u2", "N", false, "", false, true, "SHOW"},
    // A seat the list does not hold is nobody's: a player without a name is not its squeezer.
    {"seat", "", "u9", "N", true, "noV", false, false, ""},
};
const std::vector<game::SeatEntry> kSeats = {{"u1", "anna"}, {"u2", "bobby12"}};

// The decision alone, with no screen: the same rows, the message line's words by their ids.
TEST(SqueezeDecision, WhoSqueezesWhoWatches) {
  for (const RoleCase& k : kRoleCases) {
    SCOPED_TRACE(std::string(k.role) + " " + k.ownName + " " + k.miname);
    const Squeezer squeezer = squeezerOf(kSeats, k.miname, k.ownName);
    EXPECT_EQ(squeezer.keyman, std::string(k.keyman) == "Y");
    SqueezeFacts facts;
    facts.role = game::tableRoleOf(EnterInfo::fromRoleName(k.role).toRole());
    facts.squeezing = true;
    facts.keyman = squeezer.keyman;
    const SqueezeDecision d = decideSqueeze(facts);
    // Nothing open over the table: a panel shown unless a toolbar panel is open is shown.
    const bool panel = d.panel != PanelShow::Hide;
    EXPECT_EQ(panel, k.panel);
    EXPECT_STREQ(wordOf(d.mode), k.mode);
    EXPECT_EQ(d.tappable, k.tappable);
    EXPECT_EQ(d.countdown, k.countdown);
    const DealingLine then = dealingLine(squeezer, panel);
    const std::string message = k.message;
    EXPECT_EQ(d.line == LineWord::Miing, message == "MIING");
    EXPECT_EQ(d.line == LineWord::Show || then == DealingLine::Show, message == "SHOW");
    EXPECT_EQ(then == DealingLine::Announce, message.rfind("WIATING_MASTERMAN", 0) == 0);
    if (then == DealingLine::Announce) {
      EXPECT_NE(message.find(squeezer.announced + " "), std::string::npos);
    }
  }
}

// What the decision leaves to the screen: an open toolbar panel keeps a seat's panel as it was
// but not the master's, and a watcher without a dealt card gets no panel.
TEST(SqueezeDecision, ToolPanelsAndUndealtCards) {
  SqueezeFacts seat{game::TableRole::Seat, true, true, true};
  EXPECT_EQ(decideSqueeze(seat).panel, PanelShow::UnlessToolPanelOpen);
  SqueezeFacts master{game::TableRole::Host, true, true, true};
  EXPECT_EQ(decideSqueeze(master).panel, PanelShow::Show);
  SqueezeFacts watcher{game::TableRole::Observer, true, false, false};
  EXPECT_EQ(decideSqueeze(watcher).steps, SqueezeSteps::Watcher);
  EXPECT_EQ(decideSqueeze(watcher).panel, PanelShow::Hide);
  // No squeeze running: nobody squeezes whatever the name, and a role the table does not know
  // is a seat's.
  for (const auto role : {game::TableRole::Observer, game::TableRole::Seat, game::TableRole::Unnamed})
    EXPECT_EQ(decideSqueeze({role, false, true, true}).steps, SqueezeSteps::Idle);
  EXPECT_EQ(decideSqueeze({game::TableRole::Master, false, true, true}).steps, SqueezeSteps::MasterIdle);
  // A name of three characters or fewer announces nobody; a longer one from its fourth on.
  EXPECT_EQ(squeezerOf({{"u1", "李小龍"}}, "u1", "x").announced, "***");
  EXPECT_EQ(squeezerOf({{"u1", "李小龍王"}}, "u1", "x").announced, "***王");
  EXPECT_EQ(squeezerOf({{"u1", "anna"}}, "", "anna").keyman, false);
}

TEST_F(SqueezeTest, WhoSqueezesWhoWatches) {
  for (const RoleCase& k : kRoleCases) {
    SCOPED_TRACE(std::string(k.role) + " " + k.ownName + " " + k.miname);
    enter(k.role, k.ownName);
    seats({{"u1", "anna"}, {"u2", "bobby12"}});
    betting();
    dealing(k.miname);
    EXPECT_EQ(ctrl().tmpKeyman(), k.keyman);
    EXPECT_EQ(panel().visible(), k.panel);
    EXPECT_EQ(ctrl().miMode(), k.mode);
    EXPECT_EQ(ctrl().pokerPanel()->tappable(), k.tappable);
    EXPECT_EQ(panel().countDown()->visible(), k.countdown);
    if (*k.message) {
      EXPECT_TRUE(said(k.message));
    }
    EXPECT_FALSE(said("MIING") && std::string(k.message) != "MIING");
    host->gameStop();
  }
}

TEST_F(SqueezeTest, TheModeFollowsAChangeOfSqueezer) {
  enter("seat", "anna");
  seats({{"u1", "anna"}, {"u2", "bobby12"}});
  betting();
  dealing("u2");
  EXPECT_EQ(ctrl().miMode(), "noV");
  EXPECT_FALSE(panel().miPoker1()->isMostVIP());
  // Mid-squeeze the server hands the squeeze to this seat: its cards must become draggable.
  dealing("u1");
  EXPECT_EQ(ctrl().miMode(), "v");
  EXPECT_TRUE(panel().miPoker1()->isMostVIP());
  // An update without cards touches neither the card row nor the squeeze panel.
  update(Value::object({{"poker", ""}}));
  EXPECT_TRUE(panel().visible());
  EXPECT_EQ(ctrl().pokerPanel()->tmpPoker(), std::optional<std::string>("S.5,H.13,D.2,C.1,,"));
}

TEST_F(SqueezeTest, DragsAndOpenedCardsGoOutPushesAreReplayed) {
  enter("seat", "anna");
  seats({{"u1", "anna"}, {"u2", "bobby12"}});
  betting();
  dealing("u1");
  raise(panel(), framework::VideoGameEvent::SEND_MIPOKER_INFO,
        Value::object({{"pokerName", "miPoker1"}, {"originX", 1}, {"originY", 2}, {"moveX", 30}, {"moveY", 40}}));
  ASSERT_EQ(sentCount("setMidata"), 1u);
  EXPECT_EQ(server.sentOf("setMidata")[0].arg.get("midata").get("moveX").toNumber(), 30);
  raise(*ctrl().pokerPanel(), framework::VideoGameEvent::ON_OPEN_POKER,
        Value::object({{"pokershow", Value::array({"Y", "Y", "Y", "N", "N", "N"})}}));
  ASSERT_EQ(sentCount("OpenPoker"), 1u);
  EXPECT_EQ(server.sentOf("OpenPoker")[0].arg.get("opoker").items().size(), 6u);

  // A push reaching the squeezer itself closes its panel and brings the video back.
  server.message("pushMidata", Value::object({{"pokerName", "miPoker1"}, {"originX", 10}, {"originY", 230},
                                              {"moveX", 60}, {"moveY", 180}}));
  EXPECT_FALSE(panel().visible());
  EXPECT_TRUE(ctrl().videoPanel()->visible());

  // A watcher replays it, also with the tool panel open (which keeps a hidden panel hidden).
  host->gameStop();
  enter("seat", "carl");
  seats({{"u1", "anna"}, {"u3", "carl"}});
  betting();
  dealing("u1");
  ASSERT_TRUE(panel().visible());
  server.message("pushMidata", Value::object({{"pokerName", "miPoker1"}, {"originX", 10}, {"originY", 230},
                                              {"moveX", 60}, {"moveY", 180}}));
  EXPECT_TRUE(panel().miPoker1()->replaying());

  // A master ignores pushes.
  loop.advance(2000);
  host->gameStop();
  enter("master", "max");
  seats({{"u1", "anna"}, {"u4", "max"}});
  betting();
  dealing("u1");
  panel().setVisible(true);
  server.message("pushMidata", Value::object({{"pokerName", "miPoker1"}, {"originX", 10}, {"originY", 230},
                                              {"moveX", 60}, {"moveY", 180}}));
  EXPECT_TRUE(panel().visible());
  EXPECT_FALSE(panel().miPoker1()->replaying());
}

TEST_F(SqueezeTest, TheSqueezeTimingOutUnderTheFingerSendsNothingMore) {
  enter("seat", "anna");
  seats({{"u1", "anna"}});
  betting();
  dealing("u1", "S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N");
  ASSERT_TRUE(panel().visible());
  auto& card = *panel().miPoker1();
  const auto from = card.localToGlobal({10, 230}), to = card.localToGlobal({60, 180});
  testsupport::pointerDown(*stage, from.x, from.y);
  loop.advance(34);
  testsupport::pointerMove(*stage, to.x, to.y);
  loop.advance(1000);
  ASSERT_EQ(sentCount("setMidata"), 1u);

  // The squeeze time runs out while the finger holds the card and goes on towards opening it.
  update(Value::object({{"status", "dealing"}, {"miing", "0"}, {"pokerDown", 0}}));
  EXPECT_FALSE(panel().visible());
  const auto far = card.localToGlobal({190, -100});
  testsupport::pointerMove(*stage, far.x, far.y);
  loop.advance(3000);
  testsupport::pointerUp(*stage, far.x, far.y);
  loop.advance(2000);
  EXPECT_EQ(sentCount("setMidata"), 1u);
  EXPECT_EQ(sentCount("OpenPoker"), 0u);
}

TEST_F(SqueezeTest, AnOpenOverlayKeepsAHiddenPanelHidden) {
  enter("seat", "carl");
  seats({{"u1", "anna"}, {"u3", "carl"}});
  betting();
  press("functionBtn");
  dealing("u1");
  EXPECT_FALSE(panel().visible()) << "the squeeze panel opened over the function column";
  press("functionBtn");
  dealing("u1");
  EXPECT_TRUE(panel().visible());
  // No card dealt hides the watcher's panel.
  dealing("u1", ",,,,,", "N,N,N,N,N,N");
  EXPECT_FALSE(panel().visible());
}

// The squeezer gets the panel whichever way the sheets and overlays were closed, and not while
// one of them is still open.
TEST_F(SqueezeTest, TheSqueezerGetsThePanelOnceNothingIsOpen) {
  struct Case {
    const char* name;
    std::vector<const char*> presses;
    bool panel;
  };
  const Case cases[] = {
      {"limit sheet closed by its cross", {"functionBtn", "memberBtn", "limitBtn", "closePanelBtn"}, true},
      {"user sheet closed by exit", {"functionBtn", "memberBtn", "exitBtn"}, true},
      {"sheet closed by exit, function column still open", {"functionBtn", "memberBtn", "functionBtn", "exitBtn"}, false},
      {"service column closed by exit", {"functionBtn", "serviceBtn", "exitBtn"}, true},
      {"settings panel still open", {"functionBtn", "settingBtn"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter("seat", "anna");
    seats({{"u1", "anna"}});
    betting();
    EXPECT_FALSE(panel().visible()) << "shown while betting";
    for (const char* name : c.presses) press(name);
    dealing("u1");
    EXPECT_EQ(panel().visible(), c.panel);
    if (c.panel) {
      EXPECT_TRUE(panel().miPoker1()->visible()) << "the squeezer's card";
    }
    host->gameStop();
  }
  // The chooser that the table opens by itself for a player without chips keeps nobody from it.
  enter("seat", "anna", "");
  ASSERT_TRUE(ctrl().toolbar()->settingUI()->visible());
  seats({{"u1", "anna"}});
  betting();
  dealing("u1");
  EXPECT_TRUE(panel().visible());
}

TEST_F(SqueezeTest, ThePanelClosesFiveSecondsAfterTheLastWaitingUpdate) {
  enter("seat", "anna");
  seats({{"u1", "anna"}});
  betting();
  dealing("u1");
  ASSERT_TRUE(panel().visible());
  update(Value::object({{"status", "waiting"}, {"pokershow", "Y,Y,Y,Y,N,N"}, {"result", "2"}}));
  EXPECT_FALSE(ctrl().tmpSetMiVip());
  loop.advance(4000);
  // The same flags again: not redrawn, but the close waits 5000 ms from here.
  update(Value::object({{"pokershow", "Y,Y,Y,Y,N,N"}}));
  loop.advance(4999);
  EXPECT_TRUE(panel().visible());
  loop.advance(1);
  EXPECT_FALSE(panel().visible());
  EXPECT_TRUE(ctrl().videoPanel()->visible());

  // Betting starts: the cards are cleared and the panel stays shut.
  betting("R2");
  EXPECT_FALSE(panel().visible());
  EXPECT_FALSE(ctrl().pokerPanel()->visible());
}

}  // namespace
}  // namespace table
