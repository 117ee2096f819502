/*
 * Starts programs with fork and execv and reports how they ended. Both the bounded run and the
 * background object hand the child to becomeProgram, which never returns, while the parent keeps
 * the pid, reaps it with waitpid and decodes the result through statusOf. Output travels through
 * files rather than pipes, so a child that prints a lot can't block on a slow reader. The process
 * queries at the end read Linux's /proc instead and also work for pids that were not started here.
 */
#include "tests/support/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TempDir.h"

namespace testsupport {

namespace {

// The child's side of a start: environment, output files, then the program.
[[noreturn]] void becomeProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                const std::string& outFile, const std::string& errFile) {
  // Only the first '=' splits, so "A=b=c" sets A to "b=c"; an entry without '=' is skipped.
  for (const std::string& e : env) {
    const auto eq = e.find('=');
    if (eq == std::string::npos) continue;
    if (eq + 1 == e.size()) ::unsetenv(e.substr(0, eq).c_str());
    else ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // With one file for both streams the descriptor is shared, and so is its write offset. Two
  // separate opens would each write from offset 0 and overwrite each other's text.
  const int err = errFile == outFile ? out : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // _exit skips the exit handlers and stdio buffers copied from the test process, which would
  // otherwise run and flush a second time.
  if (in < 0 || out < 0 || err < 0) ::_exit(126);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// exit(3) gives 3; death by a signal gives -1, as there is no exit status.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int limitMs) {
  TempDir dir;
  ProgramRun run;
  const pid_t pid = ::fork();
  if (pid == 0) becomeProgram(argv, env, dir.file("out"), dir.file("err"));
  if (pid < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  int raw = 0;
  for (;;) {
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
      run.status = statusOf(raw);
      break;
    }
    // The second waitpid blocks until the killed child is reaped, so no zombie stays. The status
    // keeps its -1, and what was written before the kill is still read below.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.out = fileText(dir.file("out"));
  run.err = fileText(dir.file("err"));
  return run;
}

Program::Program(const std::vector<std::string>& argv, const std::string& logFile) {
  pid_ = ::fork();
  if (pid_ == 0) becomeProgram(argv, {}, logFile, logFile);
}

Program::~Program() {
  if (pid_ > 0) killAndWait(SIGKILL);
}

int Program::killAndWait(int signal) {
  // Also keeps a failed fork's -1 away from kill, where it would mean every process we may signal.
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int raw = 0;
  ::waitpid(pid_, &raw, 0);
  // The number may be reused once reaped, so the destructor must not signal it again.
  pid_ = -1;
  return statusOf(raw);
}

bool processGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // "pid (name) S ...": the state follows the name's closing parenthesis.
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

std::vector<std::pair<pid_t, std::string>> childrenOf(pid_t parent) {
  std::vector<std::pair<pid_t, std::string>> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process can end between the directory listing and this read.
    if (!std::getline(stat, line)) continue;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    // For "57 (nginx) S 12 ..." this starts at "S 12", so with parent 12 the pair is 57 and
    // "nginx".
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) out.emplace_back(static_cast<pid_t>(std::stol(name)), line.substr(open + 1, close - open - 1));
  }
  return out;
}

}  // namespace testsupport
