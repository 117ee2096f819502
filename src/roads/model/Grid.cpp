/*
 * Computes the end points of the straight lines under a road's cells and leaves the stroking to
 * the caller.
 */
#include "roads/model/Grid.h"

namespace roads {

std::vector<GridLine> gridLines(const std::optional<GridSettings>& settings) {
  const GridSettings s = settings.value_or(GridSettings{});
  std::vector<GridLine> lines;
  if (s.gridRow < 0 || s.gridCol < 0) return lines;
  const double right = s.startPosX + s.gapX * s.gridCol;
  const double bottom = s.startPosY + s.gapY * s.gridRow;
  lines.reserve(static_cast<std::size_t>(s.gridCol) + s.gridRow + 2);
  // Both loops include their upper bound, since n cells have n + 1 edges: 10 columns 20 apart give
  // 11 lines, from 0 to 200.
  for (int i = 0; i <= s.gridCol; ++i) {
    double x = s.startPosX + s.gapX * i;
    lines.push_back({x, s.startPosY, x, bottom});
  }
  for (int j = 0; j <= s.gridRow; ++j) {
    double y = s.startPosY + s.gapY * j;
    lines.push_back({s.startPosX, y, right, y});
  }
  return lines;
}

}  // namespace roads
