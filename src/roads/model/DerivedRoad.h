#pragma once
// The three derived roads, one engine with the offset k: the logic behind the views Roadmap2B
// (k = 1), Roadmap2C (k = 2) and Roadmap2D (k = 3). Each reads only the big road's streak
// lengths and sets down an entry "1" or "2" for every big-road cell from a fixed starting
// point on, by comparing lengths of streaks k places apart. The view calls setDataArray with
// the "arraysort" payload and draws grid(): "banker" for "1", "player" for "2".
// Placement, depth limits and window follow the road's own gridRow (6 on the table), so that
// the entries always land in the cells the grid has.

#include <string>
#include <vector>

#include "roads/model/CellCode.h"
#include "roads/model/Grid.h"
#include "roads/model/Placement.h"

namespace roads {

// Every entry of the derived road of offset k, oldest first, as the characters '1' and '2'.
std::string derivedEntries(const StreakLengths& lengths, int k);

// The newest entry of the derived road of offset k ('1' or '2'), or 0 when it has none.
// The same as the last character of derivedEntries, without building the others.
char lastDerivedEntry(const StreakLengths& lengths, int k);

struct DerivedCell {
  char entry = 0;  // '1', '2', or 0 for a blank cell
  bool banker() const { return entry == '1'; }
  bool player() const { return entry == '2'; }
};

class DerivedRoad {
 public:
  DerivedRoad(int offset, int gridRow, int gridCol);

  // Recomputes the entries from the whole array, places them as the big road places results
  // (no ties) and keeps the last gridCol columns. The only operation that changes the road.
  void setDataArray(const StreakLengths& lengths);

  int offset() const { return offset_; }
  const std::string& entries() const { return entries_; }
  const Placement& placement() const { return placement_; }
  int firstShownColumn() const { return firstShown_; }
  const RoadGrid<DerivedCell>& grid() const { return grid_; }

 private:
  int offset_;
  int gridRow_;
  int gridCol_;
  std::string entries_;
  std::vector<int> keys_;
  Placement placement_;
  int firstShown_ = 1;
  RoadGrid<DerivedCell> grid_;
};

}  // namespace roads
