// Pictures for review, written under the build folder: every card face, the table's dealt-card
// board, and the squeeze panel while a card is peeled from its right side, its lower side and its
// lower right corner, step by step. The checks here only make sure that the peel shows the face
// where the finger lifted the card and nothing torn around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/cards/CardTesting.h"

namespace cards {
namespace {

using testing::Point;

struct SqueezeSnapshot : testing::StageFixture {
  SqueezeSnapshot() {
    platform::render::installTextMeasurer();
    testing::loadCardArt();
    stage->setColor(0x0F3D2A);
    std::filesystem::create_directories(dir);
  }
  void snap(const std::string& name) {
    frames(1);
    renderer.render(*stage);
    EXPECT_TRUE(renderer.writePng((dir / name).string()).ok()) << name;
  }
  std::uint32_t at(Point p) const { return renderer.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF; }

  const std::filesystem::path dir = CARDS_SNAPSHOT_DIR;
  platform::render::Renderer renderer{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};
};

bool whitish(std::uint32_t c) { return (c >> 16) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200; }
bool bluish(std::uint32_t c) { return (c & 0xFF) > 100 && (c >> 16) < 120; }

TEST_F(SqueezeSnapshot, EveryFaceAndTheTableBoard) {
  auto& art = platform::art::ArtLibrary::shared();
  for (int frame = 1; frame <= 53; ++frame) {
    auto face = art.create("MiPoker");
    face->gotoAndStop(frame);
    face->setScale(0.4);
    face->setPosition(10 + ((frame - 1) % 13) * 72, 10 + ((frame - 1) / 13) * 100);
    stage->addChild(face);
  }
  auto board = BacComputerVIP::create(art.create("PokerBgMc"), art.create("PokerAllMC"));
  board->setPosition(960 - 360 + 150, 520);
  stage->addChild(board);
  board->setPoker("S.9,H.12,D.1,C.10,H.7,D.3", false, "Y,Y,Y,Y,Y,N", "banker");
  snap("cards-faces.png");
  EXPECT_EQ(board->playerpoint()->text(), "7");
}

TEST_F(SqueezeSnapshot, PeelFromEachSide) {
  auto panel = MiPokerPanelVer2::create();
  stage->addChild(panel);
  panel->resetMiPoker2();
  panel->setMiPokerVIP("v");
  panel->setOpenBtnStatus(true);
  panel->setPoker("H.8,S.12,D.2,C.1,,", "N,N,N,N,N,N", "12", "player");
  panel->setPoker2("H.8,S.12,D.2,C.1,,", false, "N,N,N,N,N,N", "player");
  panel->setCountdown("12", "betting");
  panel->setMiMessageTxt("Seat 3 squeezes the player's cards");
  auto& card = *panel->miPoker1();
  snap("squeeze-0-covered.png");

  struct Peel {
    const char* name;
    Point from;
    Point steps[3];
  };
  // Card coordinates (170 x 238 before the panel's scale and quarter turn).
  const Peel peels[] = {
      {"right-side", {85, 232}, {{85, 200}, {85, 160}, {85, 130}}},
      {"lower-side", {6, 119}, {{40, 119}, {80, 119}, {120, 119}}},
      {"corner", {8, 230}, {{40, 200}, {80, 160}, {110, 110}}},
  };
  for (const auto& peel : peels) {
    const auto start = card.localToGlobal(peel.from);
    testsupport::pointerDown(*stage, start.x, start.y);
    frames(1);
    int step = 1;
    for (const Point& p : peel.steps) {
      const auto g = card.localToGlobal(p);
      testsupport::pointerMove(*stage, g.x, g.y);
      snap(std::string("squeeze-") + peel.name + "-" + std::to_string(step++) + ".png");
    }
    // The finger holds the lifted corner: it stands on the mirrored corner of the card.
    const auto finger = card.localToGlobal(card.pointHand());
    EXPECT_NEAR(card.hand()->localToGlobal({0, 0}).x, finger.x, 0.01) << peel.name;
    EXPECT_NEAR(card.hand()->localToGlobal({0, 0}).y, finger.y, 0.01) << peel.name;
    // Just inside the flap, near the fold line, the face shows (white); on the other side of the
    // fold, where the card was lifted from, the felt shows through.
    const Point fold = card.pointRuler(), corner = card.pointSymmetry();
    const Point inFlap{fold.x + (corner.x - fold.x) * 0.15, fold.y + (corner.y - fold.y) * 0.15};
    EXPECT_TRUE(whitish(at(card.localToGlobal(inFlap)))) << peel.name << std::hex << " " << at(card.localToGlobal(inFlap));
    const Point back{fold.x - (corner.x - fold.x) * 0.15, fold.y - (corner.y - fold.y) * 0.15};
    EXPECT_EQ(at(card.localToGlobal(back)), 0x0F5132u) << peel.name << std::hex << " " << at(card.localToGlobal(back));
    testsupport::pointerUp(*stage, start.x, start.y);
  }
  // Right after a release the card lies covered again.
  snap("squeeze-released.png");
  const auto middle = card.localToGlobal({85, 119});
  EXPECT_TRUE(bluish(at(middle))) << std::hex << at(middle);

  // Opened: the whole face shows where the back was.
  card.spread();
  snap("squeeze-open.png");
  EXPECT_TRUE(whitish(at(card.localToGlobal({60, 200}))));
}

}  // namespace
}  // namespace cards
