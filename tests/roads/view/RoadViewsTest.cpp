// The road displays one by one: what each cell shows for a road, over the shared art.
#include <gtest/gtest.h>

#include <random>

#include "tests/roads/view/RoadViewTesting.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"

#include "framework/kel/Kel.h"
#include "roads/model/TableRoads.h"
#include "roads/view/DrawGrid.h"
#include "roads/view/PlayerBankerPanel.h"
#include "roads/view/RoadLanguage.h"
#include "roads/view/SimpleRoadMap.h"

namespace roads {
namespace {

using namespace roads::testing;
using platform::core::LogLevel;
using platform::display::MovieClip;

// Fixture for the tests below. Every display builds its cells from the shared art, so SetUp loads
// it before a test body runs. The loads after the first cost nothing, because loadRoadArt keeps a
// static flag.
class RoadViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { loadRoadArt(); }
  // The language source is global to the program. Clearing it here, which happens even after a
  // failed ASSERT, keeps one test's language out of the next.
  void TearDown() override { setLanguageSource(nullptr); }

  // The frame clock moves when a test calls advance, so blinking can be checked without real
  // waiting. As a fixture member it outlives the displays that a test body creates.
  testsupport::ManualLoop loop;
};

CellSettings bigCells() { return TableRoads::bigRoadCells(); }

// Counts the "arraysort" events of a big road and keeps the last lengths.
struct ArraySortLog {
  int count = 0;
  std::shared_ptr<StreakLengths> last;
  void listen(RoadmapNew2A& road) {
    road.on<RoadmapEvent>(RoadmapEvent::ARRAYSORT, [this](RoadmapEvent& e) {
      ++count;
      last = e.roadArray;
    });
  }
};

// A streak runs down its column and turns right where it can go no further. In "8B 7P B" the eight
// bankers fill six rows and take two more places along the bottom. The seven players then find row
// 6 taken, so they go down five rows and turn right in row 5 for the last two. The final banker
// starts column 3 at the top, above both tails.
TEST_F(RoadViewsTest, BigRoadDrawsStreaksTailsAndTheWindow) {
  struct Case {
    const char* results;
    const char* picture;
    StreakLengths streaks;
  };
  const Case cases[] = {
      {"B B T P T T B", "BPB\nB", {2, 1, 1}},
      {"T T B P", "BP", {1, 1}},
      {"8B P", "BP\nB\nB\nB\nB\nBBB", {8, 1}},
      {"8B 7P B", "BPB\nBP\nBP\nBP\nBPPP\nBBB", {8, 7, 1}},
      // Thirteen single columns: the oldest is dropped, the lengths still count all thirteen.
      {"B P B P B P B P B P B P B", "PBPBPBPBPBPB", StreakLengths(13, 1)},
      {"T T T", "", {}},
  };
  // One road serves all the cases, so each setData must also wipe the picture before it. The last
  // case, ties alone, has to leave the grid blank after twelve full columns.
  auto road = RoadmapNew2A::create(bigCells());
  ArraySortLog log;
  log.listen(*road);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results);
    const int before = log.count;
    road->setData(cellsOf(c.results));
    EXPECT_EQ(trimmed(bigRoadPicture(*road)), c.picture);
    // Exactly one event is due per setData, even for a road of ties alone, whose list of lengths
    // is empty.
    EXPECT_EQ(log.count, before + 1);
    ASSERT_TRUE(log.last);
    EXPECT_EQ(*log.last, c.streaks);
  }
}

