/*
 * Shows a big/small road by sending each cell clip to the frame named in the model's grid, or
 * hiding it. The road is the display's own or one passed to createFor, and build draws whatever it
 * already holds. Text given to setData is parsed by the model for the current language, then
 * drawn.
 */
#include "roads/view/RoadmapD.h"

#include "roads/view/RoadLanguage.h"

namespace roads {

std::shared_ptr<RoadmapD> RoadmapD::create(CellSettings cells, std::optional<GridSettings> grid) {
  return makeBuilt<RoadmapD>(std::move(cells), std::move(grid));
}

std::shared_ptr<RoadmapD> RoadmapD::createFor(const BigSmallRoad& model, CellSettings cells,
                                              std::optional<GridSettings> grid) {
  return makeBuilt<RoadmapD>(model, std::move(cells), std::move(grid));
}

RoadmapD::RoadmapD(CellSettings cells, std::optional<GridSettings> grid)
    : GridRoadView(std::move(cells), std::move(grid)), road_(std::in_place, settings_.gridRow, settings_.gridCol) {}

RoadmapD::RoadmapD(const BigSmallRoad& model, CellSettings cells, std::optional<GridSettings> grid)
    : GridRoadView(std::move(cells), std::move(grid)), road_(model) {}

void RoadmapD::build() {
  if (!buildGrid()) return;
  drawRoad();
}

void RoadmapD::setData(std::string_view bigSmallText) {
  road_.change("RoadmapD::setData").setData(bigSmallText, currentLanguage());
  drawRoad();
}

void RoadmapD::resetCells() {
  road_.change("RoadmapD::resetCells").resetCells();
  // Hidden directly, because drawRoad returns without touching the cells while the road has no
  // data.
  for (const auto& cell : cells_) cell->setVisible(false);
}

void RoadmapD::drawRoad() {
  const BigSmallRoad& road = road_.get();
  if (!road.hasData()) return;
  const RoadGrid<BigSmallCell>& grid = road.grid();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const bool shown = i < grid.capacity() && grid.cells[i].shown;
    // A clip already on the right frame is not sent there again, and a hidden cell keeps its last
    // frame.
    if (shown && cells_[i]->currentFrameLabel() != grid.cells[i].frame) cells_[i]->gotoAndStop(grid.cells[i].frame);
    cells_[i]->setVisible(shown);
  }
}

}  // namespace roads
