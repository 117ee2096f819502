#pragma once
// A runtime on a manual clock for one test: every delay is stepped through exactly, never slept.

#include <memory>

#include "platform/core/Runtime.h"

namespace testsupport {

struct ManualLoop {
  std::shared_ptr<platform::core::ManualClock> clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime{clock, 30};

  void advance(std::int64_t ms) { runtime.advance(ms); }
  std::int64_t now() const { return clock->nowMs(); }
};

}  // namespace testsupport
