#pragma once
// Grid lines under a road's cells. No road of the table or the lobby asks for them (their
// boards draw their own lines), but every road can take them.

#include <optional>

#include "platform/display/DisplayObjectContainer.h"
#include "roads/model/Grid.h"

namespace roads {

class DrawGrid : public platform::display::Shape {
 public:
  DrawGrid() { setName("DrawGrid"); }

  // Strokes the lines of `settings` with their line style, or of the defaults without settings.
  // What was drawn before is cleared first, so a second call replaces the grid.
  void Startdraw(const std::optional<GridSettings>& settings);

  // The defaults: 10 x 10 boxes of 20 x 20 from 0, 0, black lines of 1 pixel.
  const GridSettings& defaults() const { return defaults_; }

 private:
  GridSettings defaults_;
};

}  // namespace roads
