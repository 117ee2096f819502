#pragma once
// Runs the program's loop: in a window (SDL: the stage fitted into the window, mouse, touch and
// keys turned into the stage's input calls, frames paced at the stage's frame rate, quit when the
// window closes) or headless (fixed frames on the runtime's manual clock, no window).
// Either way `snapshot` writes the last frame as a PNG file at the end.
//
// Ownership: run() borrows the runtime and the stage for its length. Threading: call it on the
// loop's thread; it returns when the loop ends.

#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"

namespace platform::backend {

struct RunOptions {
  bool headless = false;
  // Frames to run before returning; 0 runs until quit (headless: 90).
  long long frames = 0;
  // A PNG file for the last frame, or "" for none.
  std::string snapshot;
  // The window (or headless image) is the design size times this.
  double windowScale = 1;
  std::string title = "vipbac";

  // From the settings "headless" (flag), "frames", "snapshot" and "window-scale".
  static RunOptions fromSettings(const core::Settings& settings);
};

// Returns the process exit status: 0, or 1 when the window could not open or the snapshot could
// not be written. Headless runs need the runtime on a ManualClock (otherwise frames run back to
// back without moving the clock).
int run(core::Runtime& runtime, display::Stage& stage, const RunOptions& options);
int runHeadless(core::Runtime& runtime, display::Stage& stage, const RunOptions& options);
int runWindow(core::Runtime& runtime, display::Stage& stage, const RunOptions& options);

}  // namespace platform::backend