// A tie takes no cell of its own but marks the result before it. Cells are stored column by
// column, six to a column, so index 1 is the second banker and index 6 is the top of column 2.
TEST_F(RoadViewsTest, BigRoadShowsTieMarksAndCountsTiesBeyondThree) {
  auto road = RoadmapNew2A::create(bigCells());
  road->setData(cellsOf("B B T P T T B"));
  const MovieClip& secondBanker = *road->cells()[1];  // column 1, row 2
  EXPECT_TRUE(shown(secondBanker, "banker/tie1"));
  EXPECT_FALSE(shown(secondBanker, "banker/tie2"));
  const MovieClip& player = *road->cells()[6];  // column 2, row 1
  EXPECT_TRUE(shown(player, "player/tie1"));
  EXPECT_TRUE(shown(player, "player/tie2"));
  EXPECT_FALSE(shown(player, "player/tie3"));
  EXPECT_EQ(textAt(player, "player/value"), "");

  road->setData(cellsOf("B T T T T T"));
  const MovieClip& first = *road->cells()[0];
  for (const char* tie : {"banker/tie1", "banker/tie2", "banker/tie3"}) EXPECT_TRUE(shown(first, tie)) << tie;
  // Five ties show as three marks plus the number left over, 5 - 3 = 2.
  EXPECT_EQ(textAt(first, "banker/value"), "2");
  // Nothing of the earlier road carries over.
  EXPECT_EQ(trimmed(bigRoadPicture(*road)), "B");
  EXPECT_FALSE(shown(*road->cells()[6], "player"));
  EXPECT_FALSE(shown(*road->cells()[6], "player/tie1"));
}

// The preview is a supposed banker hand added after the real road, so "B P" draws as BPB while it
// is shown. The streak lengths follow the blinking too: {1, 1, 1} with the preview, {1, 1}
// without.
TEST_F(RoadViewsTest, BigRoadPreviewBlinksOnTheFrameClockUntilClosed) {
  auto road = RoadmapNew2A::create(bigCells());
  ArraySortLog log;
  log.listen(*road);
  road->predictBanker();
  road->setData(cellsOf("B P"));
  EXPECT_EQ(trimmed(bigRoadPicture(*road)), "BPB");
  // The first toggle redraws the item still shown; the next ones hide and show it in turn.
  loop.advance(1200);
  EXPECT_EQ(trimmed(bigRoadPicture(*road)), "BPB");
  EXPECT_EQ(*log.last, (StreakLengths{1, 1, 1}));
  loop.advance(800);
  EXPECT_EQ(trimmed(bigRoadPicture(*road)), "BP");
  EXPECT_EQ(*log.last, (StreakLengths{1, 1}));
  loop.advance(900);
  EXPECT_EQ(trimmed(bigRoadPicture(*road)), "BPB");

  road->closeAdd();
  // The count is taken after closeAdd, so an event sent by the closing itself would not matter. No
  // event during the long wait then shows that the blinking has stopped.
  const int events = log.count;
  loop.advance(5000);
  EXPECT_EQ(log.count, events);
}

// A grid of 12 columns and 6 rows needs 13 upright and 7 level lines, each begun by one Move,
// hence 20. The big road has a grid when it is given both grid settings and the blink flag, while
// the bead road needs just the settings.
TEST_F(RoadViewsTest, GridLinesOnlyForRoadsThatAskAndBlink) {
  GridSettings grid;
  grid.gridRow = 6;
  grid.gridCol = 12;
  DrawGrid lines;
  lines.Startdraw(grid);
  int moves = 0;
  lines.graphics().forEachItem([&](const platform::display::GraphicsItem& item) {
    EXPECT_EQ(item.kind, platform::display::GraphicsItem::Kind::Stroke);
    for (const auto& op : item.ops) moves += op.kind == platform::display::PathOp::Kind::Move;
  });
  EXPECT_EQ(moves, 13 + 7);

  auto blinking = RoadmapNew2A::create(bigCells(), grid, true);
  ASSERT_TRUE(blinking->grid());
  // Child index 0 puts the lines beneath the cells, so they cannot cover the marks.
  EXPECT_EQ(blinking->getChildIndex(blinking->grid()), 0);
  EXPECT_FALSE(RoadmapNew2A::create(bigCells(), grid, false)->grid());
  EXPECT_FALSE(RoadmapNew2A::create(bigCells())->grid());
  auto bead = RoadmapB::create(TableRoads::beadRoadCells(), grid);
  ASSERT_TRUE(bead->grid());
  EXPECT_EQ(bead->getChildIndex(bead->grid()), 0);
  EXPECT_EQ(bead->numChildren(), 1 + 72);
}

