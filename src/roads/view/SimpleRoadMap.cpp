#include "roads/view/SimpleRoadMap.h"

namespace roads {

std::shared_ptr<SimpleRoadMap> SimpleRoadMap::create() {
  auto map = std::make_shared<SimpleRoadMap>();
  map->initRoad();
  return map;
}

void SimpleRoadMap::initRoad() {
  if (bigRoad_) return;
  bigRoad_ = RoadmapNew2A::createFor(road_.bigRoad(), LobbyRoad::cellSettings());
  addChild(bigRoad_);
}

void SimpleRoadMap::setData(std::optional<std::string_view> roadString) {
  const std::uint64_t before = road_.bigRoad().redraws();
  road_.setData(roadString);
  if (bigRoad_ && road_.bigRoad().redraws() != before) bigRoad_->drawRoad();
}

}  // namespace roads
