// The lobby main view over fake table sessions and unconnected lobby connections: the loading
// cover with its exit, the balance line, the entry refusals, entering and leaving a table, the
// split filters and the restart after a new login.
#include <algorithm>
#include <cmath>

#include "framework/events/GameStatusEvent.h"
#include "framework/events/KelStatusEvent.h"
#include "lobby/VIPBacAppDemo.h"
#include "tests/lobby/LobbyTesting.h"
#include "tests/support/LogCapture.h"
#include "tests/table/FakeVIPModel.h"
#include "tests/table/host/RecordingController.h"

namespace lobbytest {
namespace {

using lobby::BacVIPHallAPPMain;
using lobby::TableInfo;
using lobby::VIPBacAppDemo;

// Builds a fresh game object over fakes and plays the services by hand: initGame announces a login
// on the Kel bus, login and feed call the newest VIP hall's reply handlers directly, and the tap
// helpers press controls by name. A test has to call initGame first, because neither the lobby nor
// a VIP hall menu exists before it. The model, the controller and the list of menus are shared
// with the factories given to the game, so a test can look at what a table session recorded or
// reach a hall that a restart has replaced.
class LobbyMain : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    makeGame();
    unloads = framework::Kel::bus().subscribe(framework::KelStatusEvent::UNLOAD_GAME,
                                              [this](platform::core::Event&) { ++unloadGames; });
  }
  // A fresh game object (the earlier one goes with its lobby).
  void makeGame() {
    // The old game leaves the stage before the new one is built, so taps and bus events meet one
    // lobby. Clearing menus with it keeps menus.back() from naming a hall of the earlier game.
    if (game) stage->removeChild(game);
    game.reset();
    menus.clear();
    model = std::make_shared<tabletest::FakeVIPModel>();
    controller = std::make_shared<tabletest::RecordingController>();
    // Both factories capture the fixture and read its members when they run. Each table session of
    // this game therefore gets the same model and controller, and their records add up until the
    // next makeGame.
    game = VIPBacAppDemo::create(
        [this] {
          return std::make_shared<table::BacVIPGameAppMain>(
              [this](const table::EnterInfo&, const std::string&, const std::string&, double, bool) { return model; },
              [this] { return controller; });
        },
        [this] {
          // Every menu built is kept, so front() is the hall of the first login and back() the
          // current one.
          menus.push_back(std::make_shared<lobby::VIPHallMenu>());
          return menus.back();
        });
    stage->addChild(game);
  }
  // Plays the shell's announcement of a login. The first call builds the lobby; a further call on
  // the same game is a restart.
  void initGame() {
    framework::GameStatusEvent e(framework::GameStatusEvent::InitGame);
    e.zorvi = "http://chat.example/room";
    e.id = "player1";
    framework::Kel::dispatchEvent(e);
  }
  BacVIPHallAPPMain& lobbyView() { return *game->lobby(); }
  // Needs an earlier initGame, since back() on an empty list is undefined. After a restart this is
  // the new hall, and so are the targets of feed and login.
  shell::Hall2& vipHall() { return *menus.back()->hall(); }
  void feed(const Value& items) { vipHall().onUpdateGameInfo(items); }
  // ok is the success flag that goes ahead of the reply; a refusal is ok = false with an errCode
  // in the reply.
  void login(const Value& reply, bool ok = true) { vipHall().onLoginBySid(Value(ok), reply); }
  std::shared_ptr<platform::display::DisplayObject> bgChild(const char* name) {
    return lobbyView().background()->getChildByName(name);
  }
  // The bounds are taken in the control's own coordinates, so the middle is right even where its
  // origin is not its top left corner.
  void tapCentre(const char* name) {
    auto o = bgChild(name);
    auto b = o->getBounds(o.get());
    tap(*o, b.x + b.width / 2, b.y + b.height / 2);
  }
  // The card belongs to the focused table, so the focus decides which table the tap enters. The
  // role number is the index into ROLE_BUTTONS.
  void tapRole(int role) {
    auto o = lobbyView().chooser()->card()->getChildByName(lobby::SelectMenu::ROLE_BUTTONS[role]);
    tap(*o, 60, 30);
  }
  // Six free tables; 4 locked, 5 mastered, 3 full.
  Value sixTables() {
    // "sit" is seats taken over seats in all: "7/7" is full, "2/7" has five free. Table 1 keeps
    // the defaults of tableItem, and the filter test counts on it having nobody seated.
    return list({tableItem(1), tableItem(2, {{"sit", "3/7"}}), tableItem(3, {{"sit", "7/7"}}),
                 tableItem(4, {{"lock", "1"}, {"sit", "2/7"}}), tableItem(5, {{"single", "1"}, {"sit", "1/7"}}),
                 tableItem(6, {{"sit", "2/7"}})});
  }
  // The tables on show after filtering, in carousel order; the chooser's getGameListArr holds the
  // whole list.
  std::vector<int> carouselTables() {
    std::vector<int> out;
    for (const auto& t : lobbyView().carousel()->list()) out.push_back(t->tableNum);
    return out;
  }
  // The controller outlives a session, so the count only grows. Tests take it before a step and
  // expect one more after it.
  int removeHandles() const {
    return static_cast<int>(std::count(controller->hooks.begin(), controller->hooks.end(), "removeHandle"));
  }

