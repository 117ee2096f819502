#include "framework/utils/PanelTimer.h"

namespace framework {

PanelTimer::PanelTimer(std::int64_t periodMs, int repeatCount, std::function<void()> onTick)
    : periodMs_(periodMs), repeatCount_(repeatCount), onTick_(std::move(onTick)) {}

PanelTimer::~PanelTimer() { stop(); }

platform::core::Runtime* PanelTimer::liveRuntime() const {
  auto* rt = platform::core::Runtime::current();
  return rt && rt == runtime_ && rt->serial() == runtimeSerial_ ? rt : nullptr;
}

void PanelTimer::reset() {
  stop();
  start();
}

void PanelTimer::start() {
  if (running()) return;
  auto* rt = platform::core::Runtime::current();
  if (!rt) return;
  count_ = 0;
  runtime_ = rt;
  runtimeSerial_ = rt->serial();
  auto alive = lifetime_.ref(this);
  id_ = rt->setInterval(periodMs_, [this, alive] {
    if (!alive) return;
    fire();
  });
}

void PanelTimer::stop() {
  if (!id_) return;
  if (auto* rt = liveRuntime()) rt->clearTimer(id_);
  id_ = 0;
}

void PanelTimer::fire() {
  ++count_;
  const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
  if (last) stop();
  // The handler may destroy the owner, and this timer with it: nothing is touched afterwards.
  if (onTick_) {
    auto fn = onTick_;
    fn();
  }
}

}  // namespace framework
