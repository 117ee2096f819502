#pragma once
// The three derived roads' displays: Roadmap2B (big eye road, offset 1), Roadmap2C (small road,
// offset 2) and Roadmap2D (cockroach road, offset 3). Each cell symbol has the marks "banker"
// (entry "1") and "player" (entry "2"). One display serves the three; the classes fix the offset.

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/display/MovieClip.h"
#include "roads/model/DerivedRoad.h"
#include "roads/model/Grid.h"
#include "roads/view/DrawGrid.h"
#include "roads/view/RoadView.h"

namespace roads {

class DerivedRoadMap : public GridRoadView {
 public:
  DerivedRoadMap(int offset, CellSettings cells, std::optional<GridSettings> grid);
  DerivedRoadMap(const DerivedRoad& road, CellSettings cells, std::optional<GridSettings> grid);

  // Second phase: the grid lines when given (under the cells), then the cells with both marks hidden.
  void build();

  // Own road only (a shared one throws std::logic_error): the entries of the big road's streak
  // lengths, placed and drawn from scratch.
  void setDataArray(const StreakLengths& lengths);

  // Draws the road as it stands.
  void drawRoad();

  const DerivedRoad& road() const { return road_.get(); }
  int offset() const { return road_.get().offset(); }

 private:
  struct CellParts {
    std::shared_ptr<platform::display::DisplayObject> banker, player;
  };

  RoadModel<DerivedRoad> road_;
  std::vector<CellParts> parts_;
};

// The display of the derived road of offset K, with factories that make a Self.
template <class Self, int K>
class DerivedRoadOf : public DerivedRoadMap {
 public:
  static constexpr int OFFSET = K;
  static std::shared_ptr<Self> create(CellSettings cells, std::optional<GridSettings> grid = std::nullopt) {
    return makeBuilt<Self>(std::move(cells), std::move(grid));
  }
  // The display of a derived road that `road`'s owner drives; `road` must outlive the display.
  static std::shared_ptr<Self> createFor(const DerivedRoad& road, CellSettings cells,
                                         std::optional<GridSettings> grid = std::nullopt) {
    return makeBuilt<Self>(road, std::move(cells), std::move(grid));
  }
  DerivedRoadOf(CellSettings cells, std::optional<GridSettings> grid) : DerivedRoadMap(K, std::move(cells), std::move(grid)) {}
  DerivedRoadOf(const DerivedRoad& road, CellSettings cells, std::optional<GridSettings> grid)
      : DerivedRoadMap(road, std::move(cells), std::move(grid)) {
    if (road.offset() != K) throw std::invalid_argument("a derived road's display takes a road of its own offset");
  }
};

// Big eye road: compares streaks one apart.
class Roadmap2B : public DerivedRoadOf<Roadmap2B, 1> {
 public:
  using DerivedRoadOf::DerivedRoadOf;
};
// Small road: two apart.
class Roadmap2C : public DerivedRoadOf<Roadmap2C, 2> {
 public:
  using DerivedRoadOf::DerivedRoadOf;
};
// Cockroach road: three apart.
class Roadmap2D : public DerivedRoadOf<Roadmap2D, 3> {
 public:
  using DerivedRoadOf::DerivedRoadOf;
};

}  // namespace roads
