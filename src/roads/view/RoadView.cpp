/*
 * Holds the building steps that road displays share: the pointer switch, the making of cells from
 * an art symbol, and the guarded start of a grid road's build.
 */
#include "roads/view/RoadView.h"

#include "platform/art/ArtLibrary.h"

namespace roads {

using platform::display::MovieClip;

void RoadView::setTakesPointer(bool on) {
  setMouseEnabled(on);
  setMouseChildren(on);
}

std::vector<std::shared_ptr<MovieClip>> makeCells(platform::display::DisplayObjectContainer& into,
                                                 const CellSettings& settings) {
  std::vector<std::shared_ptr<MovieClip>> cells;
  // This must come before the casts below, where a negative count would turn into a huge size.
  if (settings.gridRow <= 0 || settings.gridCol <= 0) return cells;
  cells.reserve(static_cast<std::size_t>(settings.gridRow) * static_cast<std::size_t>(settings.gridCol));
  const platform::art::ArtLibrary& art = platform::art::ArtLibrary::shared();
  for (int c = 0; c < settings.gridCol; ++c) {
    // With 6 rows, the cell at column 2, row 3 is pushed at index 2 x 6 + 3 = 15.
    for (int r = 0; r < settings.gridRow; ++r) {
      auto cell = art.create(settings.cell);
      cell->setPosition(settings.cellX(c), settings.cellY(r));
      into.addChild(cell);
      cells.push_back(std::move(cell));
    }
  }
  return cells;
}

bool GridRoadView::buildGrid(bool withLines) {
  // Cells or lines show an earlier build; a grid with neither passes this check again.
  if (!cells_.empty() || gridLines_) return false;
  if (gridSettings_ && withLines) {
    gridLines_ = std::make_shared<DrawGrid>();
    gridLines_->Startdraw(gridSettings_);
    addChild(gridLines_);
  }
  cells_ = makeCells(*this, settings_);
  return true;
}

}  // namespace roads
