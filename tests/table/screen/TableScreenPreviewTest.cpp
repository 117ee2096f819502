// A preview of the whole table screen as the panels of both halves draw it (no video, no roads,
// no cards): betting with pending chips, dealing with the bets committed, and a banker win with
// a player pair. PNG files under the build folder, for a reviewer to look at. The command row
// stands where the table's view-model places it; other places are those it names, else plain
// guesses on the felt.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/render/Renderer.h"
#include "table/BacVIPViewModelAppVer2.h"
#include "platform/render/TextLayout.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "tests/table/TableFixture.h"

namespace table {
namespace {

struct Bets {
  std::map<int, double> amounts;
  double getAmount(std::int32_t type) const {
    auto it = amounts.find(type);
    return it == amounts.end() ? 0 : it->second;
  }
};

class TableScreenPreview : public tabletest::TableFixture {
 protected:
  framework::XmlDocMap dictionaries() override { return shippedDictionary(); }
  void SetUp() override {
    TableFixture::SetUp();
    // After the fixture's set-up, which puts back the fixed-advance measurer: texts are sized
    // by the faces the renderer draws with, or the pictures clip them.
    platform::render::installTextMeasurer();
    stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
    std::filesystem::create_directories(TABLE_SNAPSHOT_DIR);
  }
  void snap(const std::string& name) {
    loop.advance(40);
    renderer.render(*stage);
    EXPECT_TRUE(renderer.writePng((std::filesystem::path(TABLE_SNAPSHOT_DIR) / name).string()).ok()) << name;
  }
  platform::render::Renderer renderer{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};
};

TEST_F(TableScreenPreview, BettingDealingAndAResult) {
  auto& art = platform::art::ArtLibrary::shared();
  stage->addChild(art.create("BacBg"));
  stage->addChild(art.create("BetLan"));
  auto lights = BacResultPanel::create(art.create("ResultAll"));
  lights->setY(390.3);
  stage->addChild(lights);
  auto strip = DealerInfoApp::create();
  strip->setPosition(13.5, 8);
  stage->addChild(strip);
  // The command row as the table screen places it.
  auto command = CommandUI::create();
  command->setPosition(BacVIPViewModelAppVer2::COMMAND_X, BacVIPViewModelAppVer2::COMMAND_Y);
  stage->addChild(command);
  auto master = VIPSpecialBtnUI::create();
  const auto spot = BacVIPViewModelAppVer2::masterSpot(*command);
  master->setPosition(spot.x, spot.y);
  stage->addChild(master);
  auto markers = art.create("BacChipPositionUI");
  markers->setPosition(-60, 470.25);
  stage->addChild(markers);
  auto stacks = ChipStackPanel::create();
  stage->addChild(stacks);
  stacks->initChipStack(markers, 1, 13);
  stacks->resetChipSize(1.5);
  auto sensor = BetSensorPanel::create(art.create("BetAll"));
  sensor->setY(406);
  stage->addChild(sensor);
  auto line = MessageTxtApp::create();
  line->setPosition(308, 330);
  stage->addChild(line);
  auto tray = CustomChipVIPApp::create();
  tray->setPosition(190, 560);
  stage->addChild(tray);
  tray->setChipNum(5, 10, 10);
  auto limits = BacLimitPanelApp::create(art.create("LimitMc"));
  limits->changeShowStatus();
  limits->setVisible(false);
  limits->setPosition(13.5, 60);
  stage->addChild(limits);
  auto user = UserInfoApp::create();
  user->setVisible(false);
  user->setPosition(13.5, 60);
  stage->addChild(user);
  auto chooser = VIPAppSelectChipPanel::create();
  chooser->initSaveChipBtn(589, 517);
  chooser->setVisible(false);
  auto toolbar = ToolBarVIPUI::create();
  stage->addChild(toolbar);
  toolbar->setSelectChipMc(chooser);

  // Betting: the table's texts, the player's chips, two pending piles.
  strip->updateTableNO("VIP - 8");
  strip->updateRoundNO("12-34 567");
  strip->setTableStatus("Master");
  strip->updateCredit("$ 12500.00");
  tray->arrageChip("10,100,1000,10000,100000", 10, 20000);
  sensor->setVisible(true);
  stacks->setVisible(true);
  stacks->setDataAdd(Bets{{{1, 300}, {5, 50}}});
  line->onMessage("PLEASE_BET");
  snap("table-screen-betting.png");
  const auto bankerArea = lights->light(1);
  ASSERT_TRUE(bankerArea);
  const auto centre = at(*bankerArea, 60, -4);
  const std::uint32_t unlit = renderer.pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));

  // Dealing: the bets are committed, the bet areas take no more taps.
  sensor->setVisible(false);
  stacks->setDataAdd(Bets{});
  stacks->setDataCommit(Bets{{{1, 300}, {5, 50}}});
  loop.advance(MessageTxtPanel::MESSAGE_MS);
  line->onMessage("SHOW");
  snap("table-screen-dealing.png");

  // The result: banker with a player pair, the win notice, the user sheet open.
  lights->showResult(3);
  loop.advance(MessageTxtPanel::MESSAGE_MS);
  line->onMessage("WAIT_FOR_NEW_GAME");
  line->setWinCredit("350");
  line->showWinWord(true);
  line->showStatusTxt(false);
  user->setUserName("anna");
  user->updateCredit("$ 12850.00");
  user->updateTotalBet("$ 350.00");
  user->setVisible(true);
  snap("table-screen-result.png");
  EXPECT_NE(renderer.pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), unlit) << "the banker area lights";
}

}  // namespace
}  // namespace table
