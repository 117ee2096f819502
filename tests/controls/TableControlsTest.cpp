// The table screen as each role finds it, every control pressed through the stage as the
// player's mouse presses it, and what the press must do: the state shown and the call that
// reaches the game server. A control that is locked for the role must refuse the press and send
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "cards/MiPokerPanelVer2.h"
#include "cards/SquintCard.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "tests/support/Controls.h"
#include "tests/table/controller/ControllerFixture.h"
#include "video/VideoHDSD.h"
#include "video/LiveVideo.h"
#include "video/VideoSelectPanel.h"

namespace table {
namespace {

using platform::core::Value;
using testsupport::Cursor;

class TableControls : public tabletest::ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    pages = framework::Kel::addEventListener(framework::KelStatusEvent::NAVIGATE_TO, [this](platform::core::Event& e) {
      opened.push_back(static_cast<framework::KelStatusEvent&>(e).url());
    });
  }

  void TearDown() override {
    framework::Kel::removeEventListener(pages);
    ControllerFixture::TearDown();
  }

  // One control of the screen and what pressing it must do.
  struct Row {
    const char* control;
    std::function<bool()> effect;  // holds once the press is done
    bool pressable = true;         // false: the role finds it locked, the press must not reach it
    const platform::display::DisplayObjectContainer* under = nullptr;  // where it is looked up (the table)
  };
  void run(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.control);
      const std::size_t before = server.sent.size();
      auto pressed = testsupport::pressControl(*stage, r.under ? *r.under : *host, r.control);
      frame();  // what a press asks of the facade runs on the next frame
      if (r.pressable) {
        EXPECT_TRUE(pressed);
      } else {
        EXPECT_FALSE(pressed) << "a locked control took the press";
        EXPECT_EQ(server.sent.size(), before) << "a locked control sent " << server.sent.back().action();
      }
      if (r.effect) {
        EXPECT_TRUE(r.effect()) << "the press of " << r.control << " did not do its part";
      }
    }
  }
  // Enters table 25 as the role; the server's records give a limit for every bet area.
  void sit(const std::string& role, const std::string& chipList = "10,100,1000", Value max = Value(5000)) {
    host->gameStart("3001", "25", role);
    server.status("NetConnection.Connect.Success");
    server.message("onLogin");
    server.message("onUserInfo", Value::object({{"userName", "anna"}, {"credit", 5000}, {"chipList", chipList},
                                                {"chipFilter", "10,50,100,500,1000,5000"}, {"min", 100},
                                                {"max", max}, {"tie", 1000}, {"pair", 1000}, {"ou", 1000},
                                                {"perfectPair", 1000}, {"eitherPair", 1000}}));
    // A seated login takes its limits from the table list, an observer from its own record.
    server.message("onTableList", Value::object({{"vip", "2"}, {"min", 100}, {"max", max}, {"tieMax", 1000},
                                                 {"pairMax", 1000}, {"ouMax", 1000}, {"perfectPairMax", 1000},
                                                 {"eitherPairMax", 1000}}));
    server.message("onVideoLink", Value::object({{"ip0", "v0"}, {"ip1", "v1"}, {"ip2", "v2"}}));
  }
  std::string playedUrl() {
    auto& v = *ctrl().videoPanel()->video0;
    return v.nc ? v.nc->uri() : "";
  }
  double pending(int betType) { return ctrl().chipStacks()->stack(betType)->add(); }
  bool sentLast(const std::string& action) { return !server.sent.empty() && server.sent.back().action() == action; }

  std::vector<std::string> opened;
  platform::core::ListenerId pages = 0;
};

