#include "tools/house/video/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace house {

namespace {

// The program's full path from the PATH, or "" when it is on none of its folders.
std::string pathOf(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  }
  return "";
}

}  // namespace

bool programOnPath(const std::string& name) { return !pathOf(name).empty(); }

bool Process::start(const std::vector<std::string>& argv, const std::string& logFile) {
  stop();
  if (argv.empty()) return false;
  // Everything the child needs is made here: between fork and exec a threaded program may only
  // make system calls.
  const std::string program = pathOf(argv.front());
  if (program.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Killed when the house goes, however it goes; a house already gone before this line leaves
    // it no parent to wait for, so it ends at once.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    if (in > 2) close(in);
    if (out > 2) close(out);
    execv(program.c_str(), args.data());
    _exit(127);
  }
  if (pid_ < 0) pid_ = -1;
  return pid_ > 0;
}

bool Process::exited() {
  if (pid_ <= 0) return true;
  int status = 0;
  // Once reaped, the number may pass to another process, so it is forgotten at once.
  if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
  return pid_ <= 0;
}

void Process::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // 50 rounds of 10 ms give about half a second.
  for (int i = 0; i < 50; ++i) {
    if (exited()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace house
