// The lobby against the operator simulator in-process: the shell logs in, the game object builds
// the lobby, the VIP hall feeds it, and the player enters tables in every role and comes back.
// Also renders the lobby as the player sees it (a PNG under the build folder).
#include <filesystem>

#include "lobby/VIPBacAppDemo.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/BacVIPViewModelAppVer2.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Controls.h"

namespace lobbytest {
namespace {

using framework::Kel;
using lobby::BacVIPHallAPPMain;
using lobby::VIPBacAppDemo;

class LobbyE2E : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    platform::core::Settings::instance().set("device", "phone");
    // Quick hands, so that the roads fill within a few program minutes.
    auto& t = house->tableDefaults();
    t.bettingSeconds = 2;
    t.initingMs = 200;
    t.dealCardMs = 150;
    t.waitingMs = 300;
    // The art the client loads besides the shell's (the table screen is built at every entry).
    for (const char* folder : {"assets/art/roads", "assets/art/cards", "assets/art/video", "assets/art/table"}) {
      ASSERT_TRUE(platform::art::ArtLibrary::shared().load(folder).ok()) << folder;
    }
    lobby::install("assets/art");
    startShell();
    ASSERT_TRUE(ready());
  }

  // Logs in from the login view and waits for the lobby's first feed.
  void login(const std::string& account, const std::string& password) {
    ASSERT_TRUE(drive([&] { return state() == "s_loginView"; })) << state();
    type(account, password);
    press("f_vipEenterBtn");
    ASSERT_TRUE(drive([&] { return state() == "s_game"; })) << "stuck in " << state();
    game = std::dynamic_pointer_cast<VIPBacAppDemo>(main().ui()->game);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->lobby(), nullptr);
    ASSERT_TRUE(drive([&] { return !lobbyView().firstFeedPending() && !lobbyView().creditText().empty(); }))
        << "no feed or no balance";
  }
  // Leaves by the exit button and waits for the login view.
  void exitLobby() {
    if (auto p = main().panels(); p && p->alertVisible()) closeAlertByPress();
    ASSERT_TRUE(testsupport::pressControl(*stage, lobbyView(), "exitBtn"));
    ASSERT_TRUE(drive([&] { return state() == "s_loginView"; })) << state();
  }
  BacVIPHallAPPMain& lobbyView() { return *game->lobby(); }
  // Focuses the chooser on table n and presses the role's button on its card, if the card
  // shows one that takes the press.
  void enter(int tableNum, int role) {
    auto& list = lobbyView().chooser()->getGameListArr();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->tableNum == tableNum) lobbyView().chooser()->changeFocusTable(static_cast<int>(i));
    }
    // The card's buttons open once the VIP hall's credit has come, as the player sees them do.
    static const char* const buttons[] = {"masterEnter", "hostEnter", "observerEnter", "seatEnter"};
    drive([&] { return bool(testsupport::takesPress(*stage, lobbyView(), buttons[role])); }, 3000);
    (void)testsupport::pressControl(*stage, lobbyView(), buttons[role]);
  }
  std::size_t vipHallClients() const {
    auto* s = house->services().find("HallVip/");
    if (!s) s = house->services().find("HallVip");
    return s ? s->clients() : 0;
  }
  // Waits until the table's game service holds a client of the lobby's table session.
  bool seatedAt(int tableNum) {
    return drive([&] {
      auto* g = house->gameService(tableNum);
      return g && g->clients() > 0 && lobbyView().showingTable();
    });
  }

  std::shared_ptr<VIPBacAppDemo> game;
};

