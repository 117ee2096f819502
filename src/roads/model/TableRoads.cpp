/*
 * Converts one road string to cell codes for the bead road, the big road and the indicators, while
 * the big/small road gets a text made from the raw string. The derived roads are fed only through
 * the big road's redraw callback. The ask buttons change the big road's preview state, then set
 * the saved codes again.
 */
#include "roads/model/TableRoads.h"

#include "roads/model/CellCode.h"

namespace roads {

CellSettings TableRoads::beadRoadCells() { return {BIG_ROW, BIG_COL, GRID_WIDTH, GRID_HEIGHT, 577.9, 5.5, "RoadmapBCell"}; }
CellSettings TableRoads::bigSmallRoadCells() { return {BIG_ROW, BIG_COL, GRID_WIDTH, GRID_HEIGHT, 578.4, 9, "RoadmapDCell"}; }
CellSettings TableRoads::bigRoadCells() { return {BIG_ROW, BIG_COL, GRID_WIDTH, GRID_HEIGHT, 572.4, 6, "circleRoadmapSmall2"}; }
// 24 columns of 16.25 span 390, as wide as 12 of 32.5; 2C and 2D take 195 each, with 2D starting
// 196 right of 2C.
CellSettings TableRoads::roadmap2BCells() {
  return {SMALL_ROW, SMALL_COL * 2, GRID_WIDTH / 2, GRID_HEIGHT / 2, 574.4, 6.5, "Roadmap2BCell"};
}
CellSettings TableRoads::roadmap2CCells() {
  return {SMALL_ROW, SMALL_COL, GRID_WIDTH / 2, GRID_HEIGHT / 2, 574.4, 103, "Roadmap2CCell"};
}
CellSettings TableRoads::roadmap2DCells() {
  return {SMALL_ROW, SMALL_COL, GRID_WIDTH / 2, GRID_HEIGHT / 2, 770.4, 103, "Roadmap2DCell"};
}

TableRoads::TableRoads()
    : bead_(BIG_ROW, BIG_COL),
      bigSmall_(BIG_ROW, BIG_COL),
      bigRoad_(BIG_ROW, BIG_COL, true),
      roadmap2B_(1, SMALL_ROW, SMALL_COL * 2),
      roadmap2C_(2, SMALL_ROW, SMALL_COL),
      roadmap2D_(3, SMALL_ROW, SMALL_COL) {
  // The callback holds this, so the object must not move; the deleted copy operations ensure that.
  bigRoad_.setOnRedraw([this] { onArraySort(); });
}

void TableRoads::onArraySort() {
  const std::shared_ptr<StreakLengths>& roadArray = bigRoad_.layout().streaks;
  roadmap2B_.setDataArray(*roadArray);
  roadmap2C_.setDataArray(*roadArray);
  roadmap2D_.setDataArray(*roadArray);
  if (onBigRoadRedraw_) onBigRoadRedraw_(roadArray);
}

void TableRoads::setData(std::optional<std::string_view> roadString, std::string_view language) {
  if (!roadString) return;
  BacTransferRoadmap transfer(roadString);
  const std::string& cells = transfer.GetNewRoad();
  bead_.setData(cells);
  bigSmall_.setData(bigSmallText(*roadString), language);
  // Stored before the big road is set, so that a redraw listener reading saveRoad() finds the new
  // codes.
  saveRoad_ = cells;
  bigRoad_.setData(cells);
  indicator_.setData(cells);
  indicator_.setData1(cells);
}

bool TableRoads::tapBankerAsk() {
  if (!bankerAsk_) return false;
  bigRoad_.predictBanker();
  // After a tap only the other side's button is enabled, so taps alternate until onCloseRask
  // enables both.
  bankerAsk_ = false;
  playerAsk_ = true;
  bigRoad_.predictPlayerCancle();
  bigRoad_.setData(saveRoad_);
  return true;
}

bool TableRoads::tapPlayerAsk() {
  if (!playerAsk_) return false;
  bigRoad_.predictPlayer();
  bankerAsk_ = true;
  playerAsk_ = false;
  bigRoad_.predictBankerCancle();
  bigRoad_.setData(saveRoad_);
  return true;
}

void TableRoads::onCloseRask() {
  bankerAsk_ = true;
  playerAsk_ = true;
  bigRoad_.predictBankerCancle();
  bigRoad_.setData(saveRoad_);
  bigRoad_.predictPlayerCancle();
  bigRoad_.setData(saveRoad_);
}

}  // namespace roads
