/*
 * Shows a bead road by switching marks on and off in a fixed set of cell symbols. The constructor
 * settles whether the road is the display's own or the caller's; build then looks up the parts of
 * each cell once and keeps them in parts_, in the order of cells_. Changes go through road_.change
 * and are followed by drawRoad, which repaints every cell from the model's grid.
 */
#include "roads/view/RoadmapB.h"

#include "platform/art/ArtLibrary.h"

namespace roads {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

std::shared_ptr<RoadmapB> RoadmapB::create(CellSettings cells, std::optional<GridSettings> grid) {
  return makeBuilt<RoadmapB>(std::move(cells), std::move(grid));
}

std::shared_ptr<RoadmapB> RoadmapB::createFor(const BeadRoad& model, CellSettings cells, std::optional<GridSettings> grid) {
  return makeBuilt<RoadmapB>(model, std::move(cells), std::move(grid));
}

// The base is constructed before road_, so settings_ already holds the row and column counts that
// size the own road.
RoadmapB::RoadmapB(CellSettings cells, std::optional<GridSettings> grid)
    : GridRoadView(std::move(cells), std::move(grid)), road_(std::in_place, settings_.gridRow, settings_.gridCol) {}

RoadmapB::RoadmapB(const BeadRoad& model, CellSettings cells, std::optional<GridSettings> grid)
    : GridRoadView(std::move(cells), std::move(grid)), road_(model) {}

void RoadmapB::build() {
  if (!buildGrid()) return;
  parts_.reserve(cells_.size());
  static constexpr const char* kMarks[3] = {"banker", "player", "tie"};
  for (const auto& cell : cells_) {
    CellParts p;
    for (int i = 0; i < 3; ++i) {
      p.marks[i] = platform::art::child<DisplayObject>(*cell, kMarks[i]);
      auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(p.marks[i]);
      // A mark that is no container has no text inside, so a detached TextField takes its place
      // and drawRoad can write to it without a test.
      p.values[i] = box ? platform::art::child<TextField>(*box, "value") : std::make_shared<TextField>();
    }
    p.pairBanker = platform::art::child<DisplayObject>(*cell, "pairBanker");
    p.pairPlayer = platform::art::child<DisplayObject>(*cell, "pairPlayer");
    parts_.push_back(std::move(p));
  }
  drawRoad();
}

void RoadmapB::setData(std::string_view cellCodes) {
  road_.change("RoadmapB::setData").setData(cellCodes);
  drawRoad();
}

void RoadmapB::resetCells() {
  road_.change("RoadmapB::resetCells").resetCells();
  drawRoad();
}

void RoadmapB::drawRoad() {
  const RoadGrid<BeadCell>& grid = road_.get().grid();
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    static const BeadCell blank;
    // With 60 cells and a capacity of 48, cells 48 to 59 are drawn from the default BeadCell
    // instead of reading past the grid.
    const BeadCell& cell = i < grid.capacity() ? grid.cells[i] : blank;
    CellParts& p = parts_[i];
    const bool shown[3] = {cell.banker, cell.player, cell.tie};
    for (int m = 0; m < 3; ++m) {
      p.marks[m]->setVisible(shown[m]);
      // Every mark carries the digit, as the bead shows whichever of them the winner picks.
      if (p.values[m]->text() != cell.value) p.values[m]->setText(cell.value);
    }
    p.pairBanker->setVisible(cell.pairBanker);
    p.pairPlayer->setVisible(cell.pairPlayer);
  }
}

}  // namespace roads
