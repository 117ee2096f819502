#include "roads/view/RoadmapD.h"

#include "roads/view/RoadLanguage.h"

namespace roads {

std::shared_ptr<RoadmapD> RoadmapD::create(CellSettings cells, std::optional<GridSettings> grid) {
  auto road = std::make_shared<RoadmapD>(std::move(cells), std::move(grid));
  road->build();
  return road;
}

std::shared_ptr<RoadmapD> RoadmapD::createFor(const BigSmallRoad& model, CellSettings cells,
                                              std::optional<GridSettings> grid) {
  auto road = std::make_shared<RoadmapD>(model, std::move(cells), std::move(grid));
  road->build();
  return road;
}

RoadmapD::RoadmapD(CellSettings cells, std::optional<GridSettings> grid)
    : road_(std::in_place, cells.gridRow, cells.gridCol), settings_(std::move(cells)), gridSettings_(std::move(grid)) {}

RoadmapD::RoadmapD(const BigSmallRoad& model, CellSettings cells, std::optional<GridSettings> grid)
    : road_(model), settings_(std::move(cells)), gridSettings_(std::move(grid)) {}

void RoadmapD::build() {
  if (!cells_.empty() || gridLines_) return;
  if (gridSettings_) {
    gridLines_ = std::make_shared<DrawGrid>();
    gridLines_->Startdraw(gridSettings_);
    addChild(gridLines_);
  }
  cells_ = makeCells(*this, settings_);
  drawRoad();
}

void RoadmapD::setData(std::string_view bigSmallText) {
  road_.change("RoadmapD::setData").setData(bigSmallText, currentLanguage());
  drawRoad();
}

void RoadmapD::resetCells() {
  road_.change("RoadmapD::resetCells").resetCells();
  for (const auto& cell : cells_) cell->setVisible(false);
}

void RoadmapD::drawRoad() {
  const BigSmallRoad& road = road_.get();
  if (!road.hasData()) return;
  const RoadGrid<BigSmallCell>& grid = road.grid();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const bool shown = i < grid.capacity() && grid.cells[i].shown;
    if (shown && cells_[i]->currentFrameLabel() != grid.cells[i].frame) cells_[i]->gotoAndStop(grid.cells[i].frame);
    cells_[i]->setVisible(shown);
  }
}

}  // namespace roads
