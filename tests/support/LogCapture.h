#pragma once
// Captures log lines for the life of the object and restores the previous sink after.

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace testsupport {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    platform::core::LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  bool contains(const std::string& fragment) const;
  std::size_t countAtLeast(platform::core::LogLevel level) const;
  std::string all() const;

 private:
  std::vector<Line> lines_;
  platform::core::LogSink previous_;
};

}  // namespace testsupport
