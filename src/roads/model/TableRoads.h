#pragma once
// Every road of a table, updated together: the logic behind the view BacVIPAPP_RoadMap (the
// table's road-map panel). One road string feeds the bead road, the big/small road, the big
// road (whose every redraw feeds the three derived roads, as its "arraysort" event does on the
// screen) and the ask-road indicators. It also keeps the panel's ask-button state and which of
// the four views is shown. The view forwards its taps, road updates and frame ticks here, then
// draws the roads' grids; it raises "arraysort" from setOnBigRoadRedraw.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "roads/model/AskRoad.h"
#include "roads/model/BeadRoad.h"
#include "roads/model/BigRoad.h"
#include "roads/model/DerivedRoad.h"
#include "roads/model/Grid.h"

namespace roads {

class TableRoads {
 public:
  static constexpr double GRID_WIDTH = 32.5;
  static constexpr double GRID_HEIGHT = 32.6;
  static constexpr int BIG_ROW = 6;
  static constexpr int BIG_COL = 12;
  static constexpr int SMALL_ROW = 6;
  static constexpr int SMALL_COL = 12;
  static constexpr double ORIGIN_X = 574.4;  // the road area inside the panel art
  static constexpr double ORIGIN_Y = 5;
  static constexpr double blockDistanceX = 140;
  static constexpr double blockDistanceY = 98;
  static constexpr double INDICATOR_X = 984.65;
  static constexpr double INDICATOR_Y = 64;

  // The views in cycling order (`_mapAry`).
  static constexpr int VIEW_BIG_ROAD = 0;
  static constexpr int VIEW_BEAD_ROAD = 1;
  static constexpr int VIEW_BIG_SMALL_ROAD = 2;
  static constexpr int VIEW_THREE_IN_ONE = 3;
  static constexpr int VIEW_COUNT = 4;

  static CellSettings beadRoadCells();
  static CellSettings bigSmallRoadCells();
  static CellSettings bigRoadCells();
  static CellSettings roadmap2BCells();
  static CellSettings roadmap2CCells();
  static CellSettings roadmap2DCells();

  TableRoads();
  TableRoads(const TableRoads&) = delete;
  TableRoads& operator=(const TableRoads&) = delete;

  // A new road string. No road changes nothing; otherwise it is converted once and every road
  // is redrawn from it (bead, big/small in `language`, big road and with it the derived roads,
  // then the indicators, banker side first); it also becomes saveRoad.
  void setData(std::optional<std::string_view> roadString, std::string_view language = {});

  // Ends any ask-road preview and enables both ask buttons.
  void onCloseRask();

  // Taps on "B_raskbtn" and "P_raskbtn". A switched-off button ignores the tap (returns false).
  bool tapBankerAsk();
  bool tapPlayerAsk();

  // A tap on "roadMap": the next view, after the last the first.
  void tapRoadMap() { nowMap_ = (nowMap_ + 1) % VIEW_COUNT; }
  int nowMap() const { return nowMap_; }

  bool bankerAskEnabled() const { return bankerAsk_; }
  bool playerAskEnabled() const { return playerAsk_; }

  // The big road's per-frame preview check; true when it redrew (and so did the derived roads).
  bool onFrame(std::int64_t nowMs) { return bigRoad_.onFrame(nowMs); }

  const std::string& saveRoad() const { return saveRoad_; }
  const BigRoad& bigRoad() const { return bigRoad_; }
  const BeadRoad& beadRoad() const { return bead_; }
  const BigSmallRoad& bigSmallRoad() const { return bigSmall_; }
  const DerivedRoad& roadmap2B() const { return roadmap2B_; }
  const DerivedRoad& roadmap2C() const { return roadmap2C_; }
  const DerivedRoad& roadmap2D() const { return roadmap2D_; }
  const AskRoadIndicator& indicator() const { return indicator_; }

  // After every big-road redraw, once the derived roads have taken its streak lengths.
  void setOnBigRoadRedraw(std::function<void(const std::shared_ptr<StreakLengths>&)> fn) { onBigRoadRedraw_ = std::move(fn); }

 private:
  void onArraySort();

  BeadRoad bead_;
  BigSmallRoad bigSmall_;
  BigRoad bigRoad_;
  DerivedRoad roadmap2B_;
  DerivedRoad roadmap2C_;
  DerivedRoad roadmap2D_;
  AskRoadIndicator indicator_;
  std::string saveRoad_;
  bool bankerAsk_ = true;
  bool playerAsk_ = true;
  int nowMap_ = VIEW_BIG_ROAD;
  std::function<void(const std::shared_ptr<StreakLengths>&)> onBigRoadRedraw_;
};

}  // namespace roads