TEST_F(TableControls, BetAreasChipsClearAndCommitForEveryRole) {
  for (const char* role : {"master", "host", "seat", "observer"}) {
    SCOPED_TRACE(role);
    sit(role);
    betting("R1", "1-7");
    const Row chip{"100", [this] { return ctrl().chipTray()->selectValue() == 100; }};
    run({chip});
    for (int type : {1, 2, 3, 4, 5, 6, 7, 12, 13}) {
      const std::string name = "b" + std::to_string(type);
      SCOPED_TRACE(name);
      EXPECT_TRUE(testsupport::pressControl(*stage, *host, name));
      EXPECT_EQ(pending(type), 100) << "no pending chip on " << name << "; alerts " << ::testing::PrintToString(alerts());
    }
    run({{"cancelBtn", [this] { return pending(1) == 0 && pending(13) == 0; }},
         {"b1", [this] { return pending(1) == 100; }},
         {"commitBtn", [this] { return sentLast("bet") && !ctrl().commandPanel()->isUnlocked(); }}});
    ASSERT_EQ(sentCount("bet"), 1u);
    EXPECT_EQ(server.sentOf("bet")[0].arg.get("b1").toNumber(), 100) ;
    host->gameStop();
    server.sent.clear();
  }
}

}  // namespace
}  // namespace table

namespace table {
namespace {

// The master's buttons (deal and fly-deal in the command row, change dealer and change road box
// in the function column) work for the master and the host, and are locked for every other role,
// a role the lobby never sends included.
TEST_F(TableControls, TheMastersButtonsWorkForMasterAndHostOnly) {
  struct Case {
    const char* role;
    bool holds;
  };
  for (const Case& k : {Case{"master", true}, Case{"host", true}, Case{"seat", false}, Case{"observer", false},
                        Case{"dealer", false}}) {
    SCOPED_TRACE(k.role);
    sit(k.role);
    betting("R1", "1-7");
    auto sent = [this](const char* action, std::size_t n) { return [this, action, n] { return sentCount(action) == n; }; };
    run({{"flyBtn", sent("setDealing", k.holds ? 1 : 0), k.holds}});
    // The next round: a committed bet puts the deal button in the fly-deal button's place.
    betting("R2", "1-8");
    run({{"100", nullptr}, {"b1", nullptr}, {"commitBtn", sent("bet", 1)}});
    server.message("onBet", Value::object({{"b1", 100}}));
    if (k.holds) {
      run({{"dealBtn", sent("setDealing", 2)}});
    } else {
      run({{"flyBtn", sent("setDealing", 0), false}});
    }
    run({{"functionBtn", [this] { return ctrl().toolbar()->functionUI()->visible(); }},
         {"changeDealerBtn", sent("ChangeDealer", k.holds ? 1 : 0), k.holds},
         {"changeRoadBoxBtn", sent("CleanRoadmap", k.holds ? 1 : 0), k.holds}});
    host->gameStop();
    server.sent.clear();
  }
}

}  // namespace
}  // namespace table

