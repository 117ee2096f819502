#pragma once
// A timer that belongs to its owner: one pending call at a time on the loop that was current when
// it was started, cancelled by stop(), by a restart and by the owner's destruction, so a late
// tick never reaches an object that is gone.

#include <cstdint>
#include <functional>

#include "platform/core/Runtime.h"

namespace table {

class OwnedTimer {
 public:
  OwnedTimer() = default;
  ~OwnedTimer() { stop(); }
  OwnedTimer(const OwnedTimer&) = delete;
  OwnedTimer& operator=(const OwnedTimer&) = delete;

  // (Re)starts the count from now: `fn` runs once, `ms` from now, unless stopped first.
  void start(std::int64_t ms, std::function<void()> fn) {
    stop();
    runtime_ = platform::core::Runtime::current();
    if (!runtime_) return;
    serial_ = runtime_->serial();
    id_ = runtime_->setTimeout(ms, [this, fn = std::move(fn)] {
      id_ = 0;
      fn();
    });
  }
  void stop() {
    if (id_ && live()) runtime_->clearTimer(id_);
    id_ = 0;
  }
  bool running() const { return id_ != 0 && live() && runtime_->hasTimer(id_); }

 private:
  // The loop it was started on, when that loop still runs.
  bool live() const {
    return runtime_ && platform::core::Runtime::current() == runtime_ && runtime_->serial() == serial_;
  }

  platform::core::Runtime* runtime_ = nullptr;
  std::uint64_t serial_ = 0;
  platform::core::TimerId id_ = 0;
};

}  // namespace table
