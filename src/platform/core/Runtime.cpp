#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace platform::core {
namespace {
// Every live runtime, oldest first: the newest is the current one. A runtime may end before a
// newer one (tests do that), so each takes only itself out and none is ever left pointing at
// one that is gone.
std::vector<Runtime*>& liveRuntimes() {
  static std::vector<Runtime*> live;
  return live;
}
std::uint64_t nextSerial() {
  static std::uint64_t s = 0;
  return ++s;
}
}  // namespace

Runtime::Runtime(std::shared_ptr<Clock> clock, double frameRate)
    : clock_(std::move(clock)), frameRate_(frameRate > 0 ? frameRate : 30), serial_(nextSerial()) {
  manual_ = dynamic_cast<ManualClock*>(clock_.get());
  nextFrame_ = static_cast<double>(clock_->nowMs()) + frameIntervalMs();
  liveRuntimes().push_back(this);
}

Runtime::~Runtime() {
  // Services unhook themselves from this runtime as they go, so they go while it is whole.
  // One that ends may still call on a service (made anew here if it had gone): each is taken out
  // of the list before it ends.
  while (!services_.empty()) {
    std::shared_ptr<void> last = std::move(services_.back().second);
    services_.pop_back();
    last.reset();
  }
  auto& live = liveRuntimes();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Runtime* Runtime::current() {
  const auto& live = liveRuntimes();
  return live.empty() ? nullptr : live.back();
}

void Runtime::setFrameRate(double fps) {
  if (!(fps > 0) || fps == frameRate_) return;
  frameRate_ = fps;
  nextFrame_ = std::min(nextFrame_, static_cast<double>(now()) + frameIntervalMs());
}

ListenerId Runtime::onFrame(std::function<void()> fn, int priority) {
  return frameEvents_.addEventListener(ENTER_FRAME, [fn = std::move(fn)](Event&) { fn(); }, priority);
}

void Runtime::removeFrame(ListenerId id) { frameEvents_.removeEventListener(id); }

TimerId Runtime::setTimeout(std::int64_t ms, std::function<void()> fn) {
  TimerId id = ++nextTimer_;
  timers_[id] = Timer{now() + std::max<std::int64_t>(ms, 0), 0, std::move(fn)};
  return id;
}

TimerId Runtime::setInterval(std::int64_t ms, std::function<void()> fn) {
  TimerId id = ++nextTimer_;
  std::int64_t period = std::max<std::int64_t>(ms, 1);
  timers_[id] = Timer{now() + period, period, std::move(fn)};
  return id;
}

bool Runtime::clearTimer(TimerId id) { return timers_.erase(id) > 0; }

ScopedTimer Runtime::timeout(std::int64_t ms, std::function<void()> fn) {
  return ScopedTimer(weakRef(), setTimeout(ms, std::move(fn)));
}

ScopedTimer Runtime::interval(std::int64_t ms, std::function<void()> fn) {
  return ScopedTimer(weakRef(), setInterval(ms, std::move(fn)));
}

Subscription Runtime::subscribeFrame(std::function<void()> fn, int priority) {
  return frameEvents_.subscribe(ENTER_FRAME, [fn = std::move(fn)](Event&) { fn(); }, priority);
}

ScopedTimer& ScopedTimer::operator=(ScopedTimer&& o) noexcept {
  if (this != &o) {
    reset();
    runtime_ = std::move(o.runtime_);
    id_ = o.id_;
    o.runtime_.reset();
    o.id_ = 0;
  }
  return *this;
}

void ScopedTimer::reset() {
  if (Runtime* rt = runtime_.get()) rt->clearTimer(id_);
  runtime_.reset();
  id_ = 0;
}

bool ScopedTimer::pending() const {
  const Runtime* rt = runtime_.get();
  return rt && rt->hasTimer(id_);
}

bool Runtime::hasTimer(TimerId id) const { return timers_.count(id) > 0; }

std::int64_t Runtime::msToNextTimer() const {
  if (timers_.empty()) return -1;
  std::int64_t due = timers_.begin()->second.due;
  for (const auto& [id, t] : timers_) due = std::min(due, t.due);
  return std::max<std::int64_t>(due - now(), 0);
}

HookId Runtime::addPump(std::function<void()> pump) {
  HookId id = ++nextHook_;
  pumps_[id] = std::move(pump);
  return id;
}

void Runtime::removePump(HookId id) { pumps_.erase(id); }

HookId Runtime::addIoWatch(std::function<void(std::vector<IoWait>&)> collect) {
  HookId id = ++nextHook_;
  ioWatches_[id] = std::move(collect);
  return id;
}

void Runtime::removeIoWatch(HookId id) { ioWatches_.erase(id); }

std::vector<Runtime::IoWait> Runtime::ioWaits() {
  std::vector<IoWait> out;
  for (const auto& [id, collect] : ioWatches_)
    if (collect) collect(out);
  return out;
}

void Runtime::pumpIo() { runHooks(pumps_); }

HookId Runtime::addAfterFrame(std::function<void()> hook) {
  HookId id = ++nextHook_;
  afterFrame_[id] = std::move(hook);
  return id;
}

void Runtime::removeAfterFrame(HookId id) { afterFrame_.erase(id); }

void Runtime::runHooks(std::map<HookId, std::function<void()>>& hooks) {
  // A hook may add or remove hooks: walk over the ids present at the start and skip the removed.
  std::vector<HookId> ids;
  ids.reserve(hooks.size());
  for (const auto& [id, fn] : hooks) ids.push_back(id);
  for (HookId id : ids) {
    auto it = hooks.find(id);
    if (it == hooks.end()) continue;
    auto fn = it->second;  // the hook may remove itself
    fn();
  }
}

void Runtime::fireTimers() {
  const std::int64_t t = now();
  std::vector<std::pair<std::int64_t, TimerId>> due;
  for (const auto& [id, timer] : timers_)
    if (timer.due <= t) due.emplace_back(timer.due, id);
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // cleared by an earlier timer of this frame
    std::function<void()> fn = it->second.fn;
    if (it->second.interval > 0) {
      it->second.due = t + it->second.interval;
    } else {
      timers_.erase(it);
    }
    if (fn) fn();
  }
}

void Runtime::runFrame() {
  ++frames_;
  runHooks(pumps_);
  fireTimers();
  Event frame(ENTER_FRAME);
  frameEvents_.dispatchEvent(frame);
  runHooks(afterFrame_);
}

bool Runtime::tick() {
  const double t = static_cast<double>(now());
  if (t < std::floor(nextFrame_)) return false;
  nextFrame_ += frameIntervalMs();
  if (nextFrame_ < t) nextFrame_ = t + frameIntervalMs();
  runFrame();
  return true;
}

void Runtime::advance(std::int64_t ms) {
  if (!manual_) throw std::logic_error("Runtime::advance needs a manual clock");
  const std::int64_t target = now() + std::max<std::int64_t>(ms, 0);
  while (static_cast<std::int64_t>(std::floor(nextFrame_)) <= target && !quit_) {
    manual_->set(static_cast<std::int64_t>(std::floor(nextFrame_)));
    nextFrame_ += frameIntervalMs();
    runFrame();
  }
  manual_->set(target);
}

}  // namespace platform::core
