// Pictures of the road-map panel over a dealt shoe of 60 hands, one per view and one with an
// ask-road preview, with the lobby's small road beside it: PNG files under the build folder, for
// a reviewer to look at. The checks here only make sure that something legible was drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/roads/view/RoadViewTesting.h"
#include "tests/support/Harness.h"
#include "tests/support/Input.h"

#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "roads/view/RoadLanguage.h"
#include "roads/view/SimpleRoadMap.h"

#include "tools/house/dealer/Baccarat.h"

namespace roads {
namespace {


std::uint32_t rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }

// A board that reads: mostly white, with many red and many blue (or teal) marks on it.
void expectLegibleBoard(const platform::render::Renderer& image, const std::string& name) {
  int white = 0, red = 0, blue = 0, all = 0;
  for (int y = 56 + 6; y < 56 + 200; ++y) {
    for (int x = 575; x < 964; ++x) {
      const std::uint32_t c = rgb(image.pixel(x, y));
      const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
      ++all;
      white += r > 235 && g > 235 && b > 235;
      red += r > 150 && g < 110 && b < 110;
      blue += b > 120 && r < 100;
    }
  }
  EXPECT_GT(white * 10, all * 4) << name;
  EXPECT_GT(red, 300) << name;
  EXPECT_GT(blue, 300) << name;
}

TEST(RoadMapSnapshot, SixtyHandsOnEveryView) {
  platform::render::installTextMeasurer();
  roads::testing::loadRoadArt();
  setLanguageSource([] { return std::string("cn"); });
  testsupport::ManualLoop loop;
  auto stage = platform::display::Stage::create(loop.runtime);
  stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  stage->setColor(0x123A2A);

  auto panel = BacVIPAPP_RoadMap::create();
  panel->setY(56.1);
  stage->addChild(panel);
  const std::string road = house::dealer::dealRoad(20240611, 60);
  panel->setData(road);

  // The lobby's small road on a plain board of its own size, where the table's video would be.
  auto lobbyBoard = platform::display::Sprite::create("lobbyBoard");
  lobbyBoard->setPosition(60, 330);
  auto& g = lobbyBoard->graphics();
  g.beginFill(0xFFFFFF);
  g.drawRect(0, 0, 390, 195);
  g.endFill();
  g.lineStyle(1, 0xB7C3BA);
  for (int c = 0; c <= 12; ++c) {
    g.moveTo(32.5 * c, 0);
    g.lineTo(32.5 * c, 195);
  }
  for (int r = 0; r <= 6; ++r) {
    g.moveTo(0, 32.5 * r);
    g.lineTo(390, 32.5 * r);
  }
  auto lobby = SimpleRoadMap::create();
  lobby->setPosition(-4, -2.5);
  lobbyBoard->addChild(lobby);
  stage->addChild(lobbyBoard);
  lobby->setData(road);

  const std::filesystem::path dir = ROADS_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  auto snap = [&](const std::string& name) {
    loop.advance(40);
    renderer.render(*stage);
    auto written = renderer.writePng((dir / name).string());
    EXPECT_TRUE(written.ok()) << name;
  };
  const char* names[] = {"roadmap-big-road.png", "roadmap-bead-road.png", "roadmap-big-small-road.png",
                         "roadmap-derived-roads.png"};
  for (int view = 0; view < 4; ++view) {
    snap(names[view]);
    expectLegibleBoard(renderer, names[view]);
    testsupport::click(*stage, 760, 150);
  }
  panel->setY(56.1);
  testsupport::click(*stage, 1020, 90);  // banker ask
  snap("roadmap-banker-ask.png");
  EXPECT_FALSE(panel->roads().bankerAskEnabled());

  // The first bead: a solid disc in red, blue or green at its centre.
  panel->onCloseRask();
  testsupport::click(*stage, 760, 150);
  ASSERT_EQ(panel->nowMap(), 1);
  loop.advance(40);
  renderer.render(*stage);
  const std::uint32_t bead = rgb(renderer.pixel(590, 56 + 21 - 7));
  const int red = bead >> 16, green = (bead >> 8) & 0xFF, blue = bead & 0xFF;
  EXPECT_TRUE(red > 150 || blue > 150 || green > 100) << std::hex << bead;
  EXPECT_FALSE(red > 230 && green > 230 && blue > 230) << std::hex << bead;
  setLanguageSource(nullptr);
}

// The marks that come up rarely, in one picture: ties on one cell up to a count beyond three,
// ties before the first result, pairs, digits 0, a dragon tail, and items with no result.
TEST(RoadMapSnapshot, RareMarks) {
  platform::render::installTextMeasurer();
  roads::testing::loadRoadArt();
  setLanguageSource([] { return std::string("us"); });
  testsupport::ManualLoop loop;
  auto stage = platform::display::Stage::create(loop.runtime);
  stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  stage->setColor(0x123A2A);
  auto panel = BacVIPAPP_RoadMap::create();
  stage->addChild(panel);
  panel->setData(
      "9-0,1-5,9-1,5-3,9-2,9-3,8-0,9-4,9-5,9-6,9-7,9-8,2-6,0-0,3-9,4-7,"
      "1-1,1-2,1-3,1-4,1-5,1-6,1-7,1-8,7-2,6-1,24-0,x-y,17-9");
  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  const std::filesystem::path dir = ROADS_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  const char* names[] = {"rare-big-road.png", "rare-bead-road.png", "rare-big-small-road.png", "rare-derived-roads.png"};
  for (const char* name : names) {
    loop.advance(40);
    renderer.render(*stage);
    EXPECT_TRUE(renderer.writePng((dir / name).string()).ok()) << name;
    testsupport::click(*stage, 760, 100);
  }
  // Two ties on the first player mark, five on the second: three tie marks and the count 2.
  EXPECT_EQ(roads::testing::textAt(*panel->bigRoad()->cells()[6], "player/value"), "");
  EXPECT_EQ(roads::testing::textAt(*panel->bigRoad()->cells()[7], "player/value"), "2");
  setLanguageSource(nullptr);
}

}  // namespace
}  // namespace roads
