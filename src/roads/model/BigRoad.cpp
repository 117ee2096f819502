/*
 * Lays out the big road from a cell-code string and runs its blinking preview. setData and onFrame
 * both go through redraw, which appends the shown preview items to the base, rebuilds the layout
 * and then calls the callback.
 */
#include "roads/model/BigRoad.h"

namespace roads {

void layoutBigRoad(std::string_view cellCodes, int gridRow, int gridCol, BigRoadLayout& out) {
  BigRoadScratch scratch;
  layoutBigRoad(cellCodes, gridRow, gridCol, out, scratch);
}

void layoutBigRoad(std::string_view cellCodes, int gridRow, int gridCol, BigRoadLayout& out, BigRoadScratch& scratch) {
  out.text.assign(cellCodes);
  // Splits the copy in out.text, so the views in scratch.items hold only until that text changes.
  splitItems(out.text, scratch.items);
  const std::vector<std::string_view>& items = scratch.items;
  std::vector<int>& keys = scratch.keys;
  keys.clear();
  for (std::string_view item : items) keys.push_back(winnerKey(item));

  Placement& placement = scratch.placement;
  placeRoad(keys, gridRow, placement);

  out.placed.clear();
  out.placed.reserve(placement.cells.size());
  for (const PlacedCell& c : placement.cells) out.placed.push_back({c.col, c.row, c.ties, std::string(items[c.item])});
  out.columns = placement.columns;
  out.firstShownColumn = firstShownColumn(placement.columns, gridCol);
  // A new object each time, so a holder of the previous streaks does not see them change.
  out.streaks = std::make_shared<StreakLengths>(placement.streaks);

  out.grid.reset(gridRow, gridCol);
  for (const PlacedCell& c : placement.cells) {
    // Placement counts from 1 and the grid from 0: with first shown column 6, road column 25 goes
    // to grid column 19, and column 5 gives -1 and is skipped.
    const int col = c.col - out.firstShownColumn;
    const int row = c.row - 1;
    if (col < 0 || col >= out.grid.cols || row >= out.grid.rows) continue;
    BigRoadCell& cell = out.grid.at(col, row);
    cell.placed = true;
    cell.ties = c.ties;
    cell.code.assign(items[c.item]);
    const int key = keys[c.item];
    cell.mark = key == BANKER_KEY ? Mark::Banker : key == PLAYER_KEY ? Mark::Player : Mark::None;
  }
}

BigRoad::BigRoad(int gridRow, int gridCol, bool blink) : gridRow_(gridRow), gridCol_(gridCol), blink_(blink) {
  layout_.grid.reset(gridRow_, gridCol_);
}

void BigRoad::setData(std::string_view cellCodes) {
  base_.assign(cellCodes);
  redraw();
}

void BigRoad::redraw() {
  text_.assign(base_);
  for (auto [side, code] : {std::pair{&banker_, BANKER_PREVIEW}, std::pair{&player_, PLAYER_PREVIEW}}) {
    if (!side->on || !side->shown) continue;
    // An empty base gets no leading comma, which would add an empty item.
    if (!text_.empty()) text_.push_back(',');
    text_.append(code);
  }
  layoutBigRoad(text_, gridRow_, gridCol_, layout_, scratch_);
  ++redraws_;
  if (onRedraw_) onRedraw_();
}

bool BigRoad::onFrame(std::int64_t nowMs) {
  if (!blink_ || closed_) return false;
  bool redrew = false;
  auto check = [&](Side& side, std::int64_t period) {
    if (side.on && stamp_ == 0) stamp_ = nowMs;
    // A side's first stamped frame gives a difference of 0 and only starts the wait. With a stamp
    // of 5000, banker redraws at 5801, not at 5800.
    if (side.on && nowMs - stamp_ > period) {
      redraw();
      // Flipped after the redraw, so during the callback shown matches what was drawn, and
      // afterwards it holds the next phase.
      side.shown = !side.shown;
      stamp_ = nowMs;
      redrew = true;
    }
  };
  check(banker_, BANKER_PERIOD_MS);
  check(player_, PLAYER_PERIOD_MS);
  return redrew;
}

}  // namespace roads
