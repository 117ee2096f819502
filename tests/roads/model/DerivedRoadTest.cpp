#include <gtest/gtest.h>

#include <random>
#include <string>

#include "roads/model/CellCode.h"
#include "roads/model/DerivedRoad.h"
#include "tests/roads/model/RoadText.h"

namespace roads {
namespace {

TEST(DerivedRoad, EntriesOfTheWorkedRoads) {
  struct Case {
    std::string results;
    StreakLengths lengths;
    std::string k1, k2, k3;
  } cases[] = {
      {"B B P B B B P P B P", {2, 1, 3, 2, 1, 1}, "2212122", "122222", "111"},
      // Eight players are one streak of 8, although the big road draws six cells and a tail.
      {"8P B B P B P", {8, 2, 1, 1, 1}, "1221", "22", "2"},
      {"B P B P B P B P B P", StreakLengths(10, 1), "11111111", "1111111", "111111"},
      {"B T B T P P", {2, 2}, "1", "", ""},  // ties change nothing
      {"3B P", {3, 1}, "", "", ""},        // streak 2 of one cell gives nothing
      {"3B 2P", {3, 2}, "1", "", ""},
      {"B P B", {1, 1, 1}, "1", "", ""},
      {"8B 9P", {8, 9}, "11111112", "", ""},
      {"", {}, "", "", ""},
  };
  for (const Case& c : cases) {
    const StreakLengths lengths = streakLengths(testing::cellsFromResults(c.results));
    ASSERT_EQ(lengths, c.lengths) << c.results;
    EXPECT_EQ(derivedEntries(lengths, 1), c.k1) << c.results;
    EXPECT_EQ(derivedEntries(lengths, 2), c.k2) << c.results;
    EXPECT_EQ(derivedEntries(lengths, 3), c.k3) << c.results;
  }
}

// The shown grid as one text per column, top down, "." for a blank cell.
std::string columnsOf(const DerivedRoad& road) {
  std::string out;
  const auto& g = road.grid();
  for (int c = 0; c < g.cols; ++c) {
    std::string col;
    for (int r = 0; r < g.rows; ++r) col += g.at(c, r).entry ? g.at(c, r).entry : '.';
    if (col == std::string(g.rows, '.')) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(c + 1) + ":" + col;
  }
  return out;
}

TEST(DerivedRoad, PlacedAsTheBigRoadPlacesResults) {
  struct Case {
    int k, cols;
    StreakLengths lengths;
    std::string grid;
  } cases[] = {
      {1, 24, {2, 1, 3, 2, 1, 1}, "1:22.... 2:1..... 3:2..... 4:1..... 5:22...."},
      {1, 24, StreakLengths(10, 1), "1:111111 2:.....1 3:.....1"},  // a full column, then a tail
      {2, 12, StreakLengths(10, 1), "1:111111 2:.....1"},
      {3, 12, StreakLengths(10, 1), "1:111111"},
      {1, 24, {8, 9}, "1:111111 2:2....1"},  // the tail on row 6, the "2" atop column 2
      {1, 24, {3, 1}, ""},
      {1, 24, {}, ""},
  };
  for (const Case& c : cases) {
    DerivedRoad road(c.k, 6, c.cols);
    road.setDataArray(c.lengths);
    EXPECT_EQ(columnsOf(road), c.grid) << "k " << c.k;
    road.setDataArray(c.lengths);  // the same array again draws the same picture
    EXPECT_EQ(columnsOf(road), c.grid) << "k " << c.k;
  }
}

TEST(DerivedRoad, ShowsOnlyTheNewestColumns) {
  std::mt19937 rng(7);
  StreakLengths lengths;
  for (int i = 0; i < 120; ++i) lengths.push_back(1 + static_cast<int>(rng() % 3));
  for (auto [k, cols] : {std::pair{1, 24}, std::pair{2, 12}, std::pair{3, 12}}) {
    DerivedRoad road(k, 6, cols);
    road.setDataArray(lengths);
    const Placement& p = road.placement();
    ASSERT_GT(p.columns, cols) << k;
    const int first = p.columns - cols + 1;
    EXPECT_EQ(road.firstShownColumn(), first) << k;
    // Exactly the cells of the shown columns, moved to the left edge.
    std::size_t shown = 0;
    for (const PlacedCell& c : p.cells) {
      if (c.col < first) continue;
      ++shown;
      EXPECT_EQ(road.grid().at(c.col - first, c.row - 1).entry, road.entries()[c.item]) << k;
    }
    std::size_t drawn = 0;
    for (const DerivedCell& cell : road.grid().cells) drawn += cell.entry != 0;
    EXPECT_EQ(drawn, shown) << k;
  }
}

TEST(DerivedRoad, LastEntryMatchesTheFullRule) {
  const unsigned seed = testing::testSeed();
  SCOPED_TRACE(testing::seedTrace(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 3000; ++round) {
    StreakLengths lengths(rng() % 9);
    for (int& n : lengths) n = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 12 : 3));
    for (int k = 1; k <= 3; ++k) {
      const std::string all = derivedEntries(lengths, k);
      EXPECT_EQ(lastDerivedEntry(lengths, k), all.empty() ? 0 : all.back());
    }
  }
}

TEST(DerivedRoad, ArraysThatAreNoStreakLengths) {
  // setDataArray takes whatever array it is given; nothing it holds may break the road.
  for (const StreakLengths& lengths : {StreakLengths{0, 0, 0}, StreakLengths{-5, 3, 2}, StreakLengths{3, 2, 0}}) {
    for (int k = 1; k <= 3; ++k) {
      DerivedRoad road(k, 6, 12);
      road.setDataArray(lengths);
      const std::string all = derivedEntries(lengths, k);
      EXPECT_EQ(road.entries(), all);
      EXPECT_EQ(lastDerivedEntry(lengths, k), all.empty() ? 0 : all.back());
    }
  }
  EXPECT_EQ(derivedEntries({1, 2, 3}, 0), "");
}

}  // namespace
}  // namespace roads
