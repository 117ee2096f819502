#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roads/model/BigRoad.h"
#include "roads/model/Grid.h"
#include "tests/roads/model/RoadText.h"

namespace roads {
namespace {

using testing::cellsFromResults;
using testing::shapeOf;

std::string repeatPairs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i % 2 ? "P " : "B ";
  return s;
}

TEST(BigRoad, PlacementOfTheWorkedRoads) {
  struct Case {
    std::string results, shape;
    StreakLengths streaks;
  } cases[] = {
      {"B B T P T T B", "1:2 2:1 3:1", {2, 1, 1}},
      {"T T B P", "1:1 2:1", {1, 1}},
      {"B 5T", "1:1", {1}},
      // A streak that outgrows its column turns right along its lowest row; the next streak may
      // use only the rows above that tail.
      {"8B P", "1:6+2 2:1", {8, 1}},
      {"8B 7P B", "1:6+2 2:5+2 3:1", {8, 7, 1}},
      {"8B 7P", "1:6+2 2:5+2", {8, 7}},
      // Depth limits 6 down to 1; the streak of depth 1 runs along row 1, and the next streak
      // starts after its last cell.
      {"11B 10P 9B 8P 7B 6P B", "1:6+5 2:5+5 3:4+5 4:3+5 5:2+5 6:1+5 12:1", {11, 10, 9, 8, 7, 6, 1}},
      {repeatPairs(13), "1:1 2:1 3:1 4:1 5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:1 13:1", StreakLengths(13, 1)},
      // A long tail under later streaks: they start beside it with fewer rows.
      {"20B P B P", "1:6+14 2:1 3:1 4:1", {20, 1, 1, 1}},
      {"20B 6P 6B", "1:6+14 2:5+1 3:4+2", {20, 6, 6}},
      {"3T", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    BigRoad road(6, 12, true);
    road.setData(cellsFromResults(c.results));
    EXPECT_EQ(shapeOf(road.layout().placed), c.shape) << c.results;
    EXPECT_EQ(*road.layout().streaks, c.streaks) << c.results;
  }
}

TEST(BigRoad, TieMarks) {
  struct Case {
    std::string results;
    std::vector<int> ties;  // per placed cell
  } cases[] = {
      {"B B T P T T B", {0, 1, 2, 0}},
      {"T T B P", {2, 0}},  // ties before the first result go onto it
      {"B T B", {1, 0}},    // and a tie never ends a streak
      {"T", {}},
  };
  for (const Case& c : cases) {
    BigRoad road(6, 12, true);
    road.setData(cellsFromResults(c.results));
    std::vector<int> ties;
    for (const BigRoadPlace& p : road.layout().placed) ties.push_back(p.ties);
    EXPECT_EQ(ties, c.ties) << c.results;
  }

  // Three tie marks at most; beyond them the "value" text counts the ties past three.
  struct Shown {
    int ties, marks;
    std::string value;
  } shown[] = {{1, 1, ""}, {3, 3, ""}, {4, 3, "1"}, {5, 3, "2"}, {12, 3, "9"}};
  for (const Shown& s : shown) {
    BigRoad road(6, 12, false);
    road.setData(cellsFromResults("P " + std::to_string(s.ties) + "T"));
    const BigRoadCell& cell = road.layout().grid.at(0, 0);
    EXPECT_EQ(cell.mark, Mark::Player);
    EXPECT_EQ(cell.tieMarks(), s.marks) << s.ties;
    EXPECT_EQ(cell.tieValue(), s.value) << s.ties;
  }
}

TEST(BigRoad, GridShowsTheNewestColumns) {
  BigRoad road(6, 12, false);
  road.setData(cellsFromResults(repeatPairs(13)));
  const BigRoadLayout& l = road.layout();
  EXPECT_EQ(l.columns, 13);
  EXPECT_EQ(l.firstShownColumn, 2);
  EXPECT_EQ(l.grid.at(0, 0).mark, Mark::Player);  // column 2
  EXPECT_EQ(l.grid.at(11, 0).mark, Mark::Banker);  // column 13
  EXPECT_EQ(l.streaks->size(), 13u);               // every column counts, shown or not

  // Columns are dropped whole: a tail that runs on into the window shows only its own cells there.
  road.setData(cellsFromResults("20B"));
  const BigRoadLayout& t = road.layout();
  EXPECT_EQ(t.columns, 15);
  EXPECT_EQ(t.firstShownColumn, 4);
  for (int col = 0; col < 12; ++col) {
    for (int row = 0; row < 5; ++row) EXPECT_FALSE(t.grid.at(col, row).placed) << col << "," << row;
    EXPECT_EQ(t.grid.at(col, 5).mark, Mark::Banker) << col;
  }
}

TEST(BigRoad, CellsOfMarksAndOtherWinners) {
  BigRoad road(6, 12, false);
  road.setData("105,213,005,005,108");
  const BigRoadLayout& l = road.layout();
  EXPECT_EQ(shapeOf(l.placed), "1:1 2:1 3:2 4:1");  // an unknown result still takes its places
  EXPECT_EQ(l.grid.at(1, 0).code, "213");
  EXPECT_TRUE(l.grid.at(2, 0).placed);
  EXPECT_EQ(l.grid.at(2, 0).mark, Mark::None);
  EXPECT_EQ(l.grid.at(3, 0).mark, Mark::Banker);
  EXPECT_FALSE(l.grid.at(4, 0).placed);
  EXPECT_EQ(l.grid.cells.size(), 72u);
  EXPECT_EQ(l.grid.cells[l.grid.rows * 3].code, "108");  // index c x gridRow + r
}

TEST(BigRoad, PreviewItems) {
  struct Case {
    std::string results;
    bool banker, player;
    std::string shape;
    StreakLengths streaks;
  } cases[] = {
      {"B P", true, false, "1:1 2:1 3:1", {1, 1, 1}},
      {"B P", false, true, "1:1 2:2", {1, 2}},
      {"P B B", true, false, "1:1 2:3", {1, 3}},  // lengthens a banker streak
      {"P T", true, false, "1:1 2:1", {1, 1}},
      {"", true, false, "1:1", {1}},              // before the first hand: column 1
      {"3T", false, true, "1:1", {1}},
      {"P", true, true, "1:1 2:1 3:1", {1, 1, 1}},  // both sides: banker first
  };
  for (const Case& c : cases) {
    BigRoad road(6, 12, true);
    if (c.banker) road.predictBanker();
    if (c.player) road.predictPlayer();
    const std::string base = cellsFromResults(c.results);
    road.setData(base);
    EXPECT_EQ(road.base(), base);
    EXPECT_EQ(shapeOf(road.layout().placed), c.shape) << c.results;
    EXPECT_EQ(*road.layout().streaks, c.streaks) << c.results;
    const std::string& last = road.layout().placed.back().code;
    EXPECT_EQ(last, c.player ? "208" : "108") << c.results;
  }
}

TEST(BigRoad, PreviewOperationsDoNotRedraw) {
  BigRoad road(6, 12, true);
  int redraws = 0;
  road.setOnRedraw([&] { ++redraws; });
  road.setData("105");
  road.predictBanker();
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(road.layout().placed.size(), 1u);
  road.setData("105");
  EXPECT_EQ(road.layout().placed.size(), 2u);
  road.predictBankerCancle();
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(road.layout().placed.size(), 2u);  // still drawn until the next setData
  road.setData("105");
  EXPECT_EQ(road.layout().placed.size(), 1u);
  EXPECT_EQ(redraws, 3);
}

TEST(BigRoad, BlinkToggles) {
  // Frame by frame: the first tick of a preview sets the shared stamp; a side toggles at the
  // first tick more than its period later, redrawing with the phase it has, then flipping it.
  BigRoad road(6, 12, true);
  road.setData("205");
  road.predictBanker();
  road.setData("205");  // as the panel does: the item shows at the tap
  auto shown = [&] { return road.layout().placed.size() == 2; };
  EXPECT_FALSE(road.onFrame(100));  // sets the stamp
  EXPECT_EQ(road.stamp(), 100);
  EXPECT_FALSE(road.onFrame(900));  // 800 ms is not more than the period
  EXPECT_TRUE(road.onFrame(901));   // first toggle: still shown, phase to hidden
  EXPECT_TRUE(shown());
  EXPECT_FALSE(road.bankerShown());
  EXPECT_FALSE(road.onFrame(1701));
  EXPECT_TRUE(road.onFrame(1702));  // hides
  EXPECT_FALSE(shown());
  EXPECT_TRUE(road.onFrame(2503));  // shows again
  EXPECT_TRUE(shown());

  // A road update between toggles draws the new road with the item while the phase is shown.
  road.setData("205,205");
  EXPECT_EQ(road.layout().placed.size(), 2u);  // the last toggle flipped the phase to hidden
  road.predictBanker();
  road.setData("205,205");
  EXPECT_EQ(road.layout().placed.size(), 3u);

  // Cancelling keeps the stamp: a later preview toggles at its first tick.
  road.predictBankerCancle();
  EXPECT_FALSE(road.onFrame(3000));
  road.predictPlayer();
  road.setData("205");
  EXPECT_EQ(road.stamp(), 2503);
  EXPECT_TRUE(road.onFrame(9000));  // long after the last toggle: at once, still shown
  EXPECT_EQ(road.layout().placed.size(), 2u);
  EXPECT_FALSE(road.onFrame(10000));  // the player period is 1000 ms
  EXPECT_TRUE(road.onFrame(10001));
  EXPECT_EQ(road.layout().placed.size(), 1u);

  road.closeAdd();
  EXPECT_FALSE(road.onFrame(20000));
}

TEST(BigRoad, NoBlinkWithoutTheSwitch) {
  BigRoad road(6, 12, false);
  road.predictBanker();
  road.setData("105");
  const std::uint64_t redraws = road.redraws();
  for (std::int64_t t = 1; t < 10000; t += 33) EXPECT_FALSE(road.onFrame(t));
  EXPECT_EQ(road.redraws(), redraws);
}

TEST(GridLines, DrawsEveryLineOfTheGrid) {
  const std::vector<GridLine> lines = gridLines(GridSettings{6, 12, 10, 20, 5, 7, 1, 0, 1});
  ASSERT_EQ(lines.size(), 13u + 7u);
  EXPECT_EQ(lines[0].x1, 5);
  EXPECT_EQ(lines[0].y2, 7 + 20 * 6);
  EXPECT_EQ(lines[12].x1, 5 + 10 * 12);
  EXPECT_EQ(lines[13].y1, 7);
  EXPECT_EQ(lines[19].y1, 7 + 20 * 6);
  EXPECT_EQ(lines[19].x2, 5 + 10 * 12);
  EXPECT_EQ(gridLines(std::nullopt).size(), 11u + 11u);  // the drawer's own 10 x 10 default
}

}  // namespace
}  // namespace roads
