#pragma once
// A virtual X server (Xvfb) of one test's own, and what a user does through it: look at the
// screen and click. Kept apart from the program's headers, whose names the X macros would clash
// with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class XServer {
 public:
  // Starts Xvfb with one screen of that size on a free display number; nullptr with the reason
  // in `why` when it cannot start (not installed, failed to come up).
  static std::unique_ptr<XServer> start(int width, int height, std::string& why);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }

  // The whole screen as 0xRRGGBB words, row by row; empty when it cannot be read.
  std::vector<std::uint32_t> screenshot(int& width, int& height);
  // The program's window (the top-level one on the screen): where it is and how large; false
  // when there is none.
  bool window(int& x, int& y, int& width, int& height);
  // Resizes the program's window, as a user dragging its corner would.
  bool resizeWindow(int width, int height);
  // A press and release of the left button at a screen position, as a user's.
  void click(int x, int y);
  // The wheel turned `notches` (positive: away from the user) at a screen position.
  void wheel(int x, int y, int notches);

 private:
  XServer() = default;
  int pid_ = -1;
  std::string display_;
  void* connection_ = nullptr;  // Display*
};

}  // namespace testsupport
