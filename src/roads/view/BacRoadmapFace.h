#pragma once
// What the table's view-model may ask of a road-map panel.

#include <optional>
#include <string_view>

namespace roads {

class BacRoadmapFace {
 public:
  virtual ~BacRoadmapFace() = default;
  virtual void init() = 0;
  // A new road string (std::nullopt: none, ignored).
  virtual void setData(std::optional<std::string_view> roadString) = 0;
  // The slide in and out of the panel's art; "ON_FLY_END" when there is nothing to slide.
  virtual void onMapFly() = 0;
  virtual void openMapFly() = 0;
  virtual void closeMapFly() = 0;
};

}  // namespace roads
