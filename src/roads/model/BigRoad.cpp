#include "roads/model/BigRoad.h"

namespace roads {

void layoutBigRoad(std::string_view cellCodes, int gridRow, int gridCol, BigRoadLayout& out) {
  out.text.assign(cellCodes);
  const std::vector<std::string_view> items = splitItems(out.text);
  std::vector<int> keys;
  keys.reserve(items.size());
  for (std::string_view item : items) keys.push_back(winnerKey(item));

  Placement placement;
  placeRoad(keys, gridRow, placement);

  out.placed.clear();
  out.placed.reserve(placement.cells.size());
  for (const PlacedCell& c : placement.cells) out.placed.push_back({c.col, c.row, c.ties, std::string(items[c.item])});
  out.columns = placement.columns;
  out.firstShownColumn = firstShownColumn(placement.columns, gridCol);
  out.streaks = std::make_shared<StreakLengths>(std::move(placement.streaks));

  out.grid.reset(gridRow, gridCol);
  for (const PlacedCell& c : placement.cells) {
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
  std::string text = base_;
  if (banker_.on && banker_.shown) text = appendCellCode(text, BANKER_PREVIEW);
  if (player_.on && player_.shown) text = appendCellCode(text, PLAYER_PREVIEW);
  layoutBigRoad(text, gridRow_, gridCol_, layout_);
  ++redraws_;
  if (onRedraw_) onRedraw_();
}

bool BigRoad::onFrame(std::int64_t nowMs) {
  if (!blink_ || closed_) return false;
  bool redrew = false;
  auto check = [&](Side& side, std::int64_t period) {
    if (side.on && stamp_ == 0) stamp_ = nowMs;
    if (side.on && nowMs - stamp_ > period) {
      redraw();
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
