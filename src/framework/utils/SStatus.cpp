#include "framework/utils/SStatus.h"

#include <stdexcept>

#include "framework/utils/GetFuncName.h"
#include "framework/utils/Trace.h"

namespace framework {

SStatus::SStatus(std::string name) : statusName_(std::move(name)) {}

void SStatus::addStatus(const State& state, std::string note) {
  if (!state) throw std::logic_error("status is null");
  if (states_.count(state)) throw std::logic_error("status repeat...");
  states_.emplace(state, StatusData{state, std::move(note), cntSn_});
  ++cntSn_;
}

const SStatus::StatusData* SStatus::statusData(const State& state) const {
  auto it = states_.find(state);
  return it == states_.end() ? nullptr : &it->second;
}

void SStatus::go(const Target& target) {
  const State* state = &target.state_;
  Args args;
  if (!target.isList_) {
    if (!*state) return;  // null and plain values are ignored
  } else {
    state = target.list_.empty() ? nullptr : target.list_.front().state();
    if (!state) throw std::logic_error("status not exist!");
    args.reserve(target.list_.size() - 1);
    for (std::size_t i = 1; i < target.list_.size(); ++i) {
      const platform::core::Value* v = target.list_[i].value();
      // Arguments are values; a state in an argument place is a fault of the calling flow.
      if (!v) throw std::logic_error("status argument is a state");
      args.push_back(*v);
    }
  }
  auto it = states_.find(*state);
  if (it == states_.end()) throw std::logic_error("status not exist!");
  const StatusData& data = it->second;
  if (!statusName_.empty()) {
    // Depth 1 from here: the function that called go().
    Trace("status " + statusName_ + ", sn:" + std::to_string(data.sn) + " " + data.note + "   " + GetFuncName(1));
  }
  // A copy: the state function may enter another state while it runs.
  const State running = data.func;
  now_ = running;
  nowSn_ = data.sn;
  running(args);
}

}  // namespace framework
