/*
 * Draws the window of a big road and passes its streak lengths on as an event. The build step
 * collects the mark parts of each cell, clears them and, for an own road, hooks drawRoad to the
 * model's redraws. A change to an own road therefore reaches the screen through that hook, while a
 * shared road is drawn when its owner calls drawRoad. With blinking on, a per-frame callback also
 * hands the runtime's time to the model, until closeAdd or the destructor removes it.
 */
#include "roads/view/RoadmapNew2A.h"

#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "roads/model/RoadmapEvent.h"

namespace roads {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

std::shared_ptr<RoadmapNew2A> RoadmapNew2A::create(CellSettings cells, std::optional<GridSettings> grid, bool blink) {
  return makeBuilt<RoadmapNew2A>(std::move(cells), std::move(grid), blink);
}

std::shared_ptr<RoadmapNew2A> RoadmapNew2A::createFor(const BigRoad& model, CellSettings cells,
                                                      std::optional<GridSettings> grid) {
  return makeBuilt<RoadmapNew2A>(model, std::move(cells), std::move(grid));
}

RoadmapNew2A::RoadmapNew2A(CellSettings cells, std::optional<GridSettings> grid, bool blink)
    : GridRoadView(std::move(cells), std::move(grid)), road_(std::in_place, settings_.gridRow, settings_.gridCol, blink) {}

RoadmapNew2A::RoadmapNew2A(const BigRoad& model, CellSettings cells, std::optional<GridSettings> grid)
    : GridRoadView(std::move(cells), std::move(grid)), road_(model) {}

// The callback captures a raw this, so it has to leave AppRun before the object is gone.
RoadmapNew2A::~RoadmapNew2A() {
  if (frameCheck_) framework::AppRun::removeFunction(frameCheck_);
}

void RoadmapNew2A::build() {
  const BigRoad& road = road_.get();
  // The lobby's road (no blink) draws no grid lines, whatever it is given.
  if (!buildGrid(road.blink())) return;
  parts_.reserve(cells_.size());
  for (const auto& cell : cells_) parts_.push_back({markOf(*cell, "banker"), markOf(*cell, "player")});
  // Nothing is drawn from the model here, so the marks stay hidden until the first drawRoad.
  for (CellParts& p : parts_) {
    showMark(p.banker, false, 0, {});
    showMark(p.player, false, 0, {});
  }
  if (road_.owned()) {
    // A shared road is const here and gets no hook; change is reached only for an own one.
    road_.change("RoadmapNew2A").setOnRedraw([this] { drawRoad(); });
    if (road.blink()) {
      frameCheck_ = framework::AppRun::callback([this] { onFrame(); });
      framework::AppRun::addFunction(frameCheck_);
    }
  }
}

RoadmapNew2A::MarkParts RoadmapNew2A::markOf(const MovieClip& cell, const char* name) {
  MarkParts m;
  m.mark = platform::art::child<DisplayObject>(cell, name);
  if (auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(m.mark)) {
    m.ties[0] = platform::art::child<DisplayObject>(*box, "tie1");
    m.ties[1] = platform::art::child<DisplayObject>(*box, "tie2");
    m.ties[2] = platform::art::child<DisplayObject>(*box, "tie3");
    m.value = platform::art::child<TextField>(*box, "value");
  } else {
    // Detached parts fill the places of a mark that is no container, so showMark needs no null
    // tests.
    for (auto& t : m.ties) t = std::make_shared<DisplayObject>();
    m.value = std::make_shared<TextField>();
  }
  return m;
}

void RoadmapNew2A::showMark(MarkParts& m, bool shown, int tieMarks, const std::string& value) {
  m.mark->setVisible(shown);
  // With tieMarks 2 on a shown mark, ties 0 and 1 are visible and tie 2 is not; a hidden mark
  // hides all three.
  for (int i = 0; i < 3; ++i) m.ties[i]->setVisible(shown && i < tieMarks);
  const std::string& text = shown ? value : std::string();
  if (m.value->text() != text) m.value->setText(text);
}

void RoadmapNew2A::drawRoad() {
  const BigRoad& road = road_.get();
  const RoadGrid<BigRoadCell>& grid = road.layout().grid;
  // Cells from n on have no place in the grid and are cleared, so grid.cells is not read beyond
  // its capacity.
  const std::size_t n = std::min(parts_.size(), grid.capacity());
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    CellParts& p = parts_[i];
    if (i >= n) {
      showMark(p.banker, false, 0, {});
      showMark(p.player, false, 0, {});
      continue;
    }
    const BigRoadCell& cell = grid.cells[i];
    const std::string value = cell.tieValue();
    showMark(p.banker, cell.mark == Mark::Banker, cell.tieMarks(), value);
    showMark(p.player, cell.mark == Mark::Player, cell.tieMarks(), value);
  }
  RoadmapEvent e(RoadmapEvent::ARRAYSORT);
  // The streaks come from the whole layout and do not depend on how many cells this display has.
  e.roadArray = road.layout().streaks;
  dispatchEvent(e);
}

// Neither this nor the four preview calls below draw by themselves; the hook set in build does
// when the model redraws.
void RoadmapNew2A::setData(std::string_view cellCodes) { road_.change("RoadmapNew2A::setData").setData(cellCodes); }
void RoadmapNew2A::predictBanker() { road_.change("RoadmapNew2A::predictBanker").predictBanker(); }
void RoadmapNew2A::predictPlayer() { road_.change("RoadmapNew2A::predictPlayer").predictPlayer(); }
void RoadmapNew2A::predictBankerCancle() { road_.change("RoadmapNew2A::predictBankerCancle").predictBankerCancle(); }
void RoadmapNew2A::predictPlayerCancle() { road_.change("RoadmapNew2A::predictPlayerCancle").predictPlayerCancle(); }

void RoadmapNew2A::closeAdd() {
  road_.change("RoadmapNew2A::closeAdd").closeAdd();
  if (frameCheck_) framework::AppRun::removeFunction(frameCheck_);
  // Once the handle is empty, a second closeAdd and the destructor skip the removal.
  frameCheck_.reset();
}

void RoadmapNew2A::onFrame() {
  platform::core::Runtime* rt = platform::core::Runtime::current();
  // Without a current runtime there is no time to give the model, so the frame is skipped.
  if (!rt) return;
  // A toggle redraws through the road's redraw hook, which draws and raises "arraysort".
  road_.change("RoadmapNew2A::onFrame").onFrame(rt->now());
}

}  // namespace roads
