#pragma once
// Sleeping between frames, for the loops that run on the real clock (the client's window and
// headless loops, the simulator's).

#include <functional>

#include "platform/core/Runtime.h"

namespace platform::core {

// Sleeps until the next frame is due. A socket that becomes ready meanwhile has its bytes taken
// in at once (the runtime's I/O pumps), so an answer that starts the next request is not held to
// the next frame: a chain of round trips costs its round trips, not a frame each.
class Pacer {
 public:
  // Runs the I/O pumps under a loop's own guard against a failing callback.
  using Guard = std::function<void(const std::function<void()>&)>;
  // `inputWaiting`, when given, is asked before each sleep and ends the wait when true. Input may
  // also arrive on `inputFd` (a window server's connection), slept on with the sockets; with an
  // input check but no descriptor, input is looked for every few milliseconds.
  explicit Pacer(Runtime& runtime, Guard guard = {}, std::function<bool()> inputWaiting = {}, int inputFd = -1);

  void waitForWork();

 private:
  Runtime& runtime_;
  Guard guard_;
  std::function<bool()> inputWaiting_;
  int inputFd_;
  bool pumpedNow_ = false;  // the last turn of the pumps was asked for by time, not by a socket
};

}  // namespace platform::core
