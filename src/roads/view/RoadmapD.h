#pragma once
// The big/small road's display: one cell per hand, column by column from the top-left cell,
// each cell one clip sent to a frame "2".."7" (big or small, in a glyph of the current
// language) or hidden for a hand with no result. Until its first data the cells stay as the
// art first shows them.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "roads/model/BeadRoad.h"
#include "roads/model/Grid.h"
#include "roads/view/DrawGrid.h"
#include "roads/view/RoadView.h"

namespace roads {

class RoadmapD : public GridRoadView {
 public:
  static std::shared_ptr<RoadmapD> create(CellSettings cells, std::optional<GridSettings> grid = std::nullopt);
  // The display of a big/small road that `road`'s owner drives; `road` must outlive the display.
  static std::shared_ptr<RoadmapD> createFor(const BigSmallRoad& road, CellSettings cells,
                                             std::optional<GridSettings> grid = std::nullopt);

  RoadmapD(CellSettings cells, std::optional<GridSettings> grid);
  RoadmapD(const BigSmallRoad& road, CellSettings cells, std::optional<GridSettings> grid);

  // Second phase: the grid lines when given (under the cells), then the cells.
  void build();

  // Own road only (a shared one throws std::logic_error): shows a big/small text ("B", "S" or
  // empty entries joined by ",") in the current language, read at each call; or hides every cell.
  void setData(std::string_view bigSmallText);
  void resetCells();

  // Draws the road as it stands (nothing before its first data).
  void drawRoad();

  const BigSmallRoad& road() const { return road_.get(); }

 private:
  RoadModel<BigSmallRoad> road_;
};

}  // namespace roads
