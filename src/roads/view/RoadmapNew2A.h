#pragma once
// The big road's display: one cell symbol per grid place ("banker" and "player" marks, each
// with the tie marks "tie1".."tie3" and the text "value"), drawn from the big road's window.
// After every redraw it raises RoadmapEvent "arraysort" on itself with the streak lengths of
// the whole road, from which the derived roads are drawn.
//
// Its own road (create) takes setData and the preview operations and, with the blink on, checks
// the preview on every frame. A road shared with a larger model (createFor: the table's roads,
// the lobby road) is changed and ticked by that model's owner, which calls drawRoad after each
// of its redraws.
//
// Ownership: shared-held like every display object; its per-frame check is registered with
// AppRun through a handle it owns, so it stops with the display.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/utils/AppRun.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "roads/model/BigRoad.h"
#include "roads/model/Grid.h"
#include "roads/model/RoadmapEvent.h"
#include "roads/view/DrawGrid.h"
#include "roads/view/RoadView.h"

namespace roads {

class RoadmapNew2A : public GridRoadView {
 public:
  // A big road of its own. Grid lines are drawn only for a road that blinks.
  static std::shared_ptr<RoadmapNew2A> create(CellSettings cells, std::optional<GridSettings> grid = std::nullopt,
                                              bool blink = true);
  // The display of a big road that `road`'s owner drives; `road` must outlive the display.
  static std::shared_ptr<RoadmapNew2A> createFor(const BigRoad& road, CellSettings cells,
                                                 std::optional<GridSettings> grid = std::nullopt);

  RoadmapNew2A(CellSettings cells, std::optional<GridSettings> grid, bool blink);
  RoadmapNew2A(const BigRoad& road, CellSettings cells, std::optional<GridSettings> grid);
  ~RoadmapNew2A() override;

  // Second phase of construction: the grid lines (under the cells), the cells made, placed and
  // reset, and the per-frame preview check of an own road that blinks.
  void build();

  // Own road only (a shared one throws std::logic_error).
  void setData(std::string_view cellCodes);
  void predictBanker();
  void predictPlayer();
  void predictBankerCancle();
  void predictPlayerCancle();
  // Ends the per-frame preview check for good.
  void closeAdd();

  // Draws the road's window as it stands and raises "arraysort".
  void drawRoad();

  const BigRoad& road() const { return road_.get(); }

 private:
  struct MarkParts {
    std::shared_ptr<platform::display::DisplayObject> mark;
    std::shared_ptr<platform::display::DisplayObject> ties[3];
    std::shared_ptr<platform::display::TextField> value;
  };
  struct CellParts {
    MarkParts banker;
    MarkParts player;
  };
  static MarkParts markOf(const platform::display::MovieClip& cell, const char* name);
  static void showMark(MarkParts& m, bool shown, int tieMarks, const std::string& value);
  void onFrame();

  RoadModel<BigRoad> road_;
  std::vector<CellParts> parts_;
  framework::AppRun::Callback frameCheck_;
};

}  // namespace roads