  std::shared_ptr<tabletest::FakeVIPModel> model = std::make_shared<tabletest::FakeVIPModel>();
  std::shared_ptr<tabletest::RecordingController> controller = std::make_shared<tabletest::RecordingController>();
  std::vector<std::shared_ptr<lobby::VIPHallMenu>> menus;
  std::shared_ptr<VIPBacAppDemo> game;
  platform::core::Subscription unloads;
  int unloadGames = 0;
};

TEST_F(LobbyMain, FirstInitBuildsTheLobbyOnTheStage) {
  EXPECT_EQ(game->lobby(), nullptr);
  framework::GameStatusEvent start(framework::GameStatusEvent::StartGame);
  framework::Kel::dispatchEvent(start);
  // StartGame alone must build nothing; the lobby waits for InitGame.
  EXPECT_EQ(game->lobby(), nullptr);
  initGame();
  ASSERT_NE(game->lobby(), nullptr);
  EXPECT_EQ(lobbyView().zorvi(), "http://chat.example/room");
  EXPECT_NE(lobbyView().mask(), nullptr);
  EXPECT_EQ(stage->inputMode(), platform::display::InputMode::Gesture);
  EXPECT_EQ(menus.size(), 1u);
  EXPECT_EQ(lobbyView().kept(), (std::vector<std::size_t>{100}));
}

TEST_F(LobbyMain, TheCoverTakesEveryTouchButTheExitUntilTheFirstFeed) {
  initGame();
  EXPECT_TRUE(lobbyView().cover()->visible());
  tapCentre("splitSeat");
  // The filter stays unset because the cover took the tap. The same tap after the feed sets it,
  // which shows that the button itself works.
  EXPECT_EQ(lobbyView().activeSplit(), "");
  tapCentre("exitBtn");
  EXPECT_EQ(unloadGames, 1);
  feed(sixTables());
  EXPECT_FALSE(lobbyView().cover()->visible());
  tapCentre("splitSeat");
  EXPECT_EQ(lobbyView().activeSplit(), "splitSeat");
}

// The first feed settles the list. Neither vip "2" nor an empty vip gets a table in, and the
// second feed, whose tables would be listed had they come first, adds nothing.
TEST_F(LobbyMain, AFirstFeedWithoutLevelThreeTablesLeavesTheLobbyEmptyForTheRun) {
  initGame();
  feed(list({tableItem(1, {{"vip", "2"}}), tableItem(2, {{"vip", ""}})}));
  EXPECT_FALSE(lobbyView().cover()->visible());
  EXPECT_TRUE(lobbyView().carousel()->list().empty());
  // A focus of -1 means that no table is focused.
  EXPECT_EQ(lobbyView().chooser()->focus(), -1);
  feed(list({tableItem(1), tableItem(2)}));
  EXPECT_TRUE(lobbyView().chooser()->getGameListArr().empty());
  // Turning an empty carousel must start no movement.
  lobbyView().carousel()->clickLeft();
  EXPECT_FALSE(lobbyView().carousel()->moving());
}

