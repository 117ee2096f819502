#pragma once
// What every road display shares: a container of cells made from one art symbol, laid out as
// the road's cell settings say, and a way for a road to hold its logic either as its own or as
// part of a larger model that its owner drives (the table's roads, the lobby road).

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "roads/model/Grid.h"
#include "roads/view/DrawGrid.h"

namespace roads {

// A road's display. With its pointer input off (mouseEnabled and mouseChildren both false) the
// display tree lets a press pass through it to whatever lies below, as the table panel's tap
// area needs: the panel's taps land on the roads' marks as often as on the blank cells between.
class RoadView : public platform::display::Sprite {
 public:
  // Turns the pointer input of the road and its cells off or on.
  void setTakesPointer(bool on);
  bool takesPointer() const { return mouseEnabled() || mouseChildren(); }
};

// gridCol x gridRow instances of the settings' cell symbol from the shared art library, made
// column by column and top to bottom within a column, placed at their cell origins and added
// to `into` in that order (cell index c x gridRow + r).
std::vector<std::shared_ptr<platform::display::MovieClip>> makeCells(platform::display::DisplayObjectContainer& into,
                                                                      const CellSettings& settings);

// A road display laid out as a grid of cells, with grid lines under them when given.
class GridRoadView : public RoadView {
 public:
  const CellSettings& cellSettings() const { return settings_; }
  const std::vector<std::shared_ptr<platform::display::MovieClip>>& cells() const { return cells_; }
  // The grid lines, when drawn.
  const std::shared_ptr<DrawGrid>& grid() const { return gridLines_; }

 protected:
  GridRoadView(CellSettings cells, std::optional<GridSettings> grid)
      : settings_(std::move(cells)), gridSettings_(std::move(grid)) {}

  // The common start of a build: the grid lines when given and `withLines` (under the cells),
  // then the cells. False, doing nothing, when the road is already built.
  bool buildGrid(bool withLines = true);

  CellSettings settings_;
  std::optional<GridSettings> gridSettings_;
  std::shared_ptr<DrawGrid> gridLines_;
  std::vector<std::shared_ptr<platform::display::MovieClip>> cells_;
};

// Makes a road display and runs its second construction phase.
template <class View, class... Args>
std::shared_ptr<View> makeBuilt(Args&&... args) {
  auto view = std::make_shared<View>(std::forward<Args>(args)...);
  view->build();
  return view;
}

// The logic of a road: owned by the display, or shared with the model that owns it. A shared
// road changes only through its owner; asking a shared road's display to change it is a
// programming fault.
template <class Model>
class RoadModel {
 public:
  template <class... Args>
  explicit RoadModel(std::in_place_t, Args&&... args)
      : owned_(std::make_unique<Model>(std::forward<Args>(args)...)), model_(owned_.get()) {}
  explicit RoadModel(const Model& shared) : model_(&shared) {}

  const Model& get() const { return *model_; }
  bool owned() const { return owned_ != nullptr; }
  Model& change(const char* who) {
    if (!owned_) throw std::logic_error(std::string(who) + ": this road is driven by its owner's model");
    return *owned_;
  }

 private:
  std::unique_ptr<Model> owned_;
  const Model* model_;
};

}  // namespace roads
