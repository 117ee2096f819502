/*
 * Launches a private Xvfb process, connects to it over Xlib, and lets a test read the screen and
 * send input as a user would. A server is obtained through the factory, which hands it out once
 * the child accepts connections and the XTEST extension is present, so the other methods use the
 * connection unchecked. Window queries and resizing look up the topmost visible window on each
 * call, while screenshots and input work in root window coordinates. The destructor ends the child
 * process.
 */
#include "tests/platform/window/XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

namespace {
// Tries each colon-separated directory in turn: "/usr/bin:/bin" is cut at 8, then at its end, 13,
// which sets the start to 14 and stops the loop.
bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string file = all.substr(start, end - start) + "/" + program;
    if (::access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
}  // namespace

std::unique_ptr<XServer> XServer::start(int width, int height, std::string& why) {
  if (!onPath("Xvfb")) {
    why = "Xvfb is not installed (scripts/setup installs it)";
    return nullptr;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    why = "no pipe";
    return nullptr;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The child inherits the write end under the same descriptor number, since pipe() does not mark
  // it close-on-exec, so the number can be passed as text.
  const std::string displayFd = std::to_string(fds[1]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
    }
    ::execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    why = "fork failed";
    return nullptr;
  }
  // From here the object owns the child: any early return below destroys it, which stops and reaps
  // the process.
  std::unique_ptr<XServer> server(new XServer());
  server->pid_ = pid;
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the newline. Each wait lasts at most
  // 15 seconds. With the parent's write end closed above, a child that exits early shows up as end
  // of file and ends the loop at once.
  while (number.find('\n') == std::string::npos && ::poll(&p, 1, 15000) > 0) {
    char buf[32];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    why = "Xvfb did not come up";
    return nullptr;
  }
  // Output of "99\n" becomes the display name ":99".
  server->display_ = ":" + number.substr(0, number.find('\n'));
  server->connection_ = XOpenDisplay(server->display_.c_str());
  if (!server->connection_) {
    why = "cannot connect to Xvfb on " + server->display_;
    return nullptr;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(static_cast<Display*>(server->connection_), &event, &error, &major, &minor)) {
    why = "Xvfb has no XTEST extension";
    return nullptr;
  }
  return server;
}

// The connection closes first, while the server still runs, because Xlib by default ends the whole
// process when it loses its server. The wait keeps the child from staying a zombie.
XServer::~XServer() {
  if (connection_) XCloseDisplay(static_cast<Display*>(connection_));
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::uint32_t> XServer::screenshot(int& width, int& height) {
  auto* d = static_cast<Display*>(connection_);
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  XGetWindowAttributes(d, root, &a);
  width = a.width;
  height = a.height;
  XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  std::vector<std::uint32_t> out;
  // On failure the sizes are already set, so callers must test the vector for being empty.
  if (!image) return out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Pixel (x, y) lands at index y * width + x; the mask clears everything above the 24 colour
  // bits.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}

namespace {
Window topWindow(Display* d) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, root, &root, &parent, &children, &count)) {
    // XQueryTree lists children from bottom to top, so walking backwards finds the uppermost
    // mapped window first. With no children the loop body never runs.
    for (unsigned i = count; i-- > 0 && !found;) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}
}  // namespace

bool XServer::window(int& x, int& y, int& width, int& height) {
  auto* d = static_cast<Display*>(connection_);
  const Window w = topWindow(d);
  if (!w) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return false;
  Window child = 0;
  // Translating the window's own origin gives the corner of its content on the screen, whereas the
  // x and y attributes would include any border.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  width = a.width;
  height = a.height;
  return true;
}

bool XServer::resizeWindow(int width, int height) {
  auto* d = static_cast<Display*>(connection_);
  const Window w = topWindow(d);
  if (!w) return false;
  XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Waits until the server has handled the resize; the program may still react to it later. False
  // keeps queued events.
  XSync(d, False);
  return true;
}

void XServer::click(int x, int y) {
  auto* d = static_cast<Display*>(connection_);
  // The pointer moves first because button events carry no position. Screen -1 means the one the
  // pointer is on.
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
}

// X reports each wheel notch as a press and release of button 4 (away) or 5 (toward).
void XServer::wheel(int x, int y, int notches) {
  auto* d = static_cast<Display*>(connection_);
  XTestFakeMotionEvent(d, -1, x, y, 0);
  const unsigned button = notches > 0 ? 4 : 5;
  // The sign picks the button and the size sets the repeats: -2 gives two presses of button 5, and
  // 0 only moves the pointer.
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    XTestFakeButtonEvent(d, button, True, 0);
    XTestFakeButtonEvent(d, button, False, 0);
  }
  XFlush(d);
}

}  // namespace testsupport

// SDL's system libraries keep allocations to the end of the process: D-Bus's connection, and
// those of the X extension libraries SDL loads and unloads again, whose frames then name no
// module a suppression could match. Leak checking is off for this program alone; the window
// backend's memory is still checked for misuse, and its leaks by the headless tests.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
