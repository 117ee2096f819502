// Pictures of the table screen's felt with its bet areas, chip stacks, chip tray, command and
// master buttons and toolbar: a bet area lit under the pointer, stacks showing their amounts,
// the lights of a banker win with a player pair, and the toolbar open. PNG files under the build
// folder for review; the checks make sure the pictures show what they claim.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/display/Events.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/panels/bets/BetAreaLabels.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "tests/table/TableFixture.h"

namespace table {
namespace {

using platform::art::ArtLibrary;

struct Bets {
  std::map<int, double> amounts;
  double getAmount(int type) const {
    auto it = amounts.find(type);
    return it == amounts.end() ? 0 : it->second;
  }
};

class TableScreenPictures : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // After the fixture's set-up, which puts back the fixed-advance measurer: labels must be
    // sized by the faces the renderer draws with, or the pictures clip their texts.
    platform::render::installTextMeasurer();
    stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
    std::filesystem::create_directories(TABLE_SNAPSHOT_DIR);

    felt = ArtLibrary::shared().create("BacBg");
    stage->addChild(felt);
    labels = ArtLibrary::shared().create("BetLan");
    stage->addChild(labels);
    labelBetAreas(*labels);
    lights = BacResultPanel::create(ArtLibrary::shared().create("ResultAll"));
    lights->setY(390.3);
    stage->addChild(lights);
    zones = BetSensorPanel::create(ArtLibrary::shared().create("BetAll"));
    zones->setY(406);
    stage->addChild(zones);
    auto markers = ArtLibrary::shared().create("BacChipPositionUI");
    markers->setPosition(-60, 470.25);
    stage->addChild(markers);
    stacks = ChipStackPanel::create();
    stage->addChild(stacks);
    stacks->initChipStack(markers, 1, 13);
    stacks->resetChipSize(1.5);
    tray = CustomChipVIPApp::create();
    tray->setPosition(190, 560);
    tray->setChipNum(5, 10, 10);
    stage->addChild(tray);
    tray->arrageChip("10,100,1000,10000,100000", 10, 100000);
    command = CommandUI::create();
    command->setPosition(690, 580);
    stage->addChild(command);
    toolbar = ToolBarVIPUI::create();
    master = VIPSpecialBtnUI::create();
    master->setPosition(946, 580);
    master->setChangeDealerBtn(toolbar->getChangeDealerBtn());
    master->setChangeRoadBoxBtn(toolbar->getChangeRoadBoxBtn());
    master->initAddListen();
    master->setGoDealStatus(false);
    stage->addChild(master);
    stage->addChild(toolbar);
    toolbar->onOrvi("");
  }
  framework::XmlDocMap dictionaries() override { return shippedDictionary(); }
  void snap(const std::string& name) {
    loop.advance(40);
    renderer.render(*stage);
    EXPECT_TRUE(renderer.writePng((std::filesystem::path(TABLE_SNAPSHOT_DIR) / name).string()).ok()) << name;
  }
  std::uint32_t px(double x, double y) const { return renderer.pixel(static_cast<int>(x), static_cast<int>(y)); }
  // A lit area: the felt (red 15) under the light's yellow wash.
  static bool yellowish(std::uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 80 && g > 120 && b < r;
  }
  // A point of a bet area's felt, away from its label.
  static platform::display::Point inArea(int type) {
    const auto z = ArtLibrary::shared().create("BetAll")->getChildByName("b" + std::to_string(type));
    return {z->x() + 24, 406 + z->y() + z->height() - 14};
  }

  std::shared_ptr<platform::display::MovieClip> felt;
  std::shared_ptr<platform::display::MovieClip> labels;
  std::shared_ptr<BacResultPanel> lights;
  std::shared_ptr<BetSensorPanel> zones;
  std::shared_ptr<ChipStackPanel> stacks;
  std::shared_ptr<CustomChipVIPApp> tray;
  std::shared_ptr<CommandUI> command;
  std::shared_ptr<VIPSpecialBtnUI> master;
  std::shared_ptr<ToolBarVIPUI> toolbar;
  platform::render::Renderer renderer{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};
};

