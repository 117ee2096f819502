#pragma once
// The program clock: milliseconds since start (monotonic) and the wall clock.
// Tests hold a ManualClock and move it themselves.

#include <chrono>
#include <cstdint>

namespace platform::core {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the program (or the clock) started; never goes back.
  virtual std::int64_t nowMs() const = 0;
  // Milliseconds since the Unix epoch.
  virtual std::int64_t wallMs() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  std::int64_t nowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }
  std::int64_t wallMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 0, std::int64_t wallStartMs = 1'798'000'000'000)
      : now_(startMs), wall_(wallStartMs) {}
  std::int64_t nowMs() const override { return now_; }
  std::int64_t wallMs() const override { return wall_ + now_; }
  void advance(std::int64_t ms) { now_ += ms > 0 ? ms : 0; }
  void set(std::int64_t ms) {
    if (ms > now_) now_ = ms;
  }

 private:
  std::int64_t now_;
  std::int64_t wall_;
};

}  // namespace platform::core