namespace table {
namespace {

// The toolbar with its columns, the two sheets and their tabs, the chip-set chooser, the road
// map's taps and the video route chooser, as a seated player finds them; exit last.
TEST_F(TableControls, ToolbarSheetsChooserRoadsAndRoutes) {
  sit("seat");
  betting("R1", "1-7");
  auto& c = ctrl();
  auto& bar = *c.toolbar();
  auto shown = [](const auto& o) { return [o] { return o->visible(); }; };
  auto only = [&c](bool limit, bool user) {
    return [&c, limit, user] { return c.limitSheet()->visible() == limit && c.userSheet()->visible() == user; };
  };
  const std::size_t pagesBefore = opened.size();
  run({
      {"functionBtn", shown(bar.functionUI())},
      {"memberBtn", [&] { return c.userSheet()->visible() && !bar.functionUI()->visible(); }},
      {"limitBtn", only(true, false)},
      {"accountBtn", only(false, true)},
      {"limitBtn", only(true, false)},
      {"closePanelBtn", only(false, false)},
      {"functionBtn", shown(bar.functionUI())},
      {"memberBtn", only(false, true)},
      {"exitBtn", [&] { return !c.userSheet()->visible() && unloaded == 0; }},
      {"functionBtn", shown(bar.functionUI())},
      {"serviceBtn", shown(bar.toolUI())},
      // A page opens; the service column stays until exit closes it.
      {"betHistoryBtn", [&] { return opened.size() == pagesBefore + 1; }},
      {"helpBtn", [&] { return opened.size() == pagesBefore + 2; }},
      {"exitBtn", [&] { return !bar.toolUI()->visible() && unloaded == 0; }},
      {"functionBtn", nullptr},
      {"settingBtn", shown(bar.settingUI())},
      {"chipSetBtn", shown(c.chipChooser())},
      // The chooser's chips toggle; the save sends the new set.
      {"50", nullptr, true, c.chipChooser().get()},
      {"saveChipBtn", [&] { return sentLast("setChipValue"); }, true, c.chipChooser().get()},
      {"exitBtn", [&] { return !bar.settingUI()->visible() && unloaded == 0; }},
      // The road map: the ask buttons switch each other, a tap on the road shows the next road.
      {"B_raskbtn", [&] { return !c.roadMap()->bankerAskButton()->mouseEnabled() && c.roadMap()->playerAskButton()->mouseEnabled(); }},
      {"P_raskbtn", [&] { return c.roadMap()->bankerAskButton()->mouseEnabled() && !c.roadMap()->playerAskButton()->mouseEnabled(); }},
      {"roadMap", [&] { return c.roadMap()->nowMap() == 1; }},
      {"videoSelectListBtn", [&] { return c.routeChooser()->videoServerSelector->visible(); }},
  });
  EXPECT_EQ(server.sentOf("setChipValue").back().arg.get("chipList").toText().find("50") != std::string::npos, true);
  // The route list: its second row picks that route, and the stream plays from its server.
  auto list = testsupport::findShown(*c.routeChooser(), "list");
  ASSERT_TRUE(list);
  EXPECT_TRUE(testsupport::pressControl(*stage, list, Cursor::Any, {0.5, 0.75}));
  EXPECT_FALSE(c.routeChooser()->videoServerSelector->visible());
  EXPECT_EQ(playedUrl().rfind("rtmp://v2/", 0), 0u) << playedUrl();
  run({{"exitBtn", [&] { return unloaded == 1; }}});
}

}  // namespace
}  // namespace table

