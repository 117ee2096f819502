/*
 * Turns grid settings into strokes: gridLines computes the segments, and each is drawn as its own
 * move and line.
 */
#include "roads/view/DrawGrid.h"

namespace roads {

void DrawGrid::Startdraw(const std::optional<GridSettings>& settings) {
  const GridSettings& s = settings ? *settings : defaults_;
  platform::display::Graphics& g = graphics();
  g.clear();
  g.lineStyle(s.lineThickness, s.lineColor, s.lineAlpha);
  for (const GridLine& line : gridLines(s)) {
    g.moveTo(line.x1, line.y1);
    g.lineTo(line.x2, line.y2);
  }
}

}  // namespace roads
