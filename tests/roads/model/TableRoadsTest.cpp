#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roads/model/LobbyRoad.h"
#include "roads/model/TableRoads.h"
#include "tests/roads/model/RoadText.h"
#include "tests/support/Harness.h"

namespace roads {
namespace {

std::string framesOf(const AskRoadIndicator& indicator) {
  std::string s;
  for (std::string_view f : indicator.frames()) s += f;
  return s;
}

std::size_t marksOf(const BigRoadLayout& l) {
  std::size_t n = 0;
  for (const BigRoadCell& c : l.grid.cells) n += c.mark != Mark::None;
  return n;
}

// B B P B B B P P B P, as the server writes it (with pairs, big and small, digits).
const char* kRoad = "1-5,14-6,5-7,2-9,13-0,4-8,17-3,8-8,9-1,1-2,6-4";

TEST(TableRoads, OneUpdateRedrawsEveryRoad) {
  TableRoads roads;
  std::vector<StreakLengths> heard;
  roads.setOnBigRoadRedraw([&](const std::shared_ptr<StreakLengths>& a) {
    heard.push_back(*a);
    // The derived roads have already taken this very array.
    EXPECT_EQ(roads.roadmap2B().entries(), derivedEntries(*a, 1));
  });
  roads.setData(kRoad, "tw");
  EXPECT_EQ(roads.saveRoad(), "105,116,207,119,100,138,203,238,301,102,214");
  EXPECT_EQ(roads.beadRoad().grid().at(1, 3).code, "102");
  EXPECT_EQ(roads.bigSmallRoad().grid().at(0, 1).frame, "3");  // 14: small, in "tw"
  EXPECT_EQ(*roads.bigRoad().layout().streaks, (StreakLengths{2, 1, 3, 2, 1, 1}));
  EXPECT_EQ(roads.roadmap2B().entries(), "2212122");
  EXPECT_EQ(roads.roadmap2C().entries(), "122222");
  EXPECT_EQ(roads.roadmap2D().entries(), "111");
  EXPECT_EQ(framesOf(roads.indicator()), "233232");
  ASSERT_EQ(heard.size(), 1u);

  // No road changes nothing; the empty road empties everything.
  roads.setData(std::nullopt);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(roads.saveRoad(), "105,116,207,119,100,138,203,238,301,102,214");
  roads.setData("");
  EXPECT_EQ(roads.saveRoad(), "");
  EXPECT_EQ(marksOf(roads.bigRoad().layout()), 0u);
  EXPECT_TRUE(roads.beadRoad().grid().at(0, 0).code.empty());
  EXPECT_FALSE(roads.bigSmallRoad().grid().at(0, 0).shown);
  EXPECT_EQ(roads.roadmap2B().entries(), "");
  EXPECT_EQ(framesOf(roads.indicator()), "000000");
  EXPECT_EQ(heard.size(), 2u);
}

TEST(TableRoads, AskButtons) {
  TableRoads roads;
  roads.setData("1-5,5-5");  // B P
  EXPECT_TRUE(roads.bankerAskEnabled() && roads.playerAskEnabled());

  ASSERT_TRUE(roads.tapBankerAsk());
  EXPECT_FALSE(roads.bankerAskEnabled());
  EXPECT_TRUE(roads.playerAskEnabled());
  EXPECT_EQ(roads.bigRoad().layout().placed.size(), 3u);  // shown at the tap
  EXPECT_EQ(roads.roadmap2B().entries(), "1");            // the derived roads follow the preview
  const std::uint64_t redraws = roads.bigRoad().redraws();
  EXPECT_FALSE(roads.tapBankerAsk());  // a second tap does nothing
  EXPECT_EQ(roads.bigRoad().redraws(), redraws);

  ASSERT_TRUE(roads.tapPlayerAsk());  // switches the preview over
  EXPECT_TRUE(roads.bankerAskEnabled());
  EXPECT_FALSE(roads.playerAskEnabled());
  EXPECT_FALSE(roads.bigRoad().bankerOn());
  EXPECT_EQ(roads.bigRoad().layout().placed.back().code, "208");
  EXPECT_EQ(roads.roadmap2B().entries(), "2");

  // A road update keeps the preview over the new road; the indicators follow the road alone.
  roads.setData("1-5,5-5,5-5");
  EXPECT_EQ(roads.saveRoad(), "105,205,205");
  EXPECT_EQ(*roads.bigRoad().layout().streaks, (StreakLengths{1, 3}));
  EXPECT_EQ(framesOf(roads.indicator()), "320000");

  roads.onCloseRask();
  EXPECT_TRUE(roads.bankerAskEnabled() && roads.playerAskEnabled());
  EXPECT_EQ(roads.bigRoad().layout().text, "105,205,205");
  EXPECT_EQ(*roads.bigRoad().layout().streaks, (StreakLengths{1, 2}));
  EXPECT_EQ(roads.roadmap2B().entries(), "2");
}

TEST(TableRoads, PreviewBeforeAnyRoad) {
  TableRoads roads;
  ASSERT_TRUE(roads.tapPlayerAsk());
  ASSERT_EQ(roads.bigRoad().layout().placed.size(), 1u);
  EXPECT_EQ(roads.bigRoad().layout().placed[0].col, 1);
  EXPECT_EQ(roads.bigRoad().layout().grid.at(0, 0).mark, Mark::Player);
}

TEST(TableRoads, ViewsCycle) {
  TableRoads roads;
  std::vector<int> views{roads.nowMap()};
  for (int i = 0; i < 4; ++i) {
    roads.tapRoadMap();
    views.push_back(roads.nowMap());
  }
  EXPECT_EQ(views, (std::vector<int>{TableRoads::VIEW_BIG_ROAD, TableRoads::VIEW_BEAD_ROAD, TableRoads::VIEW_BIG_SMALL_ROAD,
                                     TableRoads::VIEW_THREE_IN_ONE, TableRoads::VIEW_BIG_ROAD}));
  roads.setData(kRoad);
  roads.tapBankerAsk();
  EXPECT_EQ(roads.nowMap(), TableRoads::VIEW_BIG_ROAD);  // neither updates nor asks move the view
}

TEST(TableRoads, BlinkOnTheFrameTick) {
  // On the loop's frames (30 per second): the first preview shows about two banker periods
  // before it first hides; a second one, long after, about one.
  testsupport::ManualLoop loop;
  TableRoads roads;
  std::vector<std::pair<std::int64_t, bool>> redraws;  // time, preview item drawn
  roads.setOnBigRoadRedraw([&](const std::shared_ptr<StreakLengths>& a) {
    redraws.emplace_back(loop.now(), a->size() == 3);
  });
  loop.runtime.onFrame([&] { roads.onFrame(loop.now()); });
  roads.setData("1-5,5-5");
  loop.advance(5000);
  redraws.clear();

  const std::int64_t tap = loop.now();
  roads.tapBankerAsk();
  loop.advance(2500);
  ASSERT_GE(redraws.size(), 3u);
  EXPECT_TRUE(redraws[0].second);  // the tap
  EXPECT_TRUE(redraws[1].second);  // the first toggle draws it again
  EXPECT_FALSE(redraws[2].second);
  EXPECT_GT(redraws[1].first - tap, 800);
  EXPECT_LE(redraws[1].first - tap, 800 + 2 * 34);
  EXPECT_GT(redraws[2].first - redraws[1].first, 800);
  EXPECT_LE(redraws[2].first - redraws[1].first, 800 + 34);

  roads.onCloseRask();
  EXPECT_FALSE(redraws.back().second);  // the close draws the road without the item
  const std::size_t closed = redraws.size();
  loop.advance(5000);
  EXPECT_EQ(redraws.size(), closed);  // and the blinking has stopped

  const std::int64_t tap2 = loop.now();
  roads.tapBankerAsk();
  loop.advance(1000);
  ASSERT_GE(redraws.size(), closed + 3);
  EXPECT_TRUE(redraws[closed + 1].second);
  EXPECT_LE(redraws[closed + 1].first - tap2, 34);  // toggles at its first tick
  EXPECT_FALSE(redraws[closed + 2].second);
}

TEST(LobbyRoad, SmallRoadOfTheFocusedTable) {
  LobbyRoad lobby;
  EXPECT_FALSE(lobby.bigRoad().blink());
  std::string road;
  for (int i = 0; i < 20; ++i) road += (i ? "," : "") + std::string(i % 2 ? "5-1" : "1-1");
  lobby.setData(road);
  const BigRoadLayout& l = lobby.bigRoad().layout();
  EXPECT_EQ(l.columns, 20);
  EXPECT_EQ(l.firstShownColumn, 9);  // the last 12 columns
  EXPECT_EQ(marksOf(l), 12u);

  lobby.setData(std::nullopt);  // nothing: the road drawn before stays
  EXPECT_EQ(lobby.bigRoad().layout().columns, 20);
  lobby.setData("null");  // a table that never carried a road
  EXPECT_EQ(lobby.bigRoad().layout().columns, 0);
  EXPECT_TRUE(lobby.bigRoad().layout().streaks->empty());
  lobby.setData(road);
  lobby.setData("");
  EXPECT_EQ(marksOf(lobby.bigRoad().layout()), 0u);
  EXPECT_EQ(LobbyRoad::cellSettings().cell, "circleRoadmapSmall");
}

}  // namespace
}  // namespace roads
