/*
 * Shows the lobby road through a display that shares its big road, redrawing only when setData has
 * moved the model's redraw count.
 */
#include "roads/view/SimpleRoadMap.h"

namespace roads {

SimpleRoadMap::SimpleRoadMap() { initRoad(); }

void SimpleRoadMap::initRoad() {
  bigRoad_ = RoadmapNew2A::createFor(road_.bigRoad(), LobbyRoad::cellSettings());
  addChild(bigRoad_);
}

void SimpleRoadMap::setData(std::optional<std::string_view> roadString) {
  const std::uint64_t before = road_.bigRoad().redraws();
  road_.setData(roadString);
  if (road_.bigRoad().redraws() != before) bigRoad_->drawRoad();
}

}  // namespace roads
