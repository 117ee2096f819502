#include "roads/model/Placement.h"

namespace roads {

void placeRoad(const std::vector<int>& keys, int gridRow, Placement& out) {
  out.cells.clear();
  out.streaks.clear();
  out.columns = 0;
  const int rows = gridRow > 0 ? gridRow : 1;

  // The highest occupied row of each column (0: empty). Every cell right of a streak's first
  // column belongs to a tail that passed through that column, so a column's free rows are
  // exactly those above its highest cell; a full occupancy map is not needed.
  std::vector<int>& top = out.columnTop;
  top.assign(1, 0);  // index 0 unused
  auto topOf = [&](int col) { return col < static_cast<int>(top.size()) ? top[col] : 0; };
  auto put = [&](int col, int row, int item, int ties) {
    if (col >= static_cast<int>(top.size())) top.resize(static_cast<std::size_t>(col) + 1, 0);
    if (top[col] == 0 || row < top[col]) top[col] = row;
    if (col > out.columns) out.columns = col;
    out.cells.push_back({col, row, item, ties});
  };

  int leadingTies = 0;
  int current = TIE_KEY;
  int firstCol = 0, depth = 0, inFirstCol = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int key = keys[i];
    const int item = static_cast<int>(i);
    if (key == TIE_KEY) {
      if (out.cells.empty()) ++leadingTies;
      else ++out.cells.back().ties;
      continue;
    }
    if (out.cells.empty()) {
      put(1, 1, item, leadingTies);
      current = key;
      firstCol = 1;
      depth = rows;
      inFirstCol = 1;
      out.streaks.push_back(1);
      continue;
    }
    const PlacedCell last = out.cells.back();
    if (key == current) {
      if (inFirstCol < depth) {
        put(firstCol, last.row + 1, item, 0);
        ++inFirstCol;
      } else {
        put(last.col + 1, last.row, item, 0);
      }
      ++out.streaks.back();
      continue;
    }
    int col = firstCol + 1;
    while (topOf(col) == 1) ++col;
    const int highest = topOf(col);
    depth = highest == 0 ? rows : highest - 1;
    put(col, 1, item, 0);
    current = key;
    firstCol = col;
    inFirstCol = 1;
    out.streaks.push_back(1);
  }
}

}  // namespace roads