// An item has three digits: the winner (1 banker, 2 player, 3 tie), the pairs (1 banker pair, 3
// both) and the digit to print. So 213 is a player win with a banker pair, showing 3.
TEST_F(RoadViewsTest, BeadRoadShowsWinnerPairsAndDigit) {
  auto bead = RoadmapB::create(TableRoads::beadRoadCells());
  EXPECT_EQ(trimmed(beadPicture(*bead)), "");
  bead->setData("105,213,307,108,302");
  EXPECT_EQ(trimmed(beadPicture(*bead)), "B\nP\nT\nB\nT");
  const auto& cells = bead->cells();
  EXPECT_EQ(textAt(*cells[0], "banker/value"), "5");
  EXPECT_EQ(textAt(*cells[1], "player/value"), "3");
  EXPECT_TRUE(shown(*cells[1], "pairBanker"));
  EXPECT_FALSE(shown(*cells[1], "pairPlayer"));
  EXPECT_EQ(textAt(*cells[2], "tie/value"), "7");
  EXPECT_FALSE(shown(*cells[2], "pairBanker"));

  // A shorter road must blank the cells the longer one used, so cell 1 is checked as well. A digit
  // of 0 is still printed.
  bead->setData("330");
  EXPECT_EQ(trimmed(beadPicture(*bead)), "T");
  EXPECT_TRUE(shown(*cells[0], "pairBanker"));
  EXPECT_TRUE(shown(*cells[0], "pairPlayer"));
  EXPECT_EQ(textAt(*cells[0], "tie/value"), "0");
  EXPECT_FALSE(shown(*cells[1], "player"));

  // An item with no known winner keeps its place and shows nothing.
  bead->setData("000,105");
  EXPECT_EQ(trimmed(beadPicture(*bead)), "\nB");

  bead->resetCells();
  EXPECT_EQ(trimmed(beadPicture(*bead)), "");
  bead->setData("");
  EXPECT_EQ(trimmed(beadPicture(*bead)), "");
}

// The bead road scrolls by single hands, not by whole columns. With 73 items the leading 105 drops
// out, the tie 307 moves from cell 1 to cell 0, and the new 108 takes cell 71.
TEST_F(RoadViewsTest, BeadRoadFullGridMovesOnOnePlacePerHand) {
  auto bead = RoadmapB::create(TableRoads::beadRoadCells());
  std::string full = "105,307";
  for (int i = 0; i < 70; ++i) full += ",205";
  bead->setData(full);  // exactly 72
  EXPECT_TRUE(shown(*bead->cells()[0], "banker"));
  EXPECT_TRUE(shown(*bead->cells()[71], "player"));
  bead->setData(full + ",108");  // the 73rd moves every bead one place back
  EXPECT_TRUE(shown(*bead->cells()[0], "tie"));
  EXPECT_TRUE(shown(*bead->cells()[70], "player"));
  EXPECT_TRUE(shown(*bead->cells()[71], "banker"));
  EXPECT_EQ(textAt(*bead->cells()[71], "banker/value"), "8");
}

// The frame label depends on both the item and the language: B and S give 2 and 3 for "tw", 4 and
// 5 for "cn", 6 and 7 for "us" and "jp". The empty item between them keeps its row, which is why
// the pictures have a blank second line.
TEST_F(RoadViewsTest, BigSmallRoadPicksTheGlyphOfTheLanguageAtEachRedraw) {
  auto road = RoadmapD::create(TableRoads::bigSmallRoadCells());
  // Until its first data the cells stand as the art first shows them: blank.
  EXPECT_EQ(road->cells()[0]->currentFrameLabel(), "blank");
  EXPECT_TRUE(road->cells()[0]->visible());

  struct Case {
    const char* language;
    const char* picture;
  };
  for (const Case& c : {Case{"tw", "2\n\n3"}, Case{"cn", "4\n\n5"}, Case{"us", "6\n\n7"}, Case{"jp", "6\n\n7"}}) {
    SCOPED_TRACE(c.language);
    // The language is captured by value because the road asks the source again at a later redraw.
    setLanguageSource([lang = std::string(c.language)] { return lang; });
    road->setData("B,,S");
    EXPECT_EQ(trimmed(bigSmallPicture(*road)), c.picture);
  }
  road->setData("");
  EXPECT_EQ(trimmed(bigSmallPicture(*road)), "");
  road->setData("S");
  road->resetCells();
  EXPECT_EQ(trimmed(bigSmallPicture(*road)), "");

}

