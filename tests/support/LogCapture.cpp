/*
 * Swaps in a sink that copies each line into a list, which the queries then scan.
 */
#include "tests/support/LogCapture.h"

namespace testsupport {

LogCapture::LogCapture() {
  previous_ = platform::core::log::setSink([this](platform::core::LogLevel l, std::string_view m) {
    lines_.push_back({l, std::string(m)});
  });
}

// Captures that overlap must end in reverse order, or an older sink replaces a live one.
LogCapture::~LogCapture() { platform::core::log::setSink(std::move(previous_)); }

bool LogCapture::contains(const std::string& fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

std::size_t LogCapture::countAtLeast(platform::core::LogLevel level) const {
  std::size_t n = 0;
  for (const auto& l : lines_)
    if (l.level >= level) ++n;
  return n;
}

std::string LogCapture::all() const {
  std::string out;
  for (const auto& l : lines_) out += l.text + "\n";
  return out;
}

}  // namespace testsupport
