/*
 * Opens http and https pages in the system browser, and starts a helper program as a detached
 * grandchild. Browser::open checks the scheme first, then takes one of three routes: an installed
 * starter, the headless record, or spawnDetached with the vector from launchArgs. spawnDetached
 * resolves the program's path, forks twice and waits on a pipe until the exec has succeeded or
 * failed. The recorded pages and the starter are function-local statics, built on first use and
 * shared by the Browser calls.
 */
#include "platform/device/Browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"

extern char** environ;

namespace platform::device {

namespace {

std::vector<OpenedPage>& records() {
  static std::vector<OpenedPage> r;
  return r;
}

Browser::Starter& starter() {
  static Browser::Starter s;
  return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The program's path: as given when it names a path, else the first executable in PATH.
std::string findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // With `<=` a trailing colon counts as one last empty entry: for "/bin:" the second pass starts
  // at 5, the size, finds an empty entry and looks in ".".
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

void closeFrom(unsigned first, unsigned keep) {
  // Everything from `first` up, except `keep`.
  if (keep >= first) {
    // With first 3 and keep 5 this closes 3 to 4 and the next call closes 6 upward. When keep
    // equals first the lower range would run backwards, so it is skipped.
    if (keep > first) close_range(first, keep - 1, 0);
    close_range(keep + 1, ~0U, 0);
  } else {
    close_range(first, ~0U, 0);
  }
}

}  // namespace

bool isWebAddress(std::string_view url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }

std::string addressForLog(std::string_view url) {
  auto cut = url.find_first_of("?#");
  return std::string(url.substr(0, cut));
}

std::vector<std::string> Browser::launchArgs(const std::string& url) { return {"xdg-open", url}; }

core::Result<void> Browser::open(const std::string& url, const std::string& windowName) {
  if (!isWebAddress(url)) {
    core::log::warn("browser: refused an address that is not http or https: " + addressForLog(url));
    return core::makeError("refused", "only http and https addresses open in the browser");
  }
  // An installed starter goes ahead of the headless record, so a page given to it is not recorded.
  if (!starter() && headless()) {
    records().push_back({url, windowName});
    return {};
  }
  auto r = starter() ? starter()(url) : spawnDetached(launchArgs(url));
  if (!r) core::log::warn("browser: cannot open " + addressForLog(url) + ": " + r.error().message);
  return r;
}

const std::vector<OpenedPage>& Browser::recorded() { return records(); }

void Browser::resetForTests() {
  records().clear();
  starter() = nullptr;
}

void Browser::setStarterForTests(Starter s) { starter() = std::move(s); }

core::Result<void> spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return core::makeError("spawn", "no program given");
  const std::string program = findProgram(argv.front());
  if (program.empty()) return core::makeError("spawn", "program not found: " + argv.front());

  // Everything the children need is made before forking: after fork() they only call
  // async-signal-safe functions.
  std::vector<char*> args;
  // The pointers borrow the strings of `argv`, which stay alive through the fork and exec; execve
  // needs the closing null pointer.
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return core::makeError("spawn", std::string("pipe: ") + std::strerror(errno));

  pid_t child = fork();
  if (child < 0) {
    // Saved first, since close() may overwrite errno.
    int e = errno;
    close(report[0]);
    close(report[1]);
    return core::makeError("spawn", std::string("fork: ") + std::strerror(e));
  }
  if (child == 0) {
    // The intermediate child only forks the program and leaves, so the program is adopted by
    // init and never becomes our zombie.
    pid_t grandchild = fork();
    if (grandchild < 0) {
      int e = errno;
      (void)!write(report[1], &e, sizeof e);
      _exit(1);
    }
    if (grandchild > 0) _exit(0);
    setsid();
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    closeFrom(3, static_cast<unsigned>(report[1]));
    execve(program.c_str(), args.data(), environ);
    int e = errno;
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }

  // The parent must drop its own write end, or the read below would never see end of file after a
  // successful exec.
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t n;
  // Blocks until a successful exec closes the last write end (n is 0) or an errno value arrives
  // from a failed fork or exec.
  do {
    n = read(report[0], &execError, sizeof execError);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n > 0) return core::makeError("spawn", program + ": " + std::strerror(execError));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return core::makeError("spawn", "could not start " + program);
  return {};
}

}  // namespace platform::device