TEST_F(RoadViewsTest, DerivedRoadsPlaceTheirEntries) {
  auto bigEye = Roadmap2B::create(TableRoads::roadmap2BCells());
  auto small = Roadmap2C::create(TableRoads::roadmap2CCells());
  auto cockroach = Roadmap2D::create(TableRoads::roadmap2DCells());
  EXPECT_EQ(bigEye->offset(), 1);
  EXPECT_EQ(cockroach->offset(), 3);
  EXPECT_EQ(bigEye->cells().size(), 6u * 24u);

  // Here column 2 is judged against column 1 from its second hand on. Hands 2 to 8 have a
  // neighbour and give seven 1s, six down and one to the right. Hand 9 is one past the end of the
  // 8 and gives a 2, which opens a new column.
  bigEye->setDataArray({8, 9});
  EXPECT_EQ(trimmed(derivedPicture(*bigEye)), "12\n1\n1\n1\n1\n11");
  // The same lengths differ by offset. The small road starts in column 3 and gives one 1 and then
  // five 2s. The cockroach road starts in column 4 and gives three 1s.
  const StreakLengths lengths = {2, 1, 3, 2, 1, 1};
  small->setDataArray(lengths);
  cockroach->setDataArray(lengths);
  EXPECT_EQ(trimmed(derivedPicture(*small)), "12\n.2\n.2\n.2\n.2");
  EXPECT_EQ(trimmed(derivedPicture(*cockroach)), "1\n1\n1");

  // Too few streaks: every cell blank again.
  bigEye->setDataArray({3, 1});
  small->setDataArray({});
  EXPECT_EQ(trimmed(derivedPicture(*bigEye)), "");
  EXPECT_EQ(trimmed(derivedPicture(*small)), "");
}

TEST_F(RoadViewsTest, DerivedRoadShowsTheNewestColumnsOfALongRoad) {
  // A long shoe of random results: the big eye road runs past its 24 columns, and every shown
  // cell is the entry the road keeps for that place.
  std::mt19937 rng(7);
  StreakLengths lengths;
  for (int i = 0; i < 120; ++i) lengths.push_back(1 + static_cast<int>(rng() % 3));
  auto bigEye = Roadmap2B::create(TableRoads::roadmap2BCells());
  bigEye->setDataArray(lengths);
  const DerivedRoad& model = bigEye->road();
  ASSERT_GT(model.placement().columns, 24);
  // Columns count from 1 here: with 30 columns the first shown would be 7, and 7 to 30 makes 24.
  EXPECT_EQ(model.firstShownColumn(), model.placement().columns - 23);
  std::string expected;
  for (int r = 0; r < 6; ++r) {
    if (r) expected += '\n';
    for (int c = 0; c < 24; ++c) {
      const DerivedCell& cell = model.grid().at(c, r);
      expected += cell.banker() ? '1' : cell.player() ? '2' : '.';
    }
  }
  EXPECT_EQ(derivedPicture(*bigEye), expected);
  // The newest column is the last one of the grid.
  bool lastColumnUsed = false;
  for (int r = 0; r < 6; ++r) lastColumnUsed |= model.grid().at(23, r).entry != 0;
  EXPECT_TRUE(lastColumnUsed);
}

// setData fills the banker clips (0, 2, 4) and setData1 the player clips (1, 3, 5), with frame 2
// for red and 3 for blue. In the first case the banker side reads 2, 3, 3 and the player side the
// opposite, 3, 2, 2. The fourth case is the same road with ties mixed in, so its frames must
// match.
TEST_F(RoadViewsTest, IndicatorSendsEachClipToItsMark) {
  testsupport::LogCapture logs;
  auto panel = PlayerBankerPanelVer2::create({6, 12});
  EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 0u) << logs.all();
  auto frames = [&] {
    std::string out;
    for (int i = 0; i < 6; ++i) out += panel->clip(i)->currentFrameLabel();
    return out;
  };
  EXPECT_EQ(frames(), "000000");
  struct Case {
    const char* results;
    const char* frames;  // raskMC1..raskMC6
  };
  for (const Case& c : {Case{"B B P B B B P P B P", "233232"}, Case{"8P 2B P B P", "232332"},
                        Case{"B", "000000"}, Case{"T B B T P B B B T P P B T P T", "233232"}, Case{"", "000000"}}) {
    SCOPED_TRACE(c.results);
    const std::string cells = cellsOf(c.results);
    panel->setData(cells);
    panel->setData1(cells);
    EXPECT_EQ(frames(), c.frames);
  }
  // Only the banker side is filled this time. The empty road that ended the loop had reset all six
  // clips, so clip 1 still shows "none".
  panel->setData(cellsOf("B B P B B B P P B P"));
  EXPECT_TRUE(shown(*panel->clip(0), "red"));
  EXPECT_FALSE(shown(*panel->clip(0), "none"));
  EXPECT_TRUE(shown(*panel->clip(2), "blue"));
  EXPECT_TRUE(shown(*panel->clip(1), "none"));  // the player side is still empty
}

