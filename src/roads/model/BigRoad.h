#pragma once
// The big road: the logic behind the view RoadmapNew2A (the table's big road, with the blinking
// ask-road preview) and behind the lobby's small road (no blink). The view holds one BigRoad,
// forwards setData and the preview operations, calls onFrame on every frame tick, and after
// every redraw (setOnRedraw) draws layout().grid and raises RoadmapEvent "arraysort" with
// layout().streaks.
//
// Every redraw recomputes the whole layout from the items alone: nothing carries over.
// A road built without the blink (the lobby's) also draws no grid lines, whatever it is given.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "roads/model/CellCode.h"
#include "roads/model/Grid.h"
#include "roads/model/Placement.h"

namespace roads {

enum class Mark : std::uint8_t { None, Banker, Player };

// One drawn cell of the big road: the "banker" or "player" child shows for the mark, with its
// tie marks; a place taken by any other winner shows nothing.
struct BigRoadCell {
  bool placed = false;
  Mark mark = Mark::None;
  int ties = 0;
  std::string code;  // the item's cell code

  // How many of "tie1", "tie2", "tie3" of the shown child are visible.
  int tieMarks() const { return mark == Mark::None ? 0 : (ties < 3 ? ties : 3); }
  // The shown child's "value" text: the number of ties beyond three, else empty.
  std::string tieValue() const { return mark != Mark::None && ties > 3 ? std::to_string(ties - 3) : std::string(); }
};

// One placed item of the whole road, before the window (columns and rows from 1).
struct BigRoadPlace {
  int col = 0;
  int row = 0;
  int ties = 0;
  std::string code;
};

struct BigRoadLayout {
  std::string text;                       // the cell-code string drawn: the base plus any preview item
  std::vector<BigRoadPlace> placed;       // every non-tie item, road order, all columns
  int columns = 0;                        // the rightmost column holding a cell (0: none)
  int firstShownColumn = 1;               // the road column drawn in grid column 0
  std::shared_ptr<StreakLengths> streaks = std::make_shared<StreakLengths>();  // fresh per redraw
  RoadGrid<BigRoadCell> grid;             // the window: the last gridCol columns
};

// Working space of layoutBigRoad, kept between redraws so that a redraw allocates little.
struct BigRoadScratch {
  std::vector<std::string_view> items;
  std::vector<int> keys;
  Placement placement;
};

// Places a cell-code string and fills the window of a gridRow x gridCol grid.
void layoutBigRoad(std::string_view cellCodes, int gridRow, int gridCol, BigRoadLayout& out, BigRoadScratch& scratch);
void layoutBigRoad(std::string_view cellCodes, int gridRow, int gridCol, BigRoadLayout& out);

class BigRoad {
 public:
  static constexpr std::int64_t BANKER_PERIOD_MS = 800;
  static constexpr std::int64_t PLAYER_PERIOD_MS = 1000;

  // `blink`: the table's big road toggles its preview item on the frame tick; the lobby's
  // small road does not (and draws no grid lines).
  BigRoad(int gridRow, int gridCol, bool blink);

  // Keeps `cellCodes` as the base, adds the preview items whose side is on and shown ("108"
  // banker first, then "208" player), and redraws.
  void setData(std::string_view cellCodes);

  // The preview sides. None of them redraws: the caller redraws with setData when it needs
  // the change shown at once.
  void predictBanker() { banker_ = {true, true}; }
  void predictPlayer() { player_ = {true, true}; }
  void predictBankerCancle() { banker_ = {false, false}; }
  void predictPlayerCancle() { player_ = {false, false}; }

  // Ends the per-frame preview check for good.
  void closeAdd() { closed_ = true; }

  // The per-frame preview check, banker side first: a side that is on sets the shared stamp
  // when it is unset, and once more than its period has passed since the stamp it redraws from
  // the base (showing its item by the phase it has now), flips its phase and restamps.
  // Returns whether it redrew.
  bool onFrame(std::int64_t nowMs);

  // Called after every redraw (the view draws and raises "arraysort" here).
  void setOnRedraw(std::function<void()> fn) { onRedraw_ = std::move(fn); }

  const BigRoadLayout& layout() const { return layout_; }
  const std::string& base() const { return base_; }
  int gridRow() const { return gridRow_; }
  int gridCol() const { return gridCol_; }
  bool blink() const { return blink_; }
  bool closed() const { return closed_; }
  bool bankerOn() const { return banker_.on; }
  bool bankerShown() const { return banker_.shown; }
  bool playerOn() const { return player_.on; }
  bool playerShown() const { return player_.shown; }
  std::int64_t stamp() const { return stamp_; }
  std::uint64_t redraws() const { return redraws_; }

 private:
  struct Side {
    bool on = false;
    bool shown = false;
  };
  void redraw();

  int gridRow_;
  int gridCol_;
  bool blink_;
  bool closed_ = false;
  Side banker_;
  Side player_;
  std::int64_t stamp_ = 0;  // 0: unset; shared by both sides and never cleared
  std::string base_;
  std::string text_;
  BigRoadLayout layout_;
  BigRoadScratch scratch_;
  std::uint64_t redraws_ = 0;
  std::function<void()> onRedraw_;
};

}  // namespace roads