TEST_F(LobbyMain, BalanceLineShowsTheLobbyConnectionsReplyOnly) {
  initGame();
  auto hall = std::dynamic_pointer_cast<shell::Hall>(framework::Kel::hall());
  ASSERT_NE(hall, nullptr);
  // The balance arrives as text and is written as sign, space and two decimals: "1234.5" becomes
  // "¥ 1234.50".
  hall->onUpdateBalance(Value::object({{"event", true}, {"LoginName", "player1"}, {"Balance", "1234.5"}, {"currencyPic", "¥"}}));
  EXPECT_EQ(lobbyView().userText(), "player1");
  EXPECT_EQ(lobbyView().creditText(), "¥ 1234.50");
  // The balance of 1 is readable here, but event is false, so the reply must change nothing.
  hall->onUpdateBalance(Value::object({{"event", false}, {"Balance", 1}}));
  EXPECT_EQ(lobbyView().creditText(), "¥ 1234.50");
  // A balance that is no number leaves the line as it was, and says so in the log.
  for (const Value& unreadable : {Value("12abc"), Value(), Value(std::nan("")), Value::object()}) {
    // A new capture for each value, so a log line from an earlier value can't satisfy the check.
    // "12abc" is in the list because a reader that stops at the first bad letter would accept it
    // as 12.
    testsupport::LogCapture log;
    hall->onUpdateBalance(Value::object({{"event", true}, {"LoginName", "player1"}, {"Balance", unreadable}, {"currencyPic", "¥"}}));
    EXPECT_EQ(lobbyView().creditText(), "¥ 1234.50");
    EXPECT_TRUE(log.contains("no readable balance"));
  }
  // The VIP hall's credit is not shown.
  vipHall().onUpdateHallInfo(Value::object({{"credit", 99}}));
  EXPECT_EQ(lobbyView().creditText(), "¥ 1234.50");
}

TEST_F(LobbyMain, EntryRefusals) {
  struct Case {
    const char* name;
    Value reply;  // undefined: no login reply yet
    bool ok;
    int role;
    const char* alert;  // nullptr: the table opens
  } cases[] = {
      {"no reply, observer", Value(), true, TableInfo::OBSERVER, nullptr},
      {"no reply, master", Value(), true, TableInfo::MASTER, "NO_PRIVILEGE"},
      {"privileged master", Value::object({{"vipPrivilege", "Y"}}), true, TableInfo::MASTER, nullptr},
      {"privileged host", Value::object({{"vipPrivilege", "Y"}}), true, TableInfo::HOST, nullptr},
      {"watcher's seat", Value::object({{"vipPrivilege", "N"}}), true, TableInfo::SEAT, "NO_PRIVILEGE"},
      {"not rmb, observer", Value::object({{"errCode", "NOT_RMB"}}), false, TableInfo::OBSERVER, "NOT_YET_OPEN"},
      {"not vip, master", Value::object({{"errCode", "NOT_VIP"}, {"vipPrivilege", "Y"}}), false, TableInfo::MASTER, "NOT_YET_OPEN"},
  };
  for (const Case& c : cases) {
    // A refusal in the login reply keeps the entry closed until a restart, so each case starts
    // from its own game.
    makeGame();
    // alerts() keeps growing over the cases. The mark is set before initGame, so a stray alert
    // during login or the feed would also fail the case.
    const std::size_t before = alerts().size();
    initGame();
    if (!c.reply.isUndefined()) login(c.reply, c.ok);
    // Table 1 with room for every role.
    feed(list({tableItem(1, {{"sit", "0/7"}}), tableItem(2, {{"sit", "3/7"}})}));
    // Watching and sitting need a table with players, so these roles move to index 1, which is
    // table 2 with 3 of 7 seats taken. Master and host stay on the empty table 1, which has the
    // focus after the feed.
    if (c.role == TableInfo::OBSERVER || c.role == TableInfo::SEAT) {
      lobbyView().chooser()->changeFocusTable(1);
    }
    tapRole(c.role);
    const auto shown = alerts();
    const std::vector<std::string> fresh(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end());
    if (c.alert) {
      EXPECT_EQ(fresh, std::vector<std::string>{c.alert}) << c.name;
      EXPECT_FALSE(lobbyView().showingTable()) << c.name;
    } else {
      EXPECT_TRUE(fresh.empty()) << c.name;
      ASSERT_TRUE(lobbyView().showingTable()) << c.name;
      // Cuts the five letters of "Enter" from the button's name: "observerEnter" gives the entry
      // type "observer".
      const std::string button = lobby::SelectMenu::ROLE_BUTTONS[c.role];
      EXPECT_EQ(lobbyView().host()->enterType(), button.substr(0, button.size() - 5)) << c.name;
    }
  }
}

