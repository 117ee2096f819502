#include <gtest/gtest.h>

#include <string>

#include "roads/model/BeadRoad.h"
#include "roads/model/CellCode.h"

namespace roads {
namespace {

// A bead as one text: winner mark (B, P, T or -), the value text, pair marks (b, p).
std::string beadOf(const BeadCell& c) {
  std::string s = c.banker ? "B" : c.player ? "P" : c.tie ? "T" : "-";
  s += c.value;
  if (c.pairBanker) s += 'b';
  if (c.pairPlayer) s += 'p';
  return s;
}

TEST(BeadRoad, OneBeadPerHandColumnByColumn) {
  BeadRoad road(6, 12);
  road.setData(BacTransferRoadmap("1-5,6-3,9-7,13-8,105-2").GetNewRoad());
  const auto& g = road.grid();
  EXPECT_EQ(beadOf(g.at(0, 0)), "B5");
  EXPECT_EQ(beadOf(g.at(0, 1)), "P3b");
  EXPECT_EQ(beadOf(g.at(0, 2)), "T7");
  EXPECT_EQ(beadOf(g.at(0, 3)), "B8");
  EXPECT_EQ(beadOf(g.at(0, 4)), "T2");
  EXPECT_EQ(beadOf(g.at(0, 5)), "-");
  EXPECT_TRUE(g.at(0, 5).code.empty());

  struct Case {
    std::string cell, bead;
  } cases[] = {
      {"330", "T0bp"}, {"123", "B3p"}, {"2", "P"}, {"00", "-"}, {"004", "-4"}, {"945", "-5"},
      {"1x7", "B7"}, {"10中", "B中"}, {"1085", "B8"}, {"", "-"},
  };
  for (const Case& c : cases) {
    road.setData(c.cell.empty() ? "105," : c.cell);  // "105," holds no bead but the first
    EXPECT_EQ(beadOf(g.at(0, c.cell.empty() ? 1 : 0)), c.bead) << c.cell;
  }
}

TEST(BeadRoad, KeepsTheNewestWhenFull) {
  std::string cells;
  for (int i = 0; i < 73; ++i) cells += (i ? "," : "") + std::string(i % 2 ? "20" : "10") + std::to_string(i % 10);
  BeadRoad road(6, 12);
  road.setData(cells.substr(0, cells.rfind(',')));  // 72 items fill every cell
  EXPECT_EQ(road.dropped(), 0u);
  EXPECT_EQ(road.grid().at(11, 5).code, "201");
  road.setData(cells);  // the 73rd moves every bead one place back
  EXPECT_EQ(road.dropped(), 1u);
  EXPECT_EQ(road.grid().at(0, 0).code, "201");
  EXPECT_EQ(road.grid().at(0, 5).code, "106");  // from row 1 of column 2 to the bottom of column 1
  EXPECT_EQ(road.grid().at(11, 5).code, "102");

  road.setData("");
  for (const BeadCell& c : road.grid().cells) EXPECT_EQ(beadOf(c), "-");
}

TEST(BeadRoad, ResetHidesEveryMark) {
  BeadRoad road(6, 12);
  road.setData("133,221");
  road.resetCells();
  for (const BeadCell& c : road.grid().cells) EXPECT_FALSE(c.banker || c.player || c.tie || c.pairBanker || c.pairPlayer);
}

TEST(BigSmall, TextFromTheRoadString) {
  struct Case {
    std::string road, text;
  } cases[] = {
      {"5-7,0-0,37-2,0-0", "B,,S"},
      {"", ""},
      {"null", ""},
      {"12-1,13-1,24-1,25-1,36-1,120-1", "B,S,S,B,B,S"},
      {"0-0,1-1", ",B"},  // empty places before a hand stay
      {"-1-1,abc-2,1-1,", ",,B"},
      {"1-1,,", "B"},
  };
  for (const Case& c : cases) EXPECT_EQ(bigSmallText(c.road), c.text) << c.road;
}

TEST(BigSmall, FramesByLanguage) {
  struct Case {
    std::string language, big, small;
  } cases[] = {{"tw", "2", "3"}, {"cn", "4", "5"}, {"us", "6", "7"}, {"", "6", "7"}};
  for (const Case& c : cases) {
    BigSmallRoad road(6, 12);
    EXPECT_FALSE(road.hasData());
    road.setData("B,,S", c.language);
    EXPECT_TRUE(road.hasData());
    const auto& g = road.grid();
    EXPECT_TRUE(g.at(0, 0).shown);
    EXPECT_EQ(g.at(0, 0).frame, c.big) << c.language;
    EXPECT_FALSE(g.at(0, 1).shown);  // the blank keeps its place
    EXPECT_EQ(g.at(0, 2).frame, c.small) << c.language;
    EXPECT_FALSE(g.at(0, 3).shown);
  }
}

TEST(BigSmall, FullAndEmptyRoads) {
  BigSmallRoad road(6, 12);
  std::string text;
  for (int i = 0; i < 80; ++i) text += (i ? "," : "") + std::string(i < 8 ? "S" : "B");
  road.setData(text, "cn");
  EXPECT_EQ(road.grid().at(0, 0).frame, "4");  // the eight oldest are gone
  EXPECT_EQ(road.grid().at(11, 5).frame, "4");
  road.setData("S,X,S", "cn");
  EXPECT_FALSE(road.grid().at(0, 1).shown);  // no frame for an entry other than B and S
  road.setData("", "cn");
  for (const BigSmallCell& c : road.grid().cells) EXPECT_FALSE(c.shown);
}

}  // namespace
}  // namespace roads
