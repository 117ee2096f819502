#pragma once
// The bead road's display: one bead per hand, column by column from the top-left cell. Each
// cell symbol holds the marks "banker", "player" and "tie" (each with the hand's digit in its
// text "value") and the pair marks "pairBanker" and "pairPlayer".

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "roads/model/BeadRoad.h"
#include "roads/model/Grid.h"
#include "roads/view/DrawGrid.h"
#include "roads/view/RoadView.h"

namespace roads {

class RoadmapB : public GridRoadView {
 public:
  static std::shared_ptr<RoadmapB> create(CellSettings cells, std::optional<GridSettings> grid = std::nullopt);
  // The display of a bead road that `road`'s owner drives; `road` must outlive the display.
  static std::shared_ptr<RoadmapB> createFor(const BeadRoad& road, CellSettings cells,
                                             std::optional<GridSettings> grid = std::nullopt);

  RoadmapB(CellSettings cells, std::optional<GridSettings> grid);
  RoadmapB(const BeadRoad& road, CellSettings cells, std::optional<GridSettings> grid);

  // Second phase: the grid lines when given (under the cells), then the cells with every mark hidden.
  void build();

  // Own road only (a shared one throws std::logic_error): shows the newest hands of a
  // cell-code string, or hides the five marks of every cell.
  void setData(std::string_view cellCodes);
  void resetCells();

  // Draws the road as it stands.
  void drawRoad();

  const BeadRoad& road() const { return road_.get(); }

 private:
  struct CellParts {
    std::shared_ptr<platform::display::DisplayObject> marks[3];  // banker, player, tie
    std::shared_ptr<platform::display::TextField> values[3];
    std::shared_ptr<platform::display::DisplayObject> pairBanker, pairPlayer;
  };

  RoadModel<BeadRoad> road_;
  std::vector<CellParts> parts_;
};

}  // namespace roads
