/*
 * Draws a derived road by toggling two marks per cell. The build step makes the cells and looks up
 * their marks once; after that drawRoad only flips visibility from what the model's grid holds.
 */
#include "roads/view/DerivedRoads.h"

#include "platform/art/ArtLibrary.h"

namespace roads {

using platform::display::DisplayObject;

// The model's size is read from settings_, which the base class has filled by then, because the
// parameter cells has already been moved from.
DerivedRoadMap::DerivedRoadMap(int offset, CellSettings cells, std::optional<GridSettings> grid)
    : GridRoadView(std::move(cells), std::move(grid)), road_(std::in_place, offset, settings_.gridRow, settings_.gridCol) {}

DerivedRoadMap::DerivedRoadMap(const DerivedRoad& model, CellSettings cells, std::optional<GridSettings> grid)
    : GridRoadView(std::move(cells), std::move(grid)), road_(model) {}

void DerivedRoadMap::build() {
  if (!buildGrid()) return;
  parts_.reserve(cells_.size());
  for (const auto& cell : cells_)
    parts_.push_back({platform::art::child<DisplayObject>(*cell, "banker"), platform::art::child<DisplayObject>(*cell, "player")});
  drawRoad();
}

void DerivedRoadMap::setDataArray(const StreakLengths& lengths) {
  road_.change("DerivedRoadMap::setDataArray").setDataArray(lengths);
  drawRoad();
}

void DerivedRoadMap::drawRoad() {
  const RoadGrid<DerivedCell>& grid = road_.get().grid();
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    // Entry and cell pair up by index, so the grid must run column by column as makeCells does; a
    // cell beyond the grid's capacity gets a default entry.
    const DerivedCell cell = i < grid.capacity() ? grid.cells[i] : DerivedCell{};
    parts_[i].banker->setVisible(cell.banker());
    parts_[i].player->setVisible(cell.player());
  }
}

}  // namespace roads
