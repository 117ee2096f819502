/*
 * Converts a road string to cell codes and hands them to a single big road.
 */
#include "roads/model/LobbyRoad.h"

#include "roads/model/CellCode.h"

namespace roads {

CellSettings LobbyRoad::cellSettings() {
  return {BIG_ROW, BIG_COL, GRID_WIDTH, GRID_HEIGHT, 4, 2.5, "circleRoadmapSmall"};
}

LobbyRoad::LobbyRoad() : bigRoad_(BIG_ROW, BIG_COL, false) {}

void LobbyRoad::setData(std::optional<std::string_view> roadString) {
  // Returns before the conversion, which would turn an absent road into empty text.
  if (!roadString) return;
  BacTransferRoadmap transfer(roadString);
  bigRoad_.setData(roadString->empty() ? std::string_view() : std::string_view(transfer.GetNewRoad()));
}

}  // namespace roads
