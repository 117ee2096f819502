#pragma once
// Points the channel folder of one test at a fresh temporary folder ($XDG_RUNTIME_DIR), and
// puts the previous value back afterwards.

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/TempDir.h"

namespace testsupport {

class ChannelTestDir {
 public:
  ChannelTestDir() {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) previous_ = old;
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }
  ~ChannelTestDir() {
    if (previous_) {
      ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  ChannelTestDir(const ChannelTestDir&) = delete;
  ChannelTestDir& operator=(const ChannelTestDir&) = delete;

  // The folder the channels' socket files go to.
  std::string channels() const { return dir_.path() + "/vipbac"; }
  std::string socketOf(const std::string& name) const { return channels() + "/" + name; }

 private:
  TempDir dir_;
  std::optional<std::string> previous_;
};

}  // namespace testsupport