// No value and an empty value differ: nullopt leaves the drawn road alone and sends no event,
// while "" and "null" clear it.
TEST_F(RoadViewsTest, LobbyRoadKeepsItsRoadOnNoRoadAndNeverBlinks) {
  testsupport::LogCapture logs;
  auto lobby = SimpleRoadMap::create();
  EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 0u) << logs.all();
  ASSERT_EQ(lobby->numChildren(), 1);
  EXPECT_FALSE(lobby->bigRoad()->grid());
  EXPECT_EQ(lobby->bigRoad()->cellSettings().cell, "circleRoadmapSmall");
  ArraySortLog log;
  log.listen(*lobby->bigRoad());

  lobby->setData(roadOf("B P T"));
  EXPECT_EQ(trimmed(bigRoadPicture(*lobby->bigRoad())), "BP");
  EXPECT_TRUE(shown(*lobby->bigRoad()->cells()[6], "player/tie1"));
  lobby->setData(std::nullopt);
  EXPECT_EQ(trimmed(bigRoadPicture(*lobby->bigRoad())), "BP");
  EXPECT_EQ(log.count, 1);

  // Twenty single columns: the last twelve show, and the same text again draws the same.
  const std::string twenty = roadOf("B P B P B P B P B P B P B P B P B P B P");
  lobby->setData(twenty);
  const std::string picture = bigRoadPicture(*lobby->bigRoad());
  EXPECT_EQ(trimmed(picture), "BPBPBPBPBPBP");
  lobby->setData(twenty);
  const int events = log.count;
  loop.advance(5000);
  EXPECT_EQ(bigRoadPicture(*lobby->bigRoad()), picture);
  EXPECT_EQ(log.count, events);

  for (const char* empty : {"", "null"}) {
    // The road is filled again before each empty value, so that there is something to clear.
    lobby->setData(twenty);
    lobby->setData(empty);
    EXPECT_EQ(trimmed(bigRoadPicture(*lobby->bigRoad())), "") << empty;
  }
}

// A display made with createFor shows a road that belongs to TableRoads, so its own setData and
// predictBanker throw. Data goes in through the owner, and drawRoad then brings each display up to
// date.
TEST_F(RoadViewsTest, SharedRoadsChangeOnlyThroughTheirOwner) {
  TableRoads roads;
  auto big = RoadmapNew2A::createFor(roads.bigRoad(), bigCells());
  EXPECT_THROW(big->setData("105"), std::logic_error);
  EXPECT_THROW(big->predictBanker(), std::logic_error);
  auto bead = RoadmapB::createFor(roads.beadRoad(), TableRoads::beadRoadCells());
  EXPECT_THROW(bead->setData("105"), std::logic_error);
  // The kind of road must match the display: a Roadmap2C refuses the road meant for Roadmap2B at
  // creation.
  EXPECT_THROW(Roadmap2C::createFor(roads.roadmap2B(), TableRoads::roadmap2CCells()), std::invalid_argument);
  auto indicator = PlayerBankerPanelVer2::createFor(roads.indicator(), {6, 12});
  EXPECT_THROW(indicator->setData("105"), std::logic_error);

  roads.setData(roadOf("B B P"));
  big->drawRoad();
  bead->drawRoad();
  EXPECT_EQ(trimmed(bigRoadPicture(*big)), "BP\nB");
  EXPECT_EQ(trimmed(beadPicture(*bead)), "B\nB\nP");
}

}  // namespace
}  // namespace roads
