#pragma once
// The lobby's small road: the big road of the table that has the focus in the table chooser,
// without the ask-road preview (it never blinks and draws no grid lines).

#include <memory>
#include <optional>
#include <string_view>

#include "platform/display/DisplayObjectContainer.h"
#include "roads/model/LobbyRoad.h"
#include "roads/view/RoadmapNew2A.h"

namespace roads {

class SimpleRoadMap : public platform::display::Sprite {
 public:
  static constexpr double GRID_WIDTH = LobbyRoad::GRID_WIDTH;
  static constexpr double GRID_HEIGHT = LobbyRoad::GRID_HEIGHT;
  static constexpr int BIG_ROW = LobbyRoad::BIG_ROW;
  static constexpr int BIG_COL = LobbyRoad::BIG_COL;

  static std::shared_ptr<SimpleRoadMap> create() { return std::make_shared<SimpleRoadMap>(); }
  // Builds the road (initRoad), empty until the first road string.
  SimpleRoadMap();

  // A table's road string: no road (std::nullopt) keeps what is drawn; otherwise the road is
  // drawn from it, and the empty text or "null" (a table that never carried a road) empties it.
  void setData(std::optional<std::string_view> roadString);

  const LobbyRoad& road() const { return road_; }
  const std::shared_ptr<RoadmapNew2A>& bigRoad() const { return bigRoad_; }

 private:
  // Builds the big road ("circleRoadmapSmall" cells) and adds it as the only child.
  void initRoad();

  LobbyRoad road_;
  std::shared_ptr<RoadmapNew2A> bigRoad_;
};

}  // namespace roads
