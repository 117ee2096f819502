/*
 * Subscribes one callback per type, each appending to the same list, so arrival order is kept
 * across types.
 */
#include "tests/support/EventRecorder.h"

#include <algorithm>
#include <climits>

namespace testsupport {

EventRecorder::EventRecorder(platform::core::EventDispatcher& d, const std::vector<std::string>& types) {
  // The callbacks hold `this`, so the recorder must stay at one address while subscribed.
  for (const auto& t : types)
    subs_.push_back(d.subscribe(t, [this](platform::core::Event& e) { seen_.push_back(e.type()); }, INT_MIN));
}

std::string EventRecorder::joined(const char* sep) const {
  std::string out;
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    if (i) out += sep;
    out += seen_[i];
  }
  return out;
}

std::size_t EventRecorder::count(const std::string& type) const {
  return static_cast<std::size_t>(std::count(seen_.begin(), seen_.end(), type));
}

}  // namespace testsupport
