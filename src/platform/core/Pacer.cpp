#include "platform/core/Pacer.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace platform::core {

Pacer::Pacer(Runtime& runtime, Guard guard, std::function<bool()> inputWaiting, int inputFd)
    : runtime_(runtime), guard_(std::move(guard)), inputWaiting_(std::move(inputWaiting)), inputFd_(inputFd) {}

void Pacer::waitForWork() {
  for (;;) {
    // Timers are served in frames, so the next frame is the one time to wake for.
    const std::int64_t wait = std::clamp<std::int64_t>(runtime_.nextFrameAt() - runtime_.now(), 0,
                                                       static_cast<std::int64_t>(runtime_.frameIntervalMs()) + 1);
    if (wait <= 0 || runtime_.quitRequested()) return;
    if (inputWaiting_ && inputWaiting_()) return;
    std::vector<pollfd> fds;
    int due = -1;
    for (const auto& w : runtime_.ioWaits()) {
      if (w.fd >= 0) fds.push_back({w.fd, static_cast<short>(w.write ? POLLOUT : POLLIN), 0});
      if (w.dueMs >= 0) due = due < 0 ? w.dueMs : std::min(due, w.dueMs);
    }
    const std::size_t sockets = fds.size();
    int slice = static_cast<int>(wait);
    if (inputFd_ >= 0) fds.push_back({inputFd_, POLLIN, 0});
    else if (inputWaiting_) slice = std::min(slice, 4);  // input has nothing to sleep on
    // A pump that asked for an immediate turn after just having one gets a millisecond, so a
    // library that keeps asking cannot hold the loop in a spin.
    const bool timed = due >= 0 && due < slice;
    if (timed) slice = std::max(due, pumpedNow_ ? 1 : 0);
    const int n = ::poll(fds.data(), fds.size(), slice);
    pumpedNow_ = false;
    bool io = false;
    for (std::size_t i = 0; n > 0 && i < sockets; ++i) io = io || fds[i].revents != 0;
    if (n > 0 && !io) return;  // input
    if (!io && !timed) {
      if (slice == wait) return;  // the time has come
      continue;
    }
    if (guard_) guard_([this] { runtime_.pumpIo(); });
    else runtime_.pumpIo();
    pumpedNow_ = !io;
  }
}

}  // namespace platform::core
