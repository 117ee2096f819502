#pragma once
// The one loop of the program. One frame: pump I/O without blocking, fire due timers,
// dispatch the per-frame event, then run the after-frame hooks (rendering).
// The window backend paces frames at the frame rate; tests move a ManualClock with advance().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/WeakRef.h"

namespace platform::core {

using TimerId = std::uint64_t;
using HookId = std::uint64_t;
class Runtime;

// A timer that ends with its owner: cleared when the object goes (or at reset), and never
// touching a runtime that has ended before it. Made by Runtime::timeout and Runtime::interval.
class ScopedTimer {
 public:
  ScopedTimer() = default;
  ScopedTimer(WeakRef<Runtime> runtime, TimerId id) : runtime_(std::move(runtime)), id_(id) {}
  ScopedTimer(ScopedTimer&& o) noexcept { *this = std::move(o); }
  ScopedTimer& operator=(ScopedTimer&& o) noexcept;
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;
  ~ScopedTimer() { reset(); }
  void reset();
  // Whether it is still to fire (an interval: still running).
  bool pending() const;

 private:
  WeakRef<Runtime> runtime_;
  TimerId id_ = 0;
};

class Runtime {
 public:
  static constexpr const char* ENTER_FRAME = "enterFrame";

  explicit Runtime(std::shared_ptr<Clock> clock = std::make_shared<RealClock>(), double frameRate = 30);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime created last and still alive: the program-wide loop of this process.
  static Runtime* current();
  // Distinct for every runtime of the process, so registries can tell a new loop from an old one.
  std::uint64_t serial() const { return serial_; }

  Clock& clock() { return *clock_; }
  std::int64_t now() const { return clock_->nowMs(); }
  std::int64_t wallMs() const { return clock_->wallMs(); }
  // Non-null when the loop runs on a manual clock (tests, headless fixed ticks).
  ManualClock* manualClock() const { return manual_; }

  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps);
  double frameIntervalMs() const { return 1000.0 / frameRate_; }
  std::uint64_t frameCount() const { return frames_; }

  // The per-frame event ("enterFrame") goes out on this dispatcher.
  EventDispatcher& frameEvents() { return frameEvents_; }
  ListenerId onFrame(std::function<void()> fn, int priority = 0);
  void removeFrame(ListenerId id);

  // Timers fire on the first frame at or after their due time, oldest due first.
  TimerId setTimeout(std::int64_t ms, std::function<void()> fn);
  TimerId setInterval(std::int64_t ms, std::function<void()> fn);
  bool clearTimer(TimerId id);
  // The same timers, owned by the returned object (see ScopedTimer).
  [[nodiscard]] ScopedTimer timeout(std::int64_t ms, std::function<void()> fn);
  [[nodiscard]] ScopedTimer interval(std::int64_t ms, std::function<void()> fn);
  // A per-frame listener that ends with the returned subscription.
  [[nodiscard]] Subscription subscribeFrame(std::function<void()> fn, int priority = 0);
  // A reference that reads as null once this runtime has ended.
  WeakRef<Runtime> weakRef() { return WeakRef<Runtime>(this, frameEvents_.aliveToken()); }
  bool hasTimer(TimerId id) const;
  // Milliseconds until the earliest timer, or -1 when none is pending.
  std::int64_t msToNextTimer() const;

  // I/O pumps run first in every frame and must not block.
  HookId addPump(std::function<void()> pump);
  void removePump(HookId id);
  // Sockets a loop may sleep on: each watch adds the descriptors it waits for. A loop that waits
  // for its next frame wakes when one of them is ready and runs the pumps at once (pumpIo), so
  // an answer is not held to the next frame.
  struct IoWait {
    int fd;      // < 0: no descriptor, only a time (dueMs)
    bool write;  // ready to write (a connect in progress, output waiting); else ready to read
    // Run the pumps within this many milliseconds even if nothing is ready (a library's own
    // timers: a transfer just added, a connect attempt's next step); < 0 for none.
    int dueMs = -1;
  };
  HookId addIoWatch(std::function<void(std::vector<IoWait>&)> collect);
  void removeIoWatch(HookId id);
  std::vector<IoWait> ioWaits();
  // Runs the I/O pumps alone, between frames.
  void pumpIo();
  // After-frame hooks run last in every frame (the renderer).
  HookId addAfterFrame(std::function<void()> hook);
  void removeAfterFrame(HookId id);

  // Runs one frame at the clock's present time.
  void runFrame();
  // Real-time loops: runs a frame when one is due and schedules the next; a loop that fell
  // behind by more than a frame skips ahead instead of running a burst. Returns whether it ran.
  bool tick();
  // Manual clock only: moves the clock on by `ms`, running every frame whose time falls inside.
  void advance(std::int64_t ms);
  // The clock time at which the next frame is due.
  std::int64_t nextFrameAt() const { return static_cast<std::int64_t>(nextFrame_); }

  // The loop's shared services (the HTTP client, sound, tweens, ...): one of each type per
  // runtime, made by `make` on first use and destroyed with the runtime, newest first, before
  // anything else of it. A test that builds a runtime gets fresh ones with no call of its own.
  template <class T, class Make>
  T& service(Make&& make) {
    const void* key = &serviceKey<T>;
    for (auto& [k, object] : services_)
      if (k == key) return *static_cast<T*>(object.get());
    std::shared_ptr<T> made(make());
    T& ref = *made;
    services_.emplace_back(key, std::move(made));
    return ref;
  }

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  template <class T>
  static constexpr char serviceKey = 0;

  struct Timer {
    std::int64_t due;
    std::int64_t interval;  // 0 for a one-shot
    std::function<void()> fn;
  };
  void fireTimers();
  static void runHooks(std::map<HookId, std::function<void()>>& hooks);

  std::shared_ptr<Clock> clock_;
  ManualClock* manual_ = nullptr;
  double frameRate_;
  double nextFrame_;
  std::uint64_t frames_ = 0;
  std::uint64_t serial_;
  EventDispatcher frameEvents_;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 0;
  std::map<HookId, std::function<void()>> pumps_;
  std::map<HookId, std::function<void()>> afterFrame_;
  std::map<HookId, std::function<void(std::vector<IoWait>&)>> ioWatches_;
  HookId nextHook_ = 0;
  bool quit_ = false;
  std::vector<std::pair<const void*, std::shared_ptr<void>>> services_;
};

}  // namespace platform::core
