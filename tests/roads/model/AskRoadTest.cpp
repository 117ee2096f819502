#include <gtest/gtest.h>

#include <random>
#include <string>

#include "roads/model/AskRoad.h"
#include "roads/model/CellCode.h"
#include "roads/model/DerivedRoad.h"
#include "tests/roads/model/RoadText.h"

namespace roads {
namespace {

// The six frames as one text, in clip order raskMC1..raskMC6.
std::string framesOf(std::string_view cells) {
  AskRoadIndicator indicator;
  indicator.setData(cells);
  indicator.setData1(cells);
  std::string s;
  for (std::string_view f : indicator.frames()) s += f;
  return s;
}

TEST(AskRoad, MarksOfTheWorkedRoads) {
  struct Case {
    std::string results;
    std::string frames;  // raskMC1 (banker, k 1), raskMC2 (player, k 1), raskMC3 ...
  } cases[] = {
      {"B B P B B B P P B P", "233232"},
      {"8P B B P B P", "232332"},
      {"B", "000000"},
      {"", "000000"},
      {"3T", "000000"},
      {"B P", "230000"},
  };
  for (const Case& c : cases) {
    const std::string cells = testing::cellsFromResults(c.results);
    EXPECT_EQ(framesOf(cells), c.frames) << c.results;
    // Ties anywhere change no mark.
    std::string tied = "309";
    for (std::string_view item : splitItems(cells)) tied += "," + std::string(item) + ",330";
    EXPECT_EQ(framesOf(tied), c.frames) << c.results << " with ties";
  }
}

TEST(AskRoad, EachSideSetsOnlyItsOwnClips) {
  AskRoadIndicator indicator;
  const std::string cells = testing::cellsFromResults("B B P B B B P P B P");
  indicator.setData(cells);
  EXPECT_EQ(indicator.frames()[0], "2");
  EXPECT_EQ(indicator.frames()[1], "0");  // player clips untouched so far
  indicator.setData1(cells);
  EXPECT_EQ(indicator.frames()[1], "3");
  indicator.setData("");  // an empty road clears the banker clips only
  EXPECT_EQ(indicator.frames()[0], "0");
  EXPECT_EQ(indicator.frames()[1], "3");
  EXPECT_EQ(AskRoadIndicator::CLIPS[5], "raskMC6");
}

TEST(AskRoad, AgreesWithTheDerivedRoadsAfterOneMoreHand) {
  // What the indicator promises is what the derived roads show once that hand is played; and
  // for each road, banker and player never promise the same mark.
  const unsigned seed = testing::testSeed();
  SCOPED_TRACE(testing::seedTrace(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 500; ++round) {
    std::string cells;
    const int hands = static_cast<int>(rng() % 40);
    for (int i = 0; i < hands; ++i) cells = appendCellCode(cells, rng() % 10 == 0 ? "302" : rng() % 2 ? "105" : "214");
    const auto banker = askEntries(cells, AskSide::Banker);
    const auto player = askEntries(cells, AskSide::Player);
    for (int k = 1; k <= 3; ++k) {
      const std::string b = derivedEntries(streakLengths(appendCellCode(cells, "113")), k);
      const std::string p = derivedEntries(streakLengths(appendCellCode(cells, "221")), k);
      EXPECT_EQ(banker[k - 1], b.empty() ? 0 : b.back()) << cells;
      EXPECT_EQ(player[k - 1], p.empty() ? 0 : p.back()) << cells;
      if (banker[k - 1] && player[k - 1]) {
        EXPECT_NE(banker[k - 1], player[k - 1]) << cells;
      }
    }
  }
}

TEST(AskRoad, OddCellCodeStrings) {
  // Whatever the string holds, the marks are those of the road with the assumed item appended.
  for (std::string cells : {"", ",", ",307", "105,", "105,,", ",105", "307,307", "105,005", "005", "105,307,", "1", "2,1,,3"}) {
    for (auto [side, code] : {std::pair{AskSide::Banker, "108"}, std::pair{AskSide::Player, "208"}}) {
      const StreakLengths lengths = streakLengths(appendCellCode(cells, code));
      const auto entries = askEntries(cells, side);
      for (int k = 1; k <= 3; ++k) {
        const std::string all = derivedEntries(lengths, k);
        EXPECT_EQ(entries[k - 1], all.empty() ? 0 : all.back()) << "\"" << cells << "\" " << code << " k " << k;
      }
    }
  }
}

}  // namespace
}  // namespace roads
