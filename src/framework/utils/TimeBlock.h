#pragma once
// One pending timed action, polled on the frame tick: a passive stopwatch (setTime, runTime), a
// delayed call (setTimeToPerform), or a time-out bound to the current state of an SStatus
// (setTimeoutHandle) that is dropped once the machine is seen in another state.
//
// Periods and remainders keep their 32-bit meaning; the clock is the loop's 64-bit one. A period
// of 2147483647 ms means "never": such an action stays pending and does not fire.
//
// The tick is registered with AppRun while an action is pending and is owned by this object:
// destroying a TimeBlock drops whatever it had pending.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/utils/AppRun.h"
#include "framework/utils/SStatus.h"
#include "platform/core/WeakRef.h"
#include "platform/core/Value.h"

namespace framework {

class TimeBlock {
 public:
  static constexpr std::int32_t NEVER = 2147483647;

  using Args = std::vector<platform::core::Value>;
  using Action = std::function<void(const Args&)>;

  TimeBlock();
  ~TimeBlock();
  TimeBlock(const TimeBlock&) = delete;
  TimeBlock& operator=(const TimeBlock&) = delete;

  // Stopwatch: restarts the period from now and drops any pending call or time-out.
  void setTime(std::int32_t ms);
  // Whether more than the period has passed since it was set (strictly).
  bool runTime() const;
  // Milliseconds left of the period, 0 once it has run out.
  std::int32_t getRemainderTime() const;

  // Calls `fn` with `args` on the first tick after more than `ms` have passed. A null function
  // keeps the instance busy doing nothing (with NEVER, a way to cancel that stays registered).
  void setTimeToPerform(std::int32_t ms, Action fn, Args args = {});
  void setTimeToPerform(std::int32_t ms, std::function<void()> fn);
  void setTimeToPerform(std::int32_t ms, std::nullptr_t) { setTimeToPerform(ms, Action(), {}); }

  // Calls `handler` when the period runs out with `machine` still in the state it is in now (by
  // serial: leaving and re-entering between two ticks keeps it); dropped silently when a tick
  // finds the machine in another state first, or the machine gone.
  void setTimeoutHandle(std::int32_t ms, const SStatus& machine, std::function<void()> handler);

  // Back to passive, with the NEVER period and nothing pending.
  void clear();

  std::int32_t blockType() const { return blockType_; }
  std::int32_t blockTime() const { return blockTime_; }
  std::int64_t lastTime() const { return lastTime_; }

 private:
  void arm(std::int32_t type, std::int32_t ms);
  void tick();

  std::int32_t blockType_ = 0;
  std::int32_t blockTime_ = 0;
  std::int64_t lastTime_ = 0;
  // Kind 1: the call and its arguments.
  Action fn_;
  Args args_;
  // Kind 2: the machine, the serial taken when armed, and the handler.
  platform::core::WeakRef<const SStatus> machine_;
  std::int32_t sn_ = 0;
  std::function<void()> handler_;

  AppRun::Callback tick_;
};

}  // namespace framework
