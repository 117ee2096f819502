// Pictures of this share of the table panels over the felt: the chip-set chooser with picks and
// a warning, the info strip, the user and limit sheets, the message line with a win notice and
// the lights of a banker win with a player pair. PNG files under the build folder for review.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "tests/table/TableFixture.h"

namespace table {
namespace {

class PanelPictures : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // After the fixture's set-up, which puts back the fixed-advance measurer: texts are sized
    // by the faces the renderer draws with, or the pictures clip them.
    platform::render::installTextMeasurer();
    stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
    stage->setColor(0x0E5A36);
    std::filesystem::create_directories(TABLE_SNAPSHOT_DIR);
  }
  void snap(const std::string& name) {
    loop.advance(40);
    renderer.render(*stage);
    EXPECT_TRUE(renderer.writePng((std::filesystem::path(TABLE_SNAPSHOT_DIR) / name).string()).ok()) << name;
  }
  framework::XmlDocMap dictionaries() override { return shippedDictionary(); }
  static bool yellowish(std::uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 200 && g > 170 && b < 140;
  }
  platform::render::Renderer renderer{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};
};

TEST_F(PanelPictures, ChooserStripAndSheets) {
  auto chooser = VIPAppSelectChipPanel::create();
  chooser->initSaveChipBtn(589, 517);
  stage->addChild(chooser);
  chooser->setDisplayFiler("1,5,10,50,100,500,1000,5000,10000,50000,100000,500000", 5, 164, 140);
  chooser->setHaveChip("10,100,1000", 50, 5000);
  auto strip = DealerInfoApp::create();
  strip->setPosition(13.5, 8);
  stage->addChild(strip);
  strip->updateTableNO("VIP - 8");
  strip->updateRoundNO("12-34 567");
  strip->setTableStatus("Master");
  strip->updateCredit("$ 12500.00");
  auto user = UserInfoApp::create();
  user->setPosition(13.5, 60);
  stage->addChild(user);
  user->setUserName("anna");
  user->updateCredit("$ 12500.00");
  user->updateTotalBet("$ 300.00");
  auto limits = BacLimitPanelApp::create(platform::art::ArtLibrary::shared().create("LimitMc"));
  limits->changeShowStatus();
  limits->setPosition(13.5, 300);
  stage->addChild(limits);
  limits->setUserName("anna");
  snap("table-chooser-and-sheets.png");

  // The picked chip wears its gold ring; the warned one its mark (10 is below the minimum 50).
  const auto ring = at(*chooser->chipOf(100), 70, 12);
  EXPECT_TRUE(yellowish(renderer.pixel(static_cast<int>(ring.x), static_cast<int>(ring.y)))) << std::hex
      << renderer.pixel(static_cast<int>(ring.x), static_cast<int>(ring.y));
  EXPECT_TRUE(chooser->chipOf(10)->checkLimit()->visible());
}

TEST_F(PanelPictures, BankerWinWithPlayerPairAndAWinNotice) {
  auto lights = BacResultPanel::create(platform::art::ArtLibrary::shared().create("ResultAll"));
  lights->setY(390.3);
  stage->addChild(lights);
  lights->showResult(3);  // banker, player pair, big
  auto line = MessageTxtApp::create();
  line->setPosition(308, 330);
  stage->addChild(line);
  line->onMessage("PLEASE_BET");
  line->setWinCredit("250");
  line->showWinWord(true);
  line->onMessage("x");
  snap("table-result-lights.png");

  // Lit: banker (1), player pair (5), big (6), either pair (12); not lit: player (2), tie (3).
  for (int area : {1, 5, 6, 12, 2, 3}) {
    auto light = lights->light(area);
    ASSERT_TRUE(light) << area;
    const auto rim = at(*light, 60, -4);  // the glowing edge
    const bool lit = yellowish(renderer.pixel(static_cast<int>(rim.x), static_cast<int>(rim.y)));
    EXPECT_EQ(lit, area != 2 && area != 3) << area;
  }
}

}  // namespace
}  // namespace table