namespace table {
namespace {

platform::display::Rectangle boundsOf(const std::shared_ptr<platform::display::DisplayObject>& o) {
  return o ? o->getBounds(o->stage()) : platform::display::Rectangle{};
}

// The command row as the client builds it: commit and clear right of the tray's five chips, the
// master's deal and fly-deal on one spot right of clear, all clear of the function button.
TEST_F(TableControls, TheMastersSpotIsRightOfCommitAndClear) {
  sit("master", "10,50,100,500,1000");
  betting("R1", "1-7");
  auto find = [this](const char* name) { return testsupport::findShown(*host, name); };
  const auto fifthChip = boundsOf(find("1000"));
  const auto commit = boundsOf(find("commitBtn"));
  const auto clear = boundsOf(find("cancelBtn"));
  const auto fly = boundsOf(find("flyBtn"));
  const auto function = boundsOf(find("functionBtn"));
  ASSERT_GT(fly.width, 0);
  EXPECT_GE(commit.left(), fifthChip.right()) << "commit covers the tray's fifth chip";
  EXPECT_GT(clear.left(), commit.left());
  EXPECT_GE(fly.left(), clear.right()) << "fly-deal stands left of clear";
  EXPECT_NEAR(fly.top(), commit.top(), 1) << "not in the command row";
  EXPECT_LE(fly.right(), function.left()) << "fly-deal covers the function button";
  run({{"100", nullptr}, {"b1", nullptr}, {"commitBtn", nullptr}});
  server.message("onBet", Value::object({{"b1", 100}}));
  const auto deal = boundsOf(find("dealBtn"));
  EXPECT_EQ(deal.left(), fly.left()) << "deal and fly-deal share one spot";
  EXPECT_EQ(deal.top(), fly.top());
}

// A pile of twenty chips on a lower-row area stays below the upper row: its names show and its
// areas take their presses.
TEST_F(TableControls, ATallPileLeavesTheUpperRowFree) {
  struct Bets {
    double getAmount(std::int32_t type) const { return type == 1 || type == 2 ? 88888 : 0; }
  };
  sit("seat");
  betting("R1", "1-7");
  ctrl().chipStacks()->setDataAdd(Bets{});
  ASSERT_GE(ctrl().chipStacks()->stack(1)->chipadd()->fullCount(), 20);
  for (int lower : {1, 2}) {
    const auto pile = boundsOf(ctrl().chipStacks()->stack(lower));
    for (int upper : {3, 4, 5, 6, 7}) {
      const auto zone = boundsOf(testsupport::findShown(*host, "b" + std::to_string(upper)));
      const bool across = pile.left() < zone.right() && zone.left() < pile.right();
      EXPECT_FALSE(across && pile.top() < zone.bottom())
          << "the pile on " << lower << " reaches up to " << pile.top() << " over area " << upper << " (bottom "
          << zone.bottom() << ")";
    }
  }
  run({{"10", nullptr}});
  for (int upper : {3, 4, 5, 6, 7}) {
    SCOPED_TRACE(upper);
    EXPECT_TRUE(testsupport::pressControl(*stage, *host, "b" + std::to_string(upper)));
  }
}

// A table without a maximum ("--") and chips below its minimum: the range line reads the lower
// bound and infinity, not the digits of the largest real.
TEST_F(TableControls, TheRangeLineOfAnUnboundedTableIsReadable) {
  struct Case {
    const char* role;
    Value max;
    const char* text;
  };
  // A seat takes the table's maximum by the whole-number rule, an observer its own record's.
  for (const Case& c : {Case{"seat", Value("--"), "10 ~ \xE2\x88\x9E"}, Case{"observer", Value(1e300), "10 ~ \xE2\x88\x9E"},
                        Case{"seat", Value(5), "10 ~ 5"}}) {
    SCOPED_TRACE(c.role);
    sit(c.role, "1,5", c.max);
    EXPECT_EQ(ctrl().chipTray()->limitRangeTxt()->text(), c.text);
    EXPECT_TRUE(ctrl().chipTray()->limitRangeTxt()->visible());
    host->gameStop();
  }
}

}  // namespace
}  // namespace table

namespace table {
namespace {

// The squeezer's card dragged open by the mouse through the stage: the drag goes to the server
// for the watchers, and the squeeze panel's card is the object that takes the press.
TEST_F(TableControls, TheSqueezersCardTakesTheDrag) {
  sit("seat");
  seats({{"u1", "anna"}});
  betting("R1", "1-7");
  update(Value::object({{"status", "dealing"}, {"poker", "S.5,H.13,D.2,C.1,,"}, {"pokershow", "N,Y,N,Y,N,N"},
                        {"miing", "1"}, {"mitype", "player"}, {"miName", "u1"}, {"pokerDown", 12}}));
  auto& squeeze = *ctrl().squeezePanel();
  ASSERT_TRUE(squeeze.visible());
  auto card = squeeze.miPoker1();
  ASSERT_TRUE(testsupport::takesPress(*stage, squeeze, card->name())) << "the squeeze card";
  const auto b = card->getBounds(stage.get());
  // From near the card's lower edge upward, as a finger peels it.
  const double x = b.x + b.width / 2;
  testsupport::pointerDown(*stage, x, b.y + b.height * 0.9);
  for (int i = 1; i <= 10; ++i) {
    testsupport::pointerMove(*stage, x, b.y + b.height * (0.9 - 0.04 * i));
    loop.advance(200);
  }
  testsupport::pointerUp(*stage, x, b.y + b.height * 0.5);
  loop.advance(1200);
  EXPECT_GE(sentCount("setMidata"), 1u) << "the drag never reached the server";
}

}  // namespace
}  // namespace table