TEST_F(TableScreenPictures, ABetAreaLightsUnderThePointer) {
  // A preview of the table's reaction: the zone under the pointer lights its area's light.
  auto over = zones->subscribe(BetSensorPanelEvent::OVER, [this](platform::core::Event& e) {
    if (auto l = lights->light(static_cast<BetSensorPanelEvent&>(e).betType)) {
      l->setVisible(true);
      l->gotoAndStop(1);
    }
  });
  auto out = zones->subscribe(BetSensorPanelEvent::OUT, [this](platform::core::Event&) { lights->reset(); });
  const auto banker = inArea(1);
  stage->pointerMove(banker.x + 100, banker.y - 10);
  snap("table-bet-area-hover.png");
  EXPECT_TRUE(yellowish(px(banker.x - 10, banker.y))) << std::hex << px(banker.x - 10, banker.y);
  const auto player = inArea(2);
  EXPECT_FALSE(yellowish(px(player.x - 10, player.y))) << std::hex << px(player.x - 10, player.y);
  stage->pointerMove(player.x + 100, player.y - 10);
  loop.advance(40);
  renderer.render(*stage);
  EXPECT_FALSE(yellowish(px(banker.x - 10, banker.y)));
  EXPECT_TRUE(yellowish(px(player.x - 10, player.y)));
}

TEST_F(TableScreenPictures, ChipStacksShowTheirAmounts) {
  Bets committed{{{1, 1500}, {2, 57.5}, {3, 5}, {5, 100}}};
  Bets pending{{{1, 250}, {6, 1234567}, {12, 0.25}, {13, 99999}}};
  stacks->setDataCommit(committed);
  stacks->setDataAdd(pending);
  snap("table-chip-stacks.png");
  EXPECT_EQ(stacks->stack(1)->betMoneyTxt()->text(), "1500");
  EXPECT_EQ(stacks->stack(1)->addBetMoneyTxt()->text(), "+250");
  EXPECT_EQ(stacks->stack(13)->addBetMoneyTxt()->text(), "+99999");
  const auto& big = stacks->stack(6)->addBetMoneyTxt();
  EXPECT_EQ(big->text(), "+1234567");
  EXPECT_GE(big->width(), big->textWidth());
  EXPECT_GE(stacks->stack(6)->background()->width(), big->textWidth() + 12);
  // 50000, 4 x 10000, 5000, 4 x 1000, 500, 4 x 100, 50, 4 x 10, 5, 4 x 1.
  EXPECT_EQ(stacks->stack(13)->chipadd()->placedSymbols().size(), 25u);
  // The committed label of the banker stack: white text on its dark background.
  const auto& label = stacks->stack(1)->betMoneyTxt();
  const auto at = label->localToGlobal({label->width() / 2, label->height() / 2});
  int white = 0;
  for (int dx = -12; dx <= 12; ++dx)
    for (int dy = -5; dy <= 5; ++dy) {
      const std::uint32_t c = px(at.x + dx, at.y + dy);
      white += ((c >> 16) & 0xFF) > 220 && ((c >> 8) & 0xFF) > 220 && (c & 0xFF) > 220;
    }
  EXPECT_GT(white, 8);
}

TEST_F(TableScreenPictures, LightsOfABankerWinWithAPlayerPair) {
  lights->showResult(3);  // banker, player pair, big: code 3
  snap("table-result-lights-b.png");
  for (int area : {1, 5, 6, 12}) EXPECT_TRUE(yellowish(px(inArea(area).x - 10, inArea(area).y))) << area;
  for (int area : {2, 3, 4, 7, 13}) EXPECT_FALSE(yellowish(px(inArea(area).x - 10, inArea(area).y))) << area;
}

TEST_F(TableScreenPictures, TheToolbarOpen) {
  toolbar->onOrvi("https://chat.example/room");
  platform::display::MouseEvent click(platform::display::MouseEvent::CLICK);
  toolbar->functionBtn()->dispatchEvent(click);
  toolbar->serviceBtn()->dispatchEvent(click);
  toolbar->functionBtn()->dispatchEvent(click);
  snap("table-toolbar-service.png");
  EXPECT_EQ(labels->getChildByNameAs<platform::display::TextField>("label12")->text(), "EITHER PAIR");
  EXPECT_TRUE(toolbar->functionUI()->visible());
  EXPECT_TRUE(toolbar->toolUI()->visible());

  auto chooser = VIPAppSelectChipPanel::create();
  chooser->initSaveChipBtn(589, 517);
  toolbar->setSelectChipMc(chooser);
  chooser->setDisplayFiler("1,5,10,50,100,500,1000,5000,10000,50000,100000,500000", 5, 164, 140);
  chooser->setHaveChip("10,100,1000", 10, 100000);
  toolbar->settingBtn()->dispatchEvent(click);
  toolbar->chipSetBtn()->dispatchEvent(click);
  snap("table-toolbar-settings.png");
  EXPECT_TRUE(toolbar->settingUI()->visible());
  EXPECT_TRUE(toolbar->chipSetLatched());
  // The chooser keeps its place on the screen inside the panel.
  EXPECT_EQ(chooser->localToGlobal({0, 0}).x, 0);
}

}  // namespace
}  // namespace table