TEST_F(LobbyMain, EnteringAndLeavingATable) {
  initGame();
  login(Value::object({{"vipPrivilege", "Y"}}));
  feed(list({tableItem(1), tableItem(2, {{"sit", "3/7"}})}));
  tapCentre("splitObserver");  // keeps table 2 alone, which takes the focus
  tapRole(TableInfo::OBSERVER);
  ASSERT_TRUE(lobbyView().showingTable());
  // The background is taken out of the display tree while a table shows, not just hidden, so it
  // has no parent.
  EXPECT_EQ(lobbyView().background()->parent(), nullptr);
  EXPECT_EQ(lobbyView().host()->gameType(), "3001");
  EXPECT_EQ(lobbyView().host()->gameCode(), "2");
  EXPECT_EQ(lobbyView().host()->enterType(), "observer");
  EXPECT_NE(std::find(model->calls.begin(), model->calls.end(), "connect"), model->calls.end());
  // Stands in for the session closing; the lobby listens for this event on the host and puts its
  // background back.
  platform::core::Event closed(table::BacVIPGameAppMain::UNLOAD_VIPGAME);
  lobbyView().host()->dispatchEvent(closed);
  EXPECT_FALSE(lobbyView().showingTable());
  EXPECT_EQ(lobbyView().background()->parent(), &lobbyView());
  // The split filter is as it was.
  EXPECT_EQ(lobbyView().activeSplit(), "splitObserver");
  // One host for the life of the lobby.
  auto host = lobbyView().host();
  // Table 2 still has the focus and free seats, so a second entry works without choosing again.
  tapRole(TableInfo::SEAT);
  EXPECT_EQ(lobbyView().host(), host);
  EXPECT_EQ(lobbyView().host()->enterType(), "seat");
}

// Unlike UNLOAD_VIPGAME, which ends the visit, CHANGE_VIPGAME only hides the host and brings the
// list back. The old session is stopped when the next table is entered.
TEST_F(LobbyMain, AChangeOfTableKeepsTheHiddenTableUntilTheNextEntry) {
  initGame();
  feed(list({tableItem(1, {{"sit", "3/7"}}), tableItem(2, {{"sit", "3/7"}})}));
  tapRole(TableInfo::OBSERVER);
  platform::core::Event change(table::BacVIPGameAppMain::CHANGE_VIPGAME);
  lobbyView().host()->dispatchEvent(change);
  EXPECT_FALSE(lobbyView().host()->visible());
  EXPECT_TRUE(bgChild("closeListBtn")->visible());
  // The last child is drawn on top, so the list lies over the hidden host.
  EXPECT_EQ(lobbyView().getChildIndex(lobbyView().background()), lobbyView().numChildren() - 1);
  // Counted after the change event, so the one further stop belongs to the next entry.
  const int stops = removeHandles();
  tapRole(TableInfo::OBSERVER);
  EXPECT_EQ(removeHandles(), stops + 1);
  EXPECT_TRUE(lobbyView().host()->visible());
}

TEST_F(LobbyMain, OnlyBaccaratTablesOpenAndTheLobbyStaysForOthers) {
  // Opened before the entry, because the refusal shows only in the log, which must name the game
  // type. No host is created for it.
  testsupport::LogCapture log;
  initGame();
  feed(list({tableItem(1, {{"gameType", "3002"}, {"sit", "3/7"}})}));
  tapRole(TableInfo::OBSERVER);
  EXPECT_EQ(lobbyView().host(), nullptr);
  EXPECT_EQ(lobbyView().background()->parent(), &lobbyView());
  EXPECT_TRUE(log.contains("3002"));
}

