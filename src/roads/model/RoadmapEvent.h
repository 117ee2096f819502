#pragma once
// The event of the road maps. Only "arraysort" is raised and heard: the big road's view raises
// it after every redraw with the streak lengths of what it drew, and the table's road-map panel
// hands them to the derived roads. "ON_FLY_END" is raised only by the panel's slide operations.

#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "roads/model/CellCode.h"

namespace roads {

class RoadmapEvent : public platform::core::Event {
 public:
  static constexpr const char* ARRAYSORT = "arraysort";
  static constexpr const char* SUMROADMAP = "SumRoadmap";
  static constexpr const char* ON_FLY_END = "ON_FLY_END";
  static constexpr const char* ON_OPEN_CLOSE = "ON_OPEN_CLOSE";

  explicit RoadmapEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : platform::core::Event(std::move(type), bubbles, cancelable) {}

  // The streak lengths. Held, not copied: the big road makes a fresh array for every event,
  // so a listener may keep it.
  std::shared_ptr<StreakLengths> roadArray;
  // A free payload; nothing sets it.
  platform::core::Value obj;
};

}  // namespace roads
