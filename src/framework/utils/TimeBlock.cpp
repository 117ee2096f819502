/*
 * One period, kept as a start time and a length, serves the stopwatch, the delayed call and the
 * state-bound time-out; blockType_ 0, 1 or 2 tells which. arm() starts the period and registers
 * the tick, which polls until the action fires or is dropped. Setting up one kind empties the
 * fields of the others, so tick() finds no leftovers.
 */
#include "framework/utils/TimeBlock.h"

#include "platform/core/Runtime.h"

namespace framework {
namespace {

std::int64_t now() {
  platform::core::Runtime* rt = platform::core::Runtime::current();
  return rt ? rt->now() : 0;
}

}  // namespace

TimeBlock::TimeBlock() : tick_(AppRun::callback([this] { tick(); })) {}

TimeBlock::~TimeBlock() { AppRun::removeFunction(tick_); }

void TimeBlock::setTime(std::int32_t ms) {
  AppRun::removeFunction(tick_);
  fn_ = nullptr;
  args_.clear();
  machine_.reset();
  handler_ = nullptr;
  blockType_ = 0;
  blockTime_ = ms;
  lastTime_ = now();
}

bool TimeBlock::runTime() const {
  if (blockTime_ == NEVER) return false;
  // Strict: with 500 ms set at time 1000, this is false at 1500 and true at 1501.
  return now() - lastTime_ > blockTime_;
}

std::int32_t TimeBlock::getRemainderTime() const {
  // Widened to 64 bits before adding, since NEVER plus a positive start would overflow 32 bits.
  // Exactly at the end of the period this gives 0 while runTime() is still false.
  const std::int64_t left = static_cast<std::int64_t>(blockTime_) + lastTime_ - now();
  return left > 0 ? static_cast<std::int32_t>(left) : 0;  // never above blockTime, so it fits
}

void TimeBlock::arm(std::int32_t type, std::int32_t ms) {
  blockType_ = type;
  blockTime_ = ms;
  lastTime_ = now();
  AppRun::addFunction(tick_);  // a tick already registered keeps its place
}

void TimeBlock::setTimeToPerform(std::int32_t ms, Action fn, Args args) {
  machine_.reset();
  handler_ = nullptr;
  fn_ = std::move(fn);
  args_ = std::move(args);
  arm(1, ms);
}

void TimeBlock::setTimeToPerform(std::int32_t ms, std::function<void()> fn) {
  Action call;
  // An empty function stays an empty Action; wrapped, it would look callable to tick() and throw
  // when called.
  if (fn) call = [fn = std::move(fn)](const Args&) { fn(); };
  setTimeToPerform(ms, std::move(call), {});
}

void TimeBlock::setTimeoutHandle(std::int32_t ms, const SStatus& machine, std::function<void()> handler) {
  fn_ = nullptr;
  args_.clear();
  machine_ = platform::core::weakRef(machine);
  sn_ = machine.nowSn();
  handler_ = std::move(handler);
  arm(2, ms);
}

void TimeBlock::clear() {
  AppRun::removeFunction(tick_);
  blockType_ = 0;
  blockTime_ = NEVER;
  fn_ = nullptr;
  args_.clear();
  machine_.reset();
  handler_ = nullptr;
}

void TimeBlock::tick() {
  // Each action is taken out and the instance cleared before the call, so the call may arm this
  // instance again or destroy it; nothing here touches `this` after the call.
  if (blockType_ == 1) {
    if (!runTime()) return;
    Action fn = std::move(fn_);
    Args args = std::move(args_);
    clear();
    if (fn) fn(args);
  } else if (blockType_ == 2) {
    // Tested first because the serial below is read through this reference.
    if (!machine_) {
      clear();
      return;
    }
    if (runTime()) {
      std::function<void()> handler = std::move(handler_);
      clear();
      if (handler) handler();
    } else if (machine_->nowSn() != sn_) {
      clear();
    }
  }
}

}  // namespace framework