TEST_F(LobbyE2E, LoginFillsTheLobbyAndEveryRoleEntersATable) {
  login("player1@vip", "pass1111");
  EXPECT_EQ(lobbyView().userText(), "player1");
  EXPECT_EQ(lobbyView().creditText(), "¥ 50000.00");
  EXPECT_FALSE(lobbyView().cover()->visible());
  auto& list = lobbyView().chooser()->getGameListArr();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0]->tableNum, 1);
  EXPECT_EQ(list[0]->dealerName, std::optional<std::string>("Anna"));
  EXPECT_NE(list[0]->portrait, nullptr);
  EXPECT_TRUE(list[3]->isLock);
  EXPECT_TRUE(list[4]->isMaster);
  EXPECT_TRUE(lobbyView().chooser()->vipPrivilege());
  EXPECT_EQ(vipHallClients(), 1u);

  // The seat filter keeps the tables with seats to take: 2 and 6.
  ASSERT_TRUE(testsupport::pressControl(*stage, lobbyView(), "splitSeat"));
  std::vector<int> kept;
  for (const auto& t : lobbyView().carousel()->list()) kept.push_back(t->tableNum);
  EXPECT_EQ(kept, (std::vector<int>{2, 6}));

  // A seat at table 2; the table closes and the lobby comes back with the new balance.
  enter(2, lobby::TableInfo::SEAT);
  ASSERT_TRUE(seatedAt(2));
  EXPECT_EQ(lobbyView().host()->enterType(), "seat");
  EXPECT_NE(dynamic_cast<table::BacVIPViewModelAppVer2*>(lobbyView().host()->controller().get()), nullptr);
  EXPECT_EQ(lobbyView().host()->gameCode(), "2");
  // The table writes the account's sign, as the lobby does.
  auto* table = dynamic_cast<table::BacVIPViewModelAppVer2*>(lobbyView().host()->controller().get());
  ASSERT_TRUE(drive([&] { return table->infoStrip()->textOf("credit") == "¥ 50000.00"; }))
      << table->infoStrip()->textOf("credit");
  ASSERT_TRUE(house->accounts().setCredit(Kel::getSID(), 43210.5));
  house->gameService(2)->dropConnections();
  ASSERT_TRUE(drive([&] { return !lobbyView().showingTable(); })) << "the table did not close";
  ASSERT_TRUE(drive([&] { return lobbyView().creditText() == "¥ 43210.50"; })) << lobbyView().creditText();
  EXPECT_EQ(lobbyView().activeSplit(), "splitSeat");
  EXPECT_EQ(lobbyView().background()->parent(), game->lobby().get());

  // Every later login restarts the lobby on one VIP hall session.
  struct Login {
    const char* account;
    const char* password;
    int table;
    int role;
    const char* roleName;
  } logins[] = {{"master1@vip", "pass3333", 1, lobby::TableInfo::MASTER, "master"},
                {"host1@vip", "pass6666", 1, lobby::TableInfo::HOST, "host"},
                {"watch1@vip", "pass7777", 3, lobby::TableInfo::OBSERVER, "observer"}};
  for (const Login& l : logins) {
    exitLobby();
    login(l.account, l.password);
    EXPECT_EQ(lobbyView().userText(), std::string(l.account).substr(0, std::string(l.account).find('@')));
    ASSERT_TRUE(drive([&] { return vipHallClients() == 1u; })) << l.account << ": " << vipHallClients() << " VIP hall sessions";
    EXPECT_EQ(lobbyView().activeSplit(), "") << l.account;
    enter(l.table, l.role);
    ASSERT_TRUE(seatedAt(l.table)) << l.account;
    EXPECT_EQ(lobbyView().host()->enterType(), l.roleName);
    house->gameService(l.table)->dropConnections();
    ASSERT_TRUE(drive([&] { return !lobbyView().showingTable(); })) << l.account;
  }
  // The watcher may only look on.
  EXPECT_FALSE(lobbyView().chooser()->vipPrivilege());
  enter(lobbyView().chooser()->getGameListArr()[1]->tableNum, lobby::TableInfo::SEAT);
  EXPECT_FALSE(lobbyView().showingTable());
}

TEST_F(LobbyE2E, AccountsOutsideTheVipHallMayNotEnter) {
  for (const char* account : {"usd1@vip", "plain1@vip"}) {
    if (game) exitLobby();
    login(account, std::string(account) == "usd1@vip" ? "pass8888" : "pass9999");
    ASSERT_TRUE(drive([&] { return !lobbyView().chooser()->entryOpen(); })) << account;
    // Each sees its own account's sign: dollars for the dollar account.
    EXPECT_EQ(lobbyView().creditText(), std::string(account) == "usd1@vip" ? "$ 10000.00" : "¥ 10000.00");
    enter(2, lobby::TableInfo::OBSERVER);
    EXPECT_FALSE(lobbyView().showingTable()) << account;
  }
}

TEST_F(LobbyE2E, SnapshotOfTheLobby) {
  login("master1@vip", "pass3333");
  // Some hands on every table, then the feed that carries their roads.
  loop.advance(90000);
  ASSERT_TRUE(drive([&] {
    auto& list = lobbyView().chooser()->getGameListArr();
    return list[0]->roadMap && list[0]->roadMap->size() > 40;
  }));
  ASSERT_TRUE(testsupport::pressControl(*stage, lobbyView(), "rightBtn"));
  loop.advance(1000);
  platform::render::installTextMeasurer();
  stage->setScreenSize(1136, 640);
  platform::render::Renderer image(1136, 640);
  image.render(*stage);
  std::filesystem::create_directories(LOBBY_SNAPSHOT_DIR);
  ASSERT_TRUE(image.writePng(std::string(LOBBY_SNAPSHOT_DIR) + "/lobby.png").ok());
  // Felt around, the white road board on the card.
  EXPECT_EQ(image.pixel(5, 300) & 0xFFFFFF, 0x0B5D1Eu);
  EXPECT_EQ(image.pixel(148 + 282 + 300, 334 + 230) & 0xFFFFFF, 0xFFFFFFu);
  // The mastered table: the cover darkens the card and names the master.
  lobbyView().chooser()->changeFocusTable(4);
  image.render(*stage);
  ASSERT_TRUE(image.writePng(std::string(LOBBY_SNAPSHOT_DIR) + "/lobby-mastered.png").ok());
  EXPECT_LT(image.pixel(148 + 282 + 300, 334 + 230) & 0xFF, 0x80u);
}

}  // namespace
}  // namespace lobbytest