TEST_F(LobbyMain, SplitFiltersKeepTablesByTheirEntryStates) {
  initGame();
  login(Value::object({{"vipPrivilege", "Y"}}));
  feed(sixTables());
  EXPECT_EQ(carouselTables(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  tapCentre("splitSeat");
  // Seats: 2 and 6 (4 is locked, 5 mastered, 3 full, 1 has nobody to sit with).
  EXPECT_EQ(carouselTables(), (std::vector<int>{2, 6}));
  // The timer applies the filter again while one is on, so the carousel follows later feeds.
  EXPECT_TRUE(lobbyView().splitTimerRunning());
  auto shown = lobbyView().carousel()->list();
  // Observer keeps 2, 3 and 6; master keeps 1 only.
  tapCentre("splitObserver");
  // Table 3 is full but stays, as a watcher needs no seat. Table 1 drops out with nobody at it, as
  // do the locked 4 and the mastered 5.
  EXPECT_EQ(carouselTables(), (std::vector<int>{2, 3, 6}));
  tapCentre("splitMaster");
  EXPECT_EQ(carouselTables(), (std::vector<int>{1}));
  // Nobody may master once table 1 fills; the next tick empties the carousel, a later one refills it.
  feed(list({tableItem(1, {{"sit", "7/7"}})}));
  // Long enough for at least one tick of the split timer. The feed named table 1 alone; the other
  // five keep their earlier state.
  run(3000);
  EXPECT_TRUE(carouselTables().empty());
  EXPECT_EQ(lobbyView().chooser()->focus(), -1);
  feed(list({tableItem(1, {{"sit", "0/7"}})}));
  run(3000);
  EXPECT_EQ(carouselTables(), (std::vector<int>{1}));
  // Off again: the whole list with table 1 in the centre.
  tapCentre("splitMaster");
  // Tapping the active filter again turns it off, and its timer has to stop with it.
  EXPECT_FALSE(lobbyView().splitTimerRunning());
  EXPECT_EQ(carouselTables(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lobbyView().carousel()->list()[*lobbyView().carousel()->centre()]->tableNum, 1);
  EXPECT_EQ(lobbyView().activeSplit(), "");
}

TEST_F(LobbyMain, SwitchingToAFilterThatKeepsTheSameTablesLeavesTheCarousel) {
  initGame();
  feed(list({tableItem(1, {{"sit", "3/7"}}), tableItem(2, {{"sit", "3/7"}})}));
  tapCentre("splitObserver");
  auto pictures = lobbyView().carousel()->list();
  // Moves the centre off its starting place first. A carousel rebuilt by the next filter would put
  // it back, and the comparison below would fail.
  lobbyView().carousel()->clickRight();
  run(1000);
  const auto centre = lobbyView().carousel()->centre();
  tapCentre("splitSeat");  // the same two tables
  EXPECT_EQ(lobbyView().carousel()->centre(), centre);
  EXPECT_EQ(lobbyView().activeSplit(), "splitSeat");
}

TEST_F(LobbyMain, SwipesTurnTheCarousel) {
  initGame();
  feed(list({tableItem(1), tableItem(2), tableItem(3)}));
  // -1 is a swipe to the left and brings the next table, 1 goes back, and 0 does nothing. The run
  // lets each turn finish before the centre is read.
  lobbyView().onSwipe(-1);
  run(1000);
  EXPECT_EQ(lobbyView().carousel()->list()[*lobbyView().carousel()->centre()]->tableNum, 2);
  lobbyView().onSwipe(1);
  run(1000);
  EXPECT_EQ(lobbyView().carousel()->list()[*lobbyView().carousel()->centre()]->tableNum, 1);
  lobbyView().onSwipe(0);
  EXPECT_FALSE(lobbyView().carousel()->moving());
  // A finger across the strip, in the gesture mode the game object switched on.
  testsupport::touchSwipe(*stage, 700, 60, 520, 60);
  run(1000);
  EXPECT_EQ(lobbyView().carousel()->list()[*lobbyView().carousel()->centre()]->tableNum, 2);
}

TEST_F(LobbyMain, AMouseDragTurnsTheCarouselOneStep) {
  initGame();
  feed(list({tableItem(1), tableItem(2), tableItem(3), tableItem(4), tableItem(5)}));
  auto centreTable = [&] { return lobbyView().carousel()->list()[*lobbyView().carousel()->centre()]->tableNum; };
  ASSERT_EQ(centreTable(), 1);
  // A short drag to the left over the outer right picture: a press there alone would move two
  // places, the drag is the swipe and moves one.
  auto outer = lobbyView().carousel()->getChildByName("3");
  ASSERT_TRUE(outer);
  // Measured against the stage, because the pointer calls take stage coordinates.
  const platform::display::Rectangle r = outer->getBounds(stage.get());
  const double x = r.x + r.width / 2, y = r.y + r.height / 2;
  testsupport::pointerMove(*stage, x + 25, y);
  testsupport::pointerDown(*stage, x + 25, y);
  testsupport::pointerMove(*stage, x, y);
  // The drag covers 50 units, from x + 25 to x - 25, and must already count as a swipe. One step
  // leads from table 1 to 2, where a press would have led to 3.
  testsupport::pointerUp(*stage, x - 25, y);
  run(1000);
  EXPECT_EQ(centreTable(), 2);
  // And to the right, across the strip.
  testsupport::pointerDown(*stage, 400, 60);
  testsupport::pointerMove(*stage, 500, 60);
  // 200 units to the right turn the carousel back one step, to table 1.
  testsupport::pointerUp(*stage, 600, 60);
  run(1000);
  EXPECT_EQ(centreTable(), 1);
}

// Sets up everything a restart has to clear (a filter with its timer, a closed entry, a balance
// line), then restarts once from the lobby and once from an open table.
TEST_F(LobbyMain, ARestartStopsTheTableAndClosesTheOldVipHall) {
  initGame();
  login(Value::object({{"vipPrivilege", "Y"}}));
  feed(sixTables());
  tapCentre("splitObserver");
  login(Value::object({{"errCode", "NOT_RMB"}}), false);
  // Index 1 is table 2, which has players, so the alert can only come from the refused login and
  // not from the state of the table.
  lobbyView().chooser()->changeFocusTable(1);
  tapRole(TableInfo::OBSERVER);
  ASSERT_EQ(alerts().back(), "NOT_YET_OPEN");
  login(Value::object({{"vipPrivilege", "Y"}}));  // the entry stays closed until a restart
  auto hall = std::dynamic_pointer_cast<shell::Hall>(framework::Kel::hall());
  // Fills the balance line, so that finding it empty after the restart proves it was cleared.
  hall->onUpdateBalance(Value::object({{"event", true}, {"LoginName", "player1"}, {"Balance", 10}, {"currencyPic", "$"}}));
  initGame();  // a later login while no table shows: the old hall goes
  auto old = menus.front();
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_TRUE(lobbyView().chooser()->entryOpen());
  EXPECT_EQ(lobbyView().creditText(), "");
  EXPECT_EQ(lobbyView().activeSplit(), "");
  EXPECT_FALSE(lobbyView().splitTimerRunning());
  for (const char* b : BacVIPHallAPPMain::SPLIT_BUTTONS) {
    // Covers splitObserver too, which was pressed before the restart; its picture must go back
    // along with the filter.
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(bgChild(b))->currentLabel(), "up") << b;
  }
  // The table list stays; the old VIP hall is heard no more.
  EXPECT_EQ(lobbyView().chooser()->getGameListArr().size(), 6u);
  // The same feed goes first through the old hall and then through the new one. Only the second
  // may lock table 1, so a subscription left on the old hall would show here.
  old->hall()->onUpdateGameInfo(list({tableItem(1, {{"lock", "1"}})}));
  EXPECT_FALSE(lobbyView().chooser()->getGameListArr()[0]->isLock);
  feed(list({tableItem(1, {{"lock", "1"}})}));
  EXPECT_TRUE(lobbyView().chooser()->getGameListArr()[0]->isLock);
  EXPECT_FALSE(lobbyView().cover()->visible());

  // A later login while a table shows: the session stops and the lobby comes back.
  lobbyView().chooser()->changeFocusTable(1);
  tapRole(TableInfo::OBSERVER);
  ASSERT_TRUE(lobbyView().showingTable());
  const int stops = removeHandles();
  initGame();
  // Exactly one more stop: the restart ends the running session itself, without waiting for the
  // table to report that it closed.
  EXPECT_EQ(removeHandles(), stops + 1);
  EXPECT_FALSE(lobbyView().showingTable());
  EXPECT_EQ(lobbyView().background()->parent(), &lobbyView());
}

}  // namespace
}  // namespace lobbytest
