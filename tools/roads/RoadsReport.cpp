/*
 * Builds a TableRoads from a road string and presents its roads either as a Value tree, which
 * reportJson turns into JSON, or as text grids. Both forms load the string with setData and then
 * take the cells back from saveRoad, so they show what the table holds and not the caller's raw
 * input. The ask entries are worked out from those cells for each side.
 */
#include "tools/roads/RoadsReport.h"

#include <array>

#include "platform/core/Json.h"
#include "roads/model/AskRoad.h"
#include "roads/model/CellCode.h"
#include "roads/model/TableRoads.h"

namespace roads::tool {
namespace {

using platform::core::Value;

Value place(int col, int row, std::string_view code, int ties) {
  return Value::object({{"col", col}, {"row", row}, {"code", std::string(code)}, {"ties", ties}});
}

// A zero char means no entry. It becomes an empty string instead of being left out, so an entry's
// position in the list still tells which road it belongs to.
Value askList(std::string_view cells, AskSide side) {
  Value list = Value::array();
  for (char e : askEntries(cells, side)) list.push(e ? std::string(1, e) : std::string());
  return list;
}

}  // namespace

Value report(std::string_view roadString) {
  TableRoads roads;
  roads.setData(roadString);
  const std::string& cells = roads.saveRoad();

  Value streaks = Value::array();
  for (int n : *roads.bigRoad().layout().streaks) streaks.push(n);

  Value big = Value::array();
  for (const BigRoadPlace& p : roads.bigRoad().layout().placed) big.push(place(p.col, p.row, p.code, p.ties));

  Value bead = Value::array();
  const int rows = TableRoads::BIG_ROW;
  int i = 0;
  for (std::string_view item : splitItems(cells)) {
    // Items fill a column downwards before the next one starts: with 6 rows, index 7 would land in
    // column 2, row 2. Each item has a place of its own here, so ties is 0.
    bead.push(place(i / rows + 1, i % rows + 1, item, 0));
    ++i;
  }

  Value out = Value::object();
  out.set("cells", cells);
  out.set("streaks", streaks);
  out.set("bigRoad", big);
  out.set("bead", bead);
  out.set("bigEye", roads.roadmap2B().entries());
  out.set("small", roads.roadmap2C().entries());
  out.set("cockroach", roads.roadmap2D().entries());
  out.set("askBanker", askList(cells, AskSide::Banker));
  out.set("askPlayer", askList(cells, AskSide::Player));
  return out;
}

std::string reportJson(std::string_view roadString) { return platform::core::toJson(report(roadString)); }

namespace {

// draw has to return text of the same width for each cell of a grid, or the columns no longer line
// up. The title names the first column only when earlier ones are out of view.
template <class Grid, class Draw>
void printGrid(std::string& out, const char* title, const Grid& grid, int firstColumn, Draw draw) {
  out += title;
  if (firstColumn > 1) out += " (from column " + std::to_string(firstColumn) + ")";
  out += ":\n";
  for (int r = 0; r < grid.rows; ++r) {
    std::string line;
    for (int c = 0; c < grid.cols; ++c) line += draw(grid.at(c, r));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += "  |" + line + "\n";
  }
}

// Each entry is preceded by a space, and a zero entry shows as a dash: '1', 0, '2' gives " 1 - 2".
std::string askText(const std::array<char, 3>& entries) {
  std::string s;
  for (char e : entries) {
    s += ' ';
    s += e ? e : '-';
  }
  return s;
}

}  // namespace

std::string reportText(std::string_view roadString) {
  TableRoads roads;
  roads.setData(roadString);
  std::string out = "cells: " + roads.saveRoad() + "\nstreaks:";
  for (int n : *roads.bigRoad().layout().streaks) out += " " + std::to_string(n);
  out += "\n";

  // Big road: B or P (or ? for a place without a mark) and the tie count.
  const BigRoadLayout& big = roads.bigRoad().layout();
  printGrid(out, "big road", big.grid, big.firstShownColumn, [](const BigRoadCell& c) {
    if (!c.placed) return std::string(" . ");
    std::string s(1, c.mark == Mark::Banker ? 'B' : c.mark == Mark::Player ? 'P' : '?');
    // Two characters after the mark keep the cell three wide: no ties gives blanks, 7 gives "7 ",
    // and 10 or more gives "+ ".
    s += c.ties == 0 ? std::string("  ") : c.ties < 10 ? std::to_string(c.ties) + " " : std::string("+ ");
    return s;
  });

  // Bead road: B, P or T, the display digit, and b, p or * for the pairs.
  printGrid(out, "bead road", roads.beadRoad().grid(), 1, [](const BeadCell& c) {
    if (c.code.empty()) return std::string(" . ");
    std::string s(1, c.banker ? 'B' : c.player ? 'P' : c.tie ? 'T' : '?');
    // A value that is not exactly one visible character prints as a blank, which keeps the width
    // at three.
    s += c.value.size() == 1 && c.value[0] > ' ' ? c.value : std::string(" ");
    s += c.pairBanker && c.pairPlayer ? '*' : c.pairBanker ? 'b' : c.pairPlayer ? 'p' : ' ';
    return s;
  });

  printGrid(out, "big/small road", roads.bigSmallRoad().grid(), 1, [](const BigSmallCell& c) {
    // A shown cell whose frame is anything but "6" prints S.
    return !c.shown ? std::string(" . ") : std::string(c.frame == "6" ? " B " : " S ");
  });

  // Derived cells are two characters wide, an entry or a dot and a space. Capturing by reference
  // is fine because the lambda is used only within this call.
  auto derived = [&](const char* title, const DerivedRoad& road) {
    printGrid(out, title, road.grid(), road.firstShownColumn(), [](const DerivedCell& c) {
      return c.entry ? std::string(1, c.entry) + " " : std::string(". ");
    });
  };
  derived("big eye road", roads.roadmap2B());
  derived("small road", roads.roadmap2C());
  derived("cockroach road", roads.roadmap2D());

  out += "ask banker:" + askText(askEntries(roads.saveRoad(), AskSide::Banker)) + "\n";
  out += "ask player:" + askText(askEntries(roads.saveRoad(), AskSide::Player)) + "\n";
  return out;
}

}  // namespace roads::tool
