#pragma once
// The lobby's small road: the big road of the focused table, without the blink. The logic
// behind the view SimpleRoadMap, which forwards setData and draws bigRoad().layout().grid.

#include <optional>
#include <string_view>

#include "roads/model/BigRoad.h"
#include "roads/model/Grid.h"

namespace roads {

class LobbyRoad {
 public:
  static constexpr double GRID_WIDTH = 32.5;
  static constexpr double GRID_HEIGHT = 32.5;
  static constexpr int BIG_ROW = 6;
  static constexpr int BIG_COL = 12;

  // The cell settings of its one big road.
  static CellSettings cellSettings();

  LobbyRoad();

  // No road changes nothing; otherwise the road is redrawn from the text (the empty text, and
  // the text "null" of a table that never carried a road, draw an empty road).
  void setData(std::optional<std::string_view> roadString);

  const BigRoad& bigRoad() const { return bigRoad_; }

 private:
  BigRoad bigRoad_;
};

}  // namespace roads
