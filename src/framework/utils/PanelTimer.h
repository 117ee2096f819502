#pragma once
// A timer that belongs to one panel: a period, a count of ticks (0 = until stopped) and a
// handler, run on the loop's timers. Starting it again restarts the count from now. It ends with
// its owner: a destroyed timer never calls back, and one whose loop has gone does nothing.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Runtime.h"
#include "platform/core/WeakRef.h"

namespace framework {

class PanelTimer {
 public:
  PanelTimer(std::int64_t periodMs, int repeatCount, std::function<void()> onTick = {});
  ~PanelTimer();
  PanelTimer(const PanelTimer&) = delete;
  PanelTimer& operator=(const PanelTimer&) = delete;

  void setHandler(std::function<void()> onTick) { onTick_ = std::move(onTick); }
  // Starts from zero: a running timer is stopped first.
  void reset();
  void start();  // a running timer keeps its schedule
  void stop();
  bool running() const { return id_ != 0; }
  int currentCount() const { return count_; }
  std::int64_t periodMs() const { return periodMs_; }

 private:
  platform::core::Runtime* liveRuntime() const;
  void fire();

  std::int64_t periodMs_;
  int repeatCount_;
  std::function<void()> onTick_;
  platform::core::Runtime* runtime_ = nullptr;
  std::uint64_t runtimeSerial_ = 0;
  platform::core::TimerId id_ = 0;
  int count_ = 0;
  platform::core::Lifetime lifetime_;
};

}  // namespace framework
