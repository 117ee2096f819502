#pragma once
// A peer program of the house (nginx, ffmpeg): started from the PATH without a shell, its output
// in a file, stopped when the object goes. Only the process it started is ever signalled.
// It also ends with the house when the house is killed outright (SIGKILL, a crash), so that a
// house started again never finds an old media server on its ports: the kernel kills it when the
// thread that started it ends, so start it from the thread that runs the house's loop.

#include <sys/types.h>

#include <string>
#include <vector>

namespace house {

bool programOnPath(const std::string& name);

class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { stop(); }

  bool start(const std::vector<std::string>& argv, const std::string& logFile);
  // Whether it has ended by itself (or was never started).
  bool exited();
  // SIGTERM, a short grace, then SIGKILL; waits for it.
  void stop();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

}  // namespace house
