#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roads/model/CellCode.h"
#include "roads/model/BeadRoad.h"
#include "roads/model/RoadmapEvent.h"
#include "tests/support/LogCapture.h"

namespace roads {
namespace {

std::string cellsOf(std::string_view road) { return BacTransferRoadmap(road).GetNewRoad(); }

TEST(CellCode, EveryResultClassAndItsFolds) {
  // The whole table: c and c + 12 share an entry; codes above 24 fold by the remainder, and a
  // remainder of 0 reads as 24.
  const char* digits[12] = {"10", "11", "12", "13", "20", "21", "22", "23", "30", "31", "32", "33"};
  for (int code = 1; code <= 240; ++code) {
    const int c = code % 24 == 0 ? 24 : code % 24;
    const std::string want = std::string(digits[(c - 1) % 12]) + "7";
    EXPECT_EQ(toCellCode(std::to_string(code) + "-7"), want) << "code " << code;
    EXPECT_EQ(resultClass(std::to_string(code)), c) << "code " << code;
  }
}

TEST(CellCode, RoadStrings) {
  struct Case {
    std::string road, cells;
  } cases[] = {
      {"1-5,6-3,9-7,13-8,105-2", "105,213,307,108,302"},
      {"24-0,48-1,97-9,120-4,5-0", "330,331,109,334,200"},  // 0 stays a digit: 200, not 20
      {"14-6", "116"},
      {"13-8-9", "108"},       // the display digit ends at a second "-"
      {"13-85", "1085"},       // a longer display text stays whole
      {"13-", "10"},           // no display digit
      {"13", "10"},            // no "-" at all
      {"13.9-2", "102"},       // a fraction is cut off
      {" 13 -2", "102"},       // blanks around the number are read as the platform reads numbers
      {"0x18-1", "331"},       // so are hexadecimal codes
      {"1-中", "10中"},         // the display character is copied whole
      {"4294967297-1", "201"},  // the whole value folds (17), not a 32-bit wrap of it (1)
  };
  for (const Case& c : cases) EXPECT_EQ(cellsOf(c.road), c.cells) << c.road;
}

TEST(CellCode, NoRoadAndMalformedItems) {
  // A hand whose code is 0 or not a number keeps its place with the unknown digits "00", so
  // every road still lines up hand by hand; text that is no road at all gives no cell codes.
  struct Case {
    std::optional<std::string> road;
    std::string cells;
  } cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"null", ""},           // the text of a road that never arrived
      {",", ""},
      {"1-5,", "105"},        // a trailing separator is no hand
      {"1-5,,,", "105"},
      {",1-5", "00,105"},     // an empty item before a hand keeps its place
      {"1-5,,6-3", "105,00,213"},
      {"0-4", "004"},
      {"-1-5", "001"},        // begins with "-": the code text is empty; the digit is "1"
      {"abc-5", "005"},
      {"null-3", "003"},      // not a tie: "3" is only the display digit
      {"1e400-1", "001"},     // not finite
      {"0.5-1", "001"},
      {"Infinity-1", "001"},
      {"x", "00"},
      {"1-5,null", "105,00"},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> road;
    if (c.road) road = *c.road;
    EXPECT_EQ(BacTransferRoadmap(road).GetNewRoad(), c.cells) << (c.road ? *c.road : "(none)");
  }
}

TEST(CellCode, AHostileRoadIsCutAtItsFirstHandsWithOneWarning) {
  std::string road;
  for (std::size_t i = 0; i + 1 < MAX_HANDS; ++i) road += std::to_string(i % 300) + "-" + std::to_string(i % 10) + ",";
  road += "1-" + std::string(100000, '9');  // the last hand read, with a very long display text
  const std::string exact = road;
  for (int i = 0; i < 200000; ++i) road += ",13-8";
  struct Case {
    std::string road;
    std::size_t warnings;
  } cases[] = {{road, 1}, {exact, 0}, {exact + ",,,,", 0}, {exact + ",,,,5-1", 1}};
  for (const Case& c : cases) {
    testsupport::LogCapture log;
    const std::string cells = cellsOf(c.road);
    EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Warn), c.warnings);
    const std::vector<std::string_view> items = splitItems(cells);
    ASSERT_EQ(items.size(), MAX_HANDS);
    EXPECT_EQ(items[0], "000");
    EXPECT_EQ(items[25], "105");
    EXPECT_EQ(items.back().size(), 100002u) << "a long display text stays whole";
    // The big/small road reads the same hands.
    EXPECT_EQ(splitItems(bigSmallText(c.road)).size(), MAX_HANDS);
  }
}

TEST(CellCode, SplitItems) {
  struct Case {
    std::string text;
    std::vector<std::string_view> items;
  } cases[] = {
      {"", {}}, {",", {}}, {"a", {"a"}}, {"a,", {"a"}}, {",a", {"", "a"}}, {"a,,b,,", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitItems(c.text), c.items) << c.text;
  EXPECT_EQ(appendCellCode("", BANKER_PREVIEW), "108");
  EXPECT_EQ(appendCellCode("105", PLAYER_PREVIEW), "105,208");
}

TEST(CellCode, CharactersNotBytes) {
  EXPECT_EQ(charAt("10中x", 2), "中");
  EXPECT_EQ(charAt("10中x", 3), "x");
  EXPECT_EQ(charAt("10", 2), "");
  EXPECT_EQ(charAt("\xff\x31", 0), "\xff");  // a stray byte is a character of its own
  EXPECT_EQ(charAt("\xe4\xb8", 0), "\xe4");  // so is a cut-off sequence
  // Every first character other than "3" is a winner, and only "1" and "2" are the two sides.
  EXPECT_EQ(winnerKey("105"), BANKER_KEY);
  EXPECT_EQ(winnerKey("2"), PLAYER_KEY);
  EXPECT_EQ(winnerKey("330"), TIE_KEY);
  EXPECT_NE(winnerKey("\xc0\xb1"), BANKER_KEY);  // an over-long "1" is not banker
  EXPECT_NE(winnerKey("中1"), winnerKey("丫1"));  // same first byte, different characters
  EXPECT_NE(winnerKey(""), winnerKey("005"));
}

TEST(StreakLengths, RunsOfWinnersWithoutTies) {
  struct Case {
    std::string cells;
    StreakLengths lengths;
  } cases[] = {
      {"", {}},
      {"307,308", {}},
      {"309,301,105", {1}},
      {"105,307,106,213", {2, 1}},  // a tie never breaks a run
      {"105,213,307,108,302", {1, 1, 1}},
      {"105,213,307,108,302,201,221", {1, 1, 1, 2}},
      {"105,005,006,105", {1, 2, 1}},  // unknown results form runs of their own
      {",105", {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(streakLengths(c.cells), c.lengths) << c.cells;
}

TEST(RoadmapEvent, KeepsTheVeryArrayGiven) {
  RoadmapEvent e(RoadmapEvent::ARRAYSORT);
  EXPECT_EQ(e.type(), "arraysort");
  EXPECT_FALSE(e.bubbles());
  EXPECT_FALSE(e.cancelable());
  auto lengths = std::make_shared<StreakLengths>(StreakLengths{2, 1});
  e.roadArray = lengths;
  EXPECT_EQ(e.roadArray.get(), lengths.get());
  EXPECT_STREQ(RoadmapEvent::SUMROADMAP, "SumRoadmap");
  EXPECT_STREQ(RoadmapEvent::ON_FLY_END, "ON_FLY_END");
  EXPECT_STREQ(RoadmapEvent::ON_OPEN_CLOSE, "ON_OPEN_CLOSE");
}

}  // namespace
}  // namespace roads
