#pragma once
// The two one-cell-per-hand roads: the bead road (logic behind the view RoadmapB) and the
// big/small road (logic behind the view RoadmapD). Both fill their grid column by column from
// the top-left cell and, once full, keep only the newest hands: each new hand moves every cell
// one place back. The views call setData on every road update and draw grid().

#include <string>
#include <string_view>
#include <vector>

#include "roads/model/Grid.h"

namespace roads {

// One bead: at most one of "banker", "player", "tie", the pair marks, and the display digit
// that the three winner marks carry in their "value" text.
struct BeadCell {
  bool banker = false;
  bool player = false;
  bool tie = false;
  bool pairBanker = false;
  bool pairPlayer = false;
  std::string value;  // the item's display digit (its third character), or empty
  std::string code;   // the item's cell code; empty for a cell without an item
};

class BeadRoad {
 public:
  BeadRoad(int gridRow, int gridCol);
  // Shows the newest gridRow x gridCol items of a cell-code string, item i in cell i.
  void setData(std::string_view cellCodes);
  // Hides the five marks of every cell.
  void resetCells();
  const RoadGrid<BeadCell>& grid() const { return grid_; }
  // How many of the string's oldest items the full grid dropped at the last setData.
  std::size_t dropped() const { return dropped_; }

 private:
  RoadGrid<BeadCell> grid_;
  std::size_t dropped_ = 0;
  std::vector<std::string_view> items_;  // working space
};

// One big/small cell: shown at a frame "2" to "7", or hidden.
struct BigSmallCell {
  bool shown = false;
  std::string_view frame;  // "2".."7" while shown
};

// The frame of a big/small entry ("B" big, "S" small) in a language ("tw", "cn", or any other):
// "2"/"3", "4"/"5", "6"/"7"; empty for any other entry.
std::string_view bigSmallFrame(std::string_view entry, std::string_view language);

// The big/small text of a raw road string (made by the table's road-map panel): per item "S"
// when its result class is above 12, "B" for any other class, and an empty entry when its code
// is empty, 0 or not a number; empty entries after the last non-empty one are dropped. Like the
// cell codes, it reads the first MAX_HANDS items only.
std::string bigSmallText(std::string_view roadString);

class BigSmallRoad {
 public:
  BigSmallRoad(int gridRow, int gridCol);
  // Shows a big/small text's newest entries in the given language (the view reads the current
  // language at each redraw). An empty text hides every cell. An empty entry keeps its place.
  void setData(std::string_view text, std::string_view language);
  // Hides every cell.
  void resetCells();
  const RoadGrid<BigSmallCell>& grid() const { return grid_; }
  // False until the first setData: till then the view leaves the cells as the art shows them.
  bool hasData() const { return hasData_; }

 private:
  RoadGrid<BigSmallCell> grid_;
  bool hasData_ = false;
  std::vector<std::string_view> entries_;  // working space
};

}  // namespace roads
