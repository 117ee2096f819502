#pragma once
// Records the events that reach a dispatcher, so a test can check their exact order.

#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace testsupport {

class EventRecorder {
 public:
  // Listens for each of `types` on `d` (at the lowest priority, so it sees what others did first).
  EventRecorder(platform::core::EventDispatcher& d, const std::vector<std::string>& types);
  const std::vector<std::string>& types() const { return seen_; }
  std::string joined(const char* sep = ",") const;
  void clear() { seen_.clear(); }
  std::size_t count(const std::string& type) const;

 private:
  std::vector<std::string> seen_;
  std::vector<platform::core::Subscription> subs_;
};

}  // namespace testsupport
