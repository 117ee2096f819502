// The lobby as the client builds it after a login against the simulator: its split filters,
// arrows, a role button of the chooser card and its exit, each pressed by the mouse through the
// stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/BacVIPHallAPPMain.h"
#include "lobby/PicLoop.h"
#include "lobby/SelectMenu.h"
#include "lobby/VIPBacAppDemo.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Controls.h"

namespace shelltest {
namespace {

class LobbyControls : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* folder : {"assets/art/roads", "assets/art/cards", "assets/art/video", "assets/art/table"})
      ASSERT_TRUE(platform::art::ArtLibrary::shared().load(folder).ok()) << folder;
    lobby::install("assets/art");
    startShell();
    ASSERT_TRUE(ready());
  }
  void login(const std::string& account, const std::string& password) {
    ASSERT_TRUE(drive([&] { return state() == "s_loginView"; })) << state();
    type(account, password);
    press("f_vipEenterBtn");
    ASSERT_TRUE(drive([&] { return state() == "s_game"; })) << state();
    game = std::dynamic_pointer_cast<lobby::VIPBacAppDemo>(main().ui()->game);
    ASSERT_TRUE(game && game->lobby());
    ASSERT_TRUE(drive([&] { return !lobbyView().firstFeedPending(); })) << "no feed";
  }
  lobby::BacVIPHallAPPMain& lobbyView() { return *game->lobby(); }
  std::vector<int> carouselTables() {
    std::vector<int> out;
    for (const auto& t : lobbyView().carousel()->list()) out.push_back(t->tableNum);
    return out;
  }
  // A press of a lobby control, then the frames of its tweens.
  ::testing::AssertionResult pressLobby(const std::string& name) {
    auto r = testsupport::pressControl(*stage, *game, name);
    loop.advance(500);
    return r;
  }
  std::shared_ptr<lobby::VIPBacAppDemo> game;
};

TEST_F(LobbyControls, FiltersArrowsRoleButtonAndExit) {
  login("master1@vip", "pass3333");
  // Each split filter goes down and keeps the tables whose entry state it reads; a second press
  // releases it and shows every table again.
  for (const char* split : {"splitMaster", "splitHoster", "splitObserver", "splitSeat"}) {
    SCOPED_TRACE(split);
    EXPECT_TRUE(pressLobby(split));
    EXPECT_EQ(lobbyView().activeSplit(), split);
    EXPECT_LT(carouselTables().size(), 7u);
  }
  EXPECT_TRUE(pressLobby("splitSeat"));
  EXPECT_EQ(lobbyView().activeSplit(), "");
  EXPECT_EQ(carouselTables().size(), 6u);

  // The arrows turn the carousel: the chooser's focus follows the centre picture.
  const int first = lobbyView().carousel()->focusNum();
  EXPECT_TRUE(pressLobby("rightBtn"));
  const int right = lobbyView().carousel()->focusNum();
  EXPECT_NE(right, first);
  EXPECT_TRUE(pressLobby("leftBtn"));
  EXPECT_EQ(lobbyView().carousel()->focusNum(), first);

  // The master's button of the focused table takes the player to that table.
  EXPECT_TRUE(pressLobby("masterEnter"));
  ASSERT_TRUE(drive([&] { return lobbyView().showingTable(); })) << "the role button did not enter the table";
  EXPECT_EQ(lobbyView().host()->enterType(), "master");
  EXPECT_EQ(lobbyView().host()->gameCode(), std::to_string(first));
  house->gameService(first)->dropConnections();
  ASSERT_TRUE(drive([&] { return !lobbyView().showingTable(); }));
  // Back in the lobby, the player is told that the table's connection was lost: closed by its button.
  closeAlertByPress();

  EXPECT_TRUE(pressLobby("exitBtn"));
  ASSERT_TRUE(drive([&] { return state() == "s_loginView"; })) << state();
}

}  // namespace
}  // namespace shelltest
