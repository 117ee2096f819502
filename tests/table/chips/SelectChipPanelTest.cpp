/*
 * Checks the chip chooser at three levels: the ladder steps as plain numbers, the chip art by
 * sampling rendered pixels, and the panel on a stage. The fixture gives a panel test a chooser
 * with the whole ladder as its filter and nothing picked. Tests then change the picks through
 * tapChip and setHaveChip, and read the outcome from picks(), from the events a CommandLog gathers
 * and from the fixture's alerts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/art/ArtLibrary.h"
#include "platform/render/Renderer.h"

#include "table/panels/chips/SelectChipPanel.h"
#include "tests/table/TableFixture.h"

namespace table {
namespace {

using tabletest::CommandLog;

// The same seventeen values, in ascending order, that the art test walks through.
const char* kLadderFilter =
    "1,5,10,50,100,500,1000,5000,10000,50000,100000,500000,1000000,5000000,10000000,50000000,100000000";

TEST(ChipLimitRange, StepsDownTheLadder) {
  struct Case {
    // A value between two rungs spends its first step getting down to the rung below: 150 goes to
    // 100 and then 50, and 20 goes to 10 and then 5. The bottom rung holds, so 0, 1 and NaN all
    // end at 1, and a value above the ladder counts 100000000 as its first step.
    double value;
    int steps;
    double expected;
  } cases[] = {
      {100, 2, 10},       {50, 2, 5},    {10, 2, 1},     {20, 2, 5},          {30, 2, 5},
      {150, 2, 50},       {1000, 2, 100}, {100000000, 2, 10000000}, {2e8, 2, 50000000}, {0, 2, 1},
      {std::numeric_limits<double>::quiet_NaN(), 2, 1}, {200, 2, 50}, {5, 0, 5}, {1, 2, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ChipLimitRange::getChipString(c.value, c.steps), c.expected) << c.value;
}

TEST(ChipArt, EveryValueHasOneColourInTheChooserAndTheTray) {
  tabletest::loadTableArt();
  auto& art = platform::art::ArtLibrary::shared();
  // One row per value: the tray's chip above, the chooser's below, for a look.
  platform::render::Renderer sheet(17 * 70, 220);
  // Scratch surface for sampling one chip at its full size; the sheet is just the picture to look
  // at.
  platform::render::Renderer one(140, 140);
  sheet.clear(0xFF2E7D32);
  // Clears the scratch surface before drawing, so that no pixel of the previous chip can be read
  // as this one's. The mask keeps the three colour bytes and drops the top one.
  auto rim = [&](platform::display::DisplayObject& chip, int x, int y) {
    one.clear(0x000000);
    one.renderObject(chip, {});
    return one.pixel(x, y) & 0xFFFFFF;
  };
  int column = 0;
  for (double v : {1., 5., 10., 50., 100., 500., 1e3, 5e3, 1e4, 5e4, 1e5, 5e5, 1e6, 5e6, 1e7, 5e7, 1e8}) {
    // From a million up the art is named in thousands: 5e6 is divided to 5000 and takes a suffix,
    // a capital K for the tray's art and a small k for the chooser's.
    const bool inThousands = v >= 1e6;
    const std::string digits = ChipLimitRange::valueText(inThousands ? v / 1000 : v);
    auto tray = art.create("Chip" + digits + (inThousands ? "K" : ""));
    auto chooser = art.create("chipbtnS" + digits + (inThousands ? "k" : ""));
    // Between the white edge and the inlay of the tray's chip; between the stripes of the
    // chooser's edge.
    EXPECT_EQ(rim(*tray, 32, 8), rim(*chooser, 101, 101)) << "chip " << digits;
    sheet.renderObject(*tray, platform::display::Matrix::translation(column * 70 + 3, 4));
    // Half scale brings the chooser's 140-pixel cell down to the 70-pixel column.
    sheet.renderObject(*chooser, platform::display::Matrix{0.5, 0, 0, 0.5, column * 70.0, 80});
    ++column;
  }
  std::filesystem::create_directories(TABLE_SNAPSHOT_DIR);
  EXPECT_TRUE(sheet.writePng((std::filesystem::path(TABLE_SNAPSHOT_DIR) / "chip-colours.png").string()).ok());
}

class ChipChooser : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    chooser = VIPAppSelectChipPanel::create();
    stage->addChild(chooser);
    chooser->setDisplayFiler(kLadderFilter, 5, 164, 140);
    // The comma makes a list of empty entries, which are skipped. An empty string would do the
    // opposite and pick every shown chip.
    chooser->setHaveChip(",");  // nothing picked
  }
  // Joins the picks in the order the chooser holds them, so a test can see pick order as well as
  // content.
  std::string picks() const {
    std::string out;
    for (const auto& v : chooser->saveValueArr()) out += (out.empty() ? "" : ",") + v;
    return out;
  }
  std::shared_ptr<VIPAppSelectChipPanel> chooser;
};

// The first five taps fill the set with 10,1,100,5,50; the tap on 500 then pushes out 10. Dropping
// and adding reach listeners as one event, hence six lines for six taps.
TEST_F(ChipChooser, ASixthPickDropsTheOldest) {
  CommandLog log(*chooser, {framework::VideoGameEvent::ON_UPDATE_CHIP});
  for (double v : {10, 1, 100, 5, 50, 500}) chooser->tapChip(v);
  EXPECT_EQ(picks(), "1,100,5,50,500");
  EXPECT_FALSE(chooser->chipOf(10)->picked());
  EXPECT_EQ(chooser->chipOf(10)->art()->currentFrame(), 1);
  EXPECT_EQ(chooser->chipOf(500)->art()->currentFrame(), 2);
  EXPECT_EQ(log.lines.back(), "ON_UPDATE_CHIP:1,100,5,50,500");
  EXPECT_EQ(log.lines.size(), 6u);
}

TEST_F(ChipChooser, RestoredPicksCountInDisplayOrderAndSkipEmptyEntries) {
  chooser->setHaveChip("500,10,,100,");
  EXPECT_EQ(picks(), "10,100,500");
  chooser->tapChip(5);
  // A later tap goes to the end instead of being sorted in: 5 follows 500.
  EXPECT_EQ(picks(), "10,100,500,5");
  // An empty list picks every shown chip.
  chooser->setDisplayFiler("5,10,100");
  chooser->setHaveChip("");
  EXPECT_EQ(picks(), "5,10,100");
}

TEST_F(ChipChooser, SaveSortsThePicksAndRefusesAnEmptySet) {
  // ON_UPDATE_CHIP is left out of the log, so the three taps add no lines and the size check
  // counts the save alone.
  CommandLog log(*chooser, {framework::VideoGameEvent::ON_SETING_CHIP, framework::VideoGameEvent::NO_SELECT_CHIP});
  for (double v : {1000, 5, 100}) chooser->tapChip(v);
  chooser->save();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "ON_SETING_CHIP:5,100,1000");
  EXPECT_TRUE(alerts().empty());

  chooser->setHaveChip(",");
  chooser->save();
  EXPECT_EQ(log.lines.back(), "NO_SELECT_CHIP:");
  EXPECT_EQ(alerts(), std::vector<std::string>{"SELECT_ONE_CHIP"});
}

TEST_F(ChipChooser, UnpickingTheLastChipAlertsAndRaisesNothing) {
  CommandLog log(*chooser, {framework::VideoGameEvent::ON_UPDATE_CHIP});
  chooser->tapChip(50);
  chooser->tapChip(50);
  // The second tap adds no line, so the last set a listener heard of is still 50.
  EXPECT_EQ(log.lines, std::vector<std::string>{"ON_UPDATE_CHIP:50"});
  EXPECT_EQ(alerts(), std::vector<std::string>{"SELECT_ONE_CHIP"});
}

TEST_F(ChipChooser, WarnsOfPicksOutsideTheLimits) {
  // Both limits belong to the allowed range: 10 and 5000 go unmarked, while 5 and 10000 are
  // marked.
  chooser->setHaveChip(",", 10, 5000);
  struct Case {
    double value;
    bool warned;
  } cases[] = {{5, true}, {10, false}, {5000, false}, {10000, true}};
  for (const Case& c : cases) {
    chooser->tapChip(c.value);
    EXPECT_EQ(chooser->chipOf(c.value)->checkLimit()->visible(), c.warned) << c.value;
  }
  chooser->tapChip(5);  // unpicked: no mark
  EXPECT_FALSE(chooser->chipOf(5)->checkLimit()->visible());

  // A 0 keeps the earlier limit; a fresh chooser with no upper limit warns of nothing high.
  chooser->setHaveChip("10000", 0, 0);
  EXPECT_TRUE(chooser->chipOf(10000)->checkLimit()->visible());
  auto fresh = VIPAppSelectChipPanel::create();
  fresh->setDisplayFiler(kLadderFilter);
  fresh->setHaveChip("100000000,1", 5, 0);
  EXPECT_FALSE(fresh->chipOf(100000000)->checkLimit()->visible());
  EXPECT_TRUE(fresh->chipOf(1)->checkLimit()->visible());
}

TEST_F(ChipChooser, TwelveChipsFillPageOneAndSpillToPageTwo) {
  // Of the fourteen entries, 7 and x are no ladder values and give no chip, which leaves twelve.
  chooser->setDisplayFiler("1,5,10,50,100,500,1000,5000,10000,50000,100000,500000,7,x", 5, 164, 140);
  ASSERT_EQ(chooser->nowChipArr().size(), 12u);
  const auto& shown = chooser->nowChipArr();
  // Five chips to a row, 140 apart, with rows 164 apart: index 4 sits at 4 * 140 = 560 and index 5
  // opens the second row. After two rows of five, index 10 starts again at the top, one page width
  // of 700 to the right.
  EXPECT_EQ(shown[4]->x(), 560);
  EXPECT_EQ(shown[5]->y(), 164);
  EXPECT_EQ(shown[10]->x(), 700);
  EXPECT_EQ(shown[11]->x(), 840);
  EXPECT_EQ(shown[11]->y(), 0);
  EXPECT_FALSE(chooser->chipOf(1000000)->visible());

  // Page two comes in on the press of its button; the current page's button does nothing.
  auto dot2 = at(*chooser->btn2(), 12, 12);
  // Press and release are sent apart so that the page can be checked while the button is still
  // down.
  testsupport::pointerDown(*stage, dot2.x, dot2.y);
  EXPECT_EQ(chooser->page(), 2u);
  EXPECT_EQ(chooser->container()->x(), VIPAppSelectChipPanel::WINDOW_X - VIPAppSelectChipPanel::WINDOW_WIDTH);
  EXPECT_EQ(chooser->btn2()->currentFrame(), 2);
  testsupport::pointerUp(*stage, dot2.x, dot2.y);

  // A tap through the window reaches the chip on show there.
  tap(*shown[11], 70, 70);
  EXPECT_TRUE(shown[11]->picked());

  // Fewer than a row: one row.
  chooser->setDisplayFiler("100,10");
  EXPECT_EQ(chooser->nowChipArr()[1]->x(), 140);
  EXPECT_EQ(chooser->nowChipArr()[1]->y(), 0);
}

}  // namespace
}  // namespace table
