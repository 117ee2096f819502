#pragma once
// Where the big road puts each result, shared by the derived roads, which place their entries
// the same way. A run of equal winners goes down one column; a run that reaches its depth limit
// turns right along its lowest row (the dragon tail); another winner starts the next streak in
// row 1 of the first column right of the ended streak's first column whose row 1 is free. A
// new streak may use the free rows above the highest cell already in its column (parts of
// earlier tails), or every row of an empty column. A tie adds a tie mark to the cell placed
// last; ties before the first result go onto that first result.

#include <vector>

#include "roads/model/CellCode.h"

namespace roads {

struct PlacedCell {
  int col = 0;   // from 1 at the left; the placement has no right edge
  int row = 0;   // from 1 at the top, at most the grid's rows
  int item = 0;  // index of the placed item in road order
  int ties = 0;  // tie marks on this cell
};

struct Placement {
  std::vector<PlacedCell> cells;  // one per non-tie item, in road order
  int columns = 0;                // the rightmost column holding a cell; 0 for none
  StreakLengths streaks;          // of every item placed
  std::vector<int> columnTop;     // working space of placeRoad: the highest cell of each column
};

// Places items given by their winner keys (TIE_KEY for a tie) in a grid of `gridRow` rows.
// `out` is overwritten; its storage is reused.
void placeRoad(const std::vector<int>& keys, int gridRow, Placement& out);

// The first column (from 1) of the window of the last `gridCol` columns of a placement.
inline int firstShownColumn(int columns, int gridCol) {
  int first = columns - (gridCol > 0 ? gridCol : 0) + 1;
  return first > 1 ? first : 1;
}

}  // namespace roads
