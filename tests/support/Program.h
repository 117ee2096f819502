#pragma once
// A program of the build run as a player or an operator runs it: a separate process with its own
// arguments and environment, its output in files. For what only the whole program shows (its
// exit status, what it prints before anything starts, what it leaves behind when it is killed).

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not end within its limit (it was killed) or never ran
  std::string out;  // what it wrote to its standard output
  std::string err;  // and to its standard error
};

// Runs `argv` (argv[0] a path) to its end, at most `limitMs`. `env` entries "NAME=value" set a
// variable, "NAME=" removes it. Its standard input is empty.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                      int limitMs = 60000);

// A program left running in the background, its standard output and error in `logFile`; killed
// (SIGKILL) and reaped when the object goes, unless it has ended before.
class Program {
 public:
  Program(const std::vector<std::string>& argv, const std::string& logFile);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  // Sends the signal and waits for the end; the exit status, or -1.
  int killAndWait(int signal);

 private:
  pid_t pid_ = -1;
};

// A file's whole text ("" when it cannot be read): what a program wrote to its log.
std::string fileText(const std::string& path);

// Whether the process of `pid` has ended (or is a zombie nobody reaped yet).
bool processGone(pid_t pid);
// The processes whose parent is `parent`, with the name the kernel gives them ("nginx").
std::vector<std::pair<pid_t, std::string>> childrenOf(pid_t parent);

}  // namespace testsupport
