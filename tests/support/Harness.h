#pragma once
// A runtime on a manual clock for one test: every delay is stepped through exactly, never slept.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/Runtime.h"

namespace testsupport {

struct ManualLoop {
  std::shared_ptr<platform::core::ManualClock> clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime{clock, 30};

  void advance(std::int64_t ms) { runtime.advance(ms); }
  std::int64_t now() const { return clock->nowMs(); }

  // For tests over real loopback sockets: runs frames without moving the manual clock (so no
  // program time-out can fire) until `done` holds or `realTimeoutMs` of wall time has passed.
  // Returns whether `done` held. Waiting here is for the peer's bytes, never for program time.
  bool pumpUntil(const std::function<bool()>& done, int realTimeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runtime.runFrame();
      if (done()) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
};

}  // namespace testsupport
