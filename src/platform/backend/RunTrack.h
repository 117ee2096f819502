#pragma once
// What the window and the headless loops share: the bounds of a run (frames, program time, a quit
// request) and the frames written along the way. Internal to the backend.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

namespace platform::backend {

// Renders the stage as it is and writes it; 0, or 1 (logged) when the file could not be written.
int writeSnapshot(display::Stage& stage, const std::string& path);

// Runs one step of the loop (a frame, an input event). A failure that escapes one of the
// program's callbacks ends only that step: it is logged as an error and the loop goes on, the
// runtime starting the next frame's walk from the first callback again.
void guarded(const char* step, const std::function<void()>& fn);
// The guard of the I/O pumps that run between frames.
inline void ioGuard(const std::function<void()>& fn) { guarded("I/O", fn); }

// The descriptor of the window server's connection that a window's input arrives on, to sleep on
// with the program's sockets; -1 when the server is not X. (Kept apart: the X headers' macros
// clash with the program's names.)
int windowServerFd(struct SDL_Window* window);
// The window's size as the server has it (X only; false elsewhere). It may differ from what SDL
// believes for a while after a change that the window manager delays or refuses.
bool windowServerSize(struct SDL_Window* window, int& width, int& height);

class RunTrack {
 public:
  // `defaultFrames` bounds a run that has neither a frame count nor a duration (0: unbounded).
  RunTrack(core::Runtime& runtime, const RunOptions& options, long long defaultFrames);

  // Call after every frame: writes each snapshot whose time has come, oldest first.
  void afterFrame(display::Stage& stage);
  // Whether the run should end now.
  bool done() const;
  // The run's status so far: 1 once a snapshot failed; at the end, also for snapshots whose
  // time never came (each logged).
  int finish();

 private:
  core::Runtime& runtime_;
  std::uint64_t startFrame_;
  std::int64_t startMs_;
  long long frames_;
  std::int64_t durationMs_;
  std::vector<RunOptions::TimedSnapshot> pending_;  // by time, in the order given among equals
  int status_ = 0;
};

}  // namespace platform::backend
