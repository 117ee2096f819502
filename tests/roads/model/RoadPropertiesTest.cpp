// Properties over random shoes, on a fixed seed. Every test prints its seed on failure; set
// ROADS_SEED to replay it or to try other shoes.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "roads/model/AskRoad.h"
#include "roads/model/BigRoad.h"
#include "roads/model/CellCode.h"
#include "roads/model/DerivedRoad.h"
#include "roads/model/LobbyRoad.h"
#include "roads/model/TableRoads.h"
#include "tests/roads/model/RoadText.h"

namespace roads {
namespace {

using testing::seedTrace;
using testing::testSeed;

struct Hand {
  int winner;  // 1 banker, 2 player, 3 tie
  int pair;    // 0..3
  bool small;
  int fold;    // how many times 24 is added to the code
  char digit;
};

std::string codeOf(const Hand& h) {
  const int c = 12 * (h.small ? 1 : 0) + 4 * (h.winner - 1) + h.pair + 1;
  return std::to_string(c + 24 * h.fold) + "-" + h.digit;
}

std::string roadOf(const std::vector<Hand>& hands) {
  std::string s;
  for (const Hand& h : hands) s += (s.empty() ? "" : ",") + codeOf(h);
  return s;
}

// A shoe with a taste for streaks, so that long columns and dragon tails are common.
std::vector<Hand> randomShoe(std::mt19937& rng, int hands) {
  std::vector<Hand> shoe;
  const double repeat = std::uniform_real_distribution<double>(0.2, 0.95)(rng);
  int side = 1 + static_cast<int>(rng() % 2);
  for (int i = 0; i < hands; ++i) {
    Hand h{};
    if (rng() % 100 < 9) {
      h.winner = 3;
    } else {
      if (std::uniform_real_distribution<double>(0, 1)(rng) > repeat) side = 3 - side;
      h.winner = side;
    }
    h.pair = rng() % 10 == 0 ? static_cast<int>(rng() % 4) : 0;
    h.small = rng() % 2;
    h.fold = rng() % 8 == 0 ? static_cast<int>(rng() % 5) : 0;
    h.digit = static_cast<char>('0' + rng() % 10);
    shoe.push_back(h);
  }
  return shoe;
}

// The big road's placement, cell by cell on a full occupancy map, in the words of the rules.
std::vector<std::pair<int, int>> referencePlacement(const std::vector<int>& keys, int rows) {
  std::vector<std::pair<int, int>> out;
  std::set<std::pair<int, int>> used;
  auto put = [&](int col, int row) {
    EXPECT_TRUE(used.insert({col, row}).second) << "two cells at " << col << "," << row;
    EXPECT_GE(row, 1);
    EXPECT_LE(row, rows);
    out.emplace_back(col, row);
  };
  int current = TIE_KEY, firstCol = 0, depth = 0, inFirst = 0;
  bool tailOnRow1 = false;
  for (int key : keys) {
    if (key == TIE_KEY) continue;
    if (out.empty()) {
      put(1, 1);
      current = key, firstCol = 1, depth = rows, inFirst = 1, tailOnRow1 = false;
      continue;
    }
    const auto [lastCol, lastRow] = out.back();
    if (key == current) {
      if (inFirst < depth) {
        put(firstCol, lastRow + 1);
        ++inFirst;
      } else {
        put(lastCol + 1, lastRow);
        if (depth == 1) tailOnRow1 = true;
      }
      continue;
    }
    // The next column, except after a depth-1 streak that ran along row 1: after its tail.
    const int col = tailOnRow1 ? lastCol + 1 : firstCol + 1;
    EXPECT_EQ(used.count({col, 1}), 0u) << "row 1 of column " << col << " is taken";
    int highest = 0;
    for (int r = rows; r >= 1; --r)
      if (used.count({col, r})) highest = r;
    depth = highest == 0 ? rows : highest - 1;
    put(col, 1);
    current = key, firstCol = col, inFirst = 1, tailOnRow1 = false;
  }
  return out;
}

TEST(RoadProperties, EveryResultHasExactlyOneBigRoadCell) {
  const unsigned seed = testSeed();
  SCOPED_TRACE(seedTrace(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 300; ++round) {
    const std::vector<Hand> shoe = randomShoe(rng, static_cast<int>(rng() % 120));
    const std::string cells = BacTransferRoadmap(roadOf(shoe)).GetNewRoad();
    const std::vector<std::string_view> items = splitItems(cells);
    ASSERT_EQ(items.size(), shoe.size());
    BigRoad road(6, 12, false);
    road.setData(cells);
    const BigRoadLayout& l = road.layout();

    std::vector<int> keys;
    std::vector<std::string_view> results;
    int ties = 0;
    for (std::string_view item : items) {
      keys.push_back(winnerKey(item));
      if (keys.back() == TIE_KEY) ++ties;
      else results.push_back(item);
    }
    ASSERT_EQ(l.placed.size(), results.size());
    const auto reference = referencePlacement(keys, 6);
    int tieMarks = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(l.placed[i].code, results[i]);
      EXPECT_EQ(std::make_pair(l.placed[i].col, l.placed[i].row), reference[i]) << "cell " << i << " of " << cells;
      tieMarks += l.placed[i].ties;
    }
    EXPECT_EQ(tieMarks, results.empty() ? 0 : ties);
    int sum = 0;
    for (int n : *l.streaks) sum += n;
    EXPECT_EQ(sum, static_cast<int>(results.size()));

    // The window holds exactly the cells of the last 12 columns.
    std::size_t inWindow = 0;
    for (const BigRoadPlace& p : l.placed) {
      if (p.col < l.firstShownColumn) continue;
      ++inWindow;
      const BigRoadCell& cell = l.grid.at(p.col - l.firstShownColumn, p.row - 1);
      EXPECT_EQ(cell.code, p.code);
      EXPECT_EQ(cell.ties, p.ties);
    }
    std::size_t drawn = 0;
    for (const BigRoadCell& c : l.grid.cells) drawn += c.placed;
    EXPECT_EQ(drawn, inWindow);
    if (HasFailure()) return;
  }
}

TEST(RoadProperties, DerivedRoadsDependOnlyOnStreakLengths) {
  const unsigned seed = testSeed();
  SCOPED_TRACE(seedTrace(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 200; ++round) {
    const std::vector<Hand> shoe = randomShoe(rng, static_cast<int>(rng() % 100));
    // The same streaks by another road: sides swapped, ties moved, pairs, sizes and digits changed.
    const bool mirror = rng() % 2;
    std::vector<Hand> other;
    for (Hand h : shoe) {
      if (h.winner == 3) {
        if (rng() % 2) continue;
      } else if (mirror) {
        h.winner = 3 - h.winner;
      }
      h.pair = static_cast<int>(rng() % 4);
      h.small = rng() % 2;
      h.digit = static_cast<char>('0' + rng() % 10);
      other.push_back(h);
      if (rng() % 6 == 0) other.push_back(Hand{3, 0, false, 0, '1'});
    }
    TableRoads a, b;
    a.setData(roadOf(shoe));
    b.setData(roadOf(other));
    ASSERT_EQ(*a.bigRoad().layout().streaks, *b.bigRoad().layout().streaks);
    const StreakLengths& lengths = *a.bigRoad().layout().streaks;
    const DerivedRoad* ra[3] = {&a.roadmap2B(), &a.roadmap2C(), &a.roadmap2D()};
    const DerivedRoad* rb[3] = {&b.roadmap2B(), &b.roadmap2C(), &b.roadmap2D()};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(ra[k]->entries(), derivedEntries(lengths, k + 1));
      EXPECT_EQ(ra[k]->entries(), rb[k]->entries());
      for (std::size_t i = 0; i < ra[k]->grid().cells.size(); ++i)
        EXPECT_EQ(ra[k]->grid().cells[i].entry, rb[k]->grid().cells[i].entry);
    }
    // The indicators too, the two sides trading places when the road is mirrored.
    for (int i = 0; i < 6; ++i) {
      const int j = mirror ? (i ^ 1) : i;
      EXPECT_EQ(a.indicator().frames()[i], b.indicator().frames()[j]) << "clip " << i;
    }
    if (HasFailure()) return;
  }
}

TEST(RoadProperties, APreviewNeverChangesTheBaseRoad) {
  const unsigned seed = testSeed();
  SCOPED_TRACE(seedTrace(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 200; ++round) {
    const std::string road = roadOf(randomShoe(rng, static_cast<int>(rng() % 100)));
    TableRoads plain, asked;
    plain.setData(road);
    asked.setData(road);
    const bool banker = rng() % 2;
    banker ? asked.tapBankerAsk() : asked.tapPlayerAsk();
    std::int64_t t = 1;
    for (int f = static_cast<int>(rng() % 200); f > 0; --f) asked.onFrame(t += 33);

    const BigRoadLayout& base = plain.bigRoad().layout();
    const BigRoadLayout& withItem = asked.bigRoad().layout();
    EXPECT_EQ(asked.saveRoad(), plain.saveRoad());
    EXPECT_EQ(asked.bigRoad().base(), plain.saveRoad());
    ASSERT_GE(withItem.placed.size(), base.placed.size());
    ASSERT_LE(withItem.placed.size(), base.placed.size() + 1);
    for (std::size_t i = 0; i < base.placed.size(); ++i) {
      EXPECT_EQ(withItem.placed[i].col, base.placed[i].col);
      EXPECT_EQ(withItem.placed[i].row, base.placed[i].row);
      EXPECT_EQ(withItem.placed[i].ties, base.placed[i].ties);
    }
    if (withItem.placed.size() > base.placed.size()) {
      EXPECT_EQ(withItem.placed.back().code, banker ? BANKER_PREVIEW : PLAYER_PREVIEW);
      // The derived roads of the preview are those of the road with one more hand.
      EXPECT_EQ(asked.roadmap2B().entries(), derivedEntries(*withItem.streaks, 1));
    }
    // Beads, big/small and indicators never see the preview.
    for (std::size_t i = 0; i < plain.beadRoad().grid().cells.size(); ++i)
      EXPECT_EQ(asked.beadRoad().grid().cells[i].code, plain.beadRoad().grid().cells[i].code);
    EXPECT_EQ(asked.indicator().frames(), plain.indicator().frames());

    asked.onCloseRask();
    EXPECT_EQ(asked.bigRoad().layout().text, base.text);
    EXPECT_EQ(*asked.bigRoad().layout().streaks, *base.streaks);
    EXPECT_EQ(asked.roadmap2D().entries(), plain.roadmap2D().entries());
    if (HasFailure()) return;
  }
}

TEST(RoadProperties, AnyTextIsSafe) {
  // Road texts as they may arrive broken: pieces of items, stray separators, words, bytes
  // that are no UTF-8, numbers far out of range. Nothing may crash (the sanitizers watch), and
  // every road still agrees with the cell codes.
  const unsigned seed = testSeed();
  SCOPED_TRACE(seedTrace(seed));
  std::mt19937 rng(seed);
  const char* pieces[] = {",", ",", "-", "-", "1", "13", "9", "0", "24", "97", "null", "x", " ", "中", "\xff", "\xe4\xb8",
                          "3", "1e400", "-1", "99999999999999999999999", "0x1f", ".", "", "Infinity", "NaN"};
  for (int round = 0; round < 2000; ++round) {
    std::string road;
    for (int n = static_cast<int>(rng() % 30); n > 0; --n) road += pieces[rng() % std::size(pieces)];
    TableRoads table;
    table.setData(road, "cn");
    table.tapBankerAsk();
    table.onFrame(5000);
    LobbyRoad lobby;
    lobby.setData(road);

    const std::string& cells = table.saveRoad();
    const std::vector<std::string_view> items = splitItems(cells);
    int nonTies = 0;
    for (std::string_view item : items) {
      // Every cell code starts with known digits: a table entry, or the unknown result.
      ASSERT_GE(item.size(), 2u) << road;
      const std::string_view digits = item.substr(0, 2);
      EXPECT_TRUE(digits == UNKNOWN_RESULT || ((digits[0] >= '1' && digits[0] <= '3') && (digits[1] >= '0' && digits[1] <= '3')))
          << road;
      nonTies += winnerKey(item) != TIE_KEY;
    }
    EXPECT_EQ(static_cast<int>(lobby.bigRoad().layout().placed.size()), nonTies) << road;
    EXPECT_EQ(BacTransferRoadmap(road).GetNewRoad(), cells);
    std::size_t beads = 0;
    for (const BeadCell& b : table.beadRoad().grid().cells) beads += !b.code.empty();
    EXPECT_EQ(beads, std::min<std::size_t>(items.size(), 72)) << road;
    if (HasFailure()) return;
  }
}

TEST(RoadProperties, HugeRoads) {
  // Bounded work and grids, however long the road: the roads read its first MAX_HANDS hands.
  // One streak of 200000, then a long alternating road.
  constexpr int hands = static_cast<int>(MAX_HANDS);
  std::string one;
  for (int i = 0; i < 200000; ++i) one += i ? ",1-1" : "1-1";
  TableRoads table;
  table.setData(one);
  EXPECT_EQ(*table.bigRoad().layout().streaks, StreakLengths{hands});
  EXPECT_EQ(table.bigRoad().layout().columns, hands - 5);
  EXPECT_EQ(table.roadmap2B().entries(), "");

  std::string alternating;
  for (int i = 0; i < 200000; ++i) alternating += std::string(i ? "," : "") + (i % 3 ? "1-1" : "5-1");
  table.setData(alternating);
  // Players at every third hand, each a streak, and the banker pairs between them.
  EXPECT_EQ(table.bigRoad().layout().streaks->size(), static_cast<std::size_t>((hands + 2) / 3 * 2 - 1));
  EXPECT_EQ(table.bigRoad().layout().grid.cells.size(), 72u);
  EXPECT_EQ(table.roadmap2B().grid().cells.size(), 6u * 24u);
  EXPECT_EQ(table.beadRoad().dropped(), MAX_HANDS - 72u);
  // The cut road draws as the road of those hands alone.
  TableRoads cut;
  cut.setData(std::string_view(alternating).substr(0, 4 * MAX_HANDS - 1));
  EXPECT_EQ(*cut.bigRoad().layout().streaks, *table.bigRoad().layout().streaks);
  auto beads = [](const TableRoads& t) {
    std::vector<std::string> codes;
    for (const auto& c : t.beadRoad().grid().cells) codes.push_back(c.code);
    return codes;
  };
  EXPECT_EQ(beads(cut), beads(table));
}

}  // namespace
}  // namespace roads
