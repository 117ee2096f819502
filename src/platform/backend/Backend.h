#pragma once
// Runs the program's loop: in a window (SDL: the stage fitted into the window, mouse, touch and
// keys turned into the stage's input calls, frames paced at the stage's frame rate, quit when the
// window closes) or headless, with no window: fixed frames on the runtime's manual clock, or, on a
// real clock, frames paced at the frame rate as in a window (a manual clock races far ahead of a
// real server's answers, so runs against real servers take the real clock).
// Either way `snapshot` writes the last frame as a PNG file at the end, and `snapshotsAt` writes
// frames along the way.
//
// Ownership: run() borrows the runtime and the stage for its length. Threading: call it on the
// loop's thread; it returns when the loop ends.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"

namespace platform::backend {

struct RunOptions {
  // A frame written as a PNG file: the first frame that runs at or after `atMs` of program time
  // (the runtime's clock, the same time the program's own logs give).
  struct TimedSnapshot {
    std::int64_t atMs = 0;
    std::string path;
  };

  bool headless = false;
  // Headless on the real clock; the caller builds the runtime with a RealClock for it.
  bool realtime = false;
  // Frames to run before returning; 0 runs until quit (headless: 90, unless `durationMs` bounds
  // the run).
  long long frames = 0;
  // Program time to run, counted from the start of run(); 0 for no bound. With `frames` too, the
  // first bound reached ends the run.
  std::int64_t durationMs = 0;
  // A PNG file for the last frame, or "" for none.
  std::string snapshot;
  // Frames written during the run, in any order; one never reached makes the run fail.
  std::vector<TimedSnapshot> snapshotsAt;
  // The window (or headless image) is the design size times this.
  double windowScale = 1;
  std::string title = "vipbac";

  // From the settings "headless" and "realtime" (flags), "frames", "seconds" (a decimal number),
  // "snapshot", "snapshot-at" (repeatable, "MS=FILE") and "window-scale". Values that do not read
  // are logged and left out.
  static RunOptions fromSettings(const core::Settings& settings);
};

// Returns the process exit status: 0, or 1 when the window could not open or a snapshot could not
// be written or its time was never reached. A headless run on a manual clock moves the clock frame
// by frame without waiting; on any other clock it paces frames in real time.
int run(core::Runtime& runtime, display::Stage& stage, const RunOptions& options);
int runHeadless(core::Runtime& runtime, display::Stage& stage, const RunOptions& options);
int runWindow(core::Runtime& runtime, display::Stage& stage, const RunOptions& options);

}  // namespace platform::backend
