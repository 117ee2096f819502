// The client program as a player starts it: in a real SDL window on a (virtual) X server, against
// the simulator program with its dealer videos, playing the player's road up to the table. What
// the X server shows must be the table screen: the video playing, the bet areas as the client drew
// them (its own snapshot of the step); and the window must stay open until it is closed.
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/window/XServer.h"
#include "tests/support/Peers.h"
#include "tests/support/TempDir.h"

namespace {

// A program of the test's own, its output read line by line; stopped (and reaped) at the end.
class Child {
 public:
  static std::unique_ptr<Child> start(const std::vector<std::string>& args, const std::string& errFile,
                                      const std::vector<std::string>& env) {
    int fds[2];
    if (::pipe(fds) != 0) return nullptr;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, 2);
      ::close(fds[0]);
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      return nullptr;
    }
    std::unique_ptr<Child> c(new Child());
    c->pid_ = pid;
    c->out_ = fds[0];
    return c;
  }
  ~Child() {
    stop();
    if (out_ >= 0) ::close(out_);
  }

  // Lines as they come until one satisfies `want` (returned), the output ends or `ms` pass ("").
  std::string waitLine(const std::function<bool(const std::string&)>& want, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      for (auto nl = buffer_.find('\n'); nl != std::string::npos; nl = buffer_.find('\n')) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        lines.push_back(line);
        if (want(line)) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return "";
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
  }
  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      pid_ = -1;
      return false;
    }
    return true;
  }
  // SIGTERM (a window closed by its system), then SIGKILL after 10 s. The wait status.
  int stop() {
    if (!running()) return status_;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 1000 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return status_;
  }
  std::vector<std::string> lines;

 private:
  Child() = default;
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string buffer_;
};

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// The client's own PNG of a step as 0xRRGGBB words.
std::vector<std::uint32_t> readPng(const std::string& path, int& width, int& height) {
  std::vector<std::uint32_t> out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    width = cairo_image_surface_get_width(s);
    height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.push_back(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x] &
                      0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return out;
}

// Pixels whose channels lie outside those of the 3x3 neighbourhood of the same place in `want`
// by more than a small margin (edges blend differently in the window's upload).
long differing(const std::vector<std::uint32_t>& seen, const std::vector<std::uint32_t>& want, int w, int h,
               int fromY, int toY) {
  long wrong = 0;
  for (int y = fromY; y < toY; ++y)
    for (int x = 0; x < w; ++x) {
      bool ok = true;
      for (int shift : {0, 8, 16}) {
        int lo = 255, hi = 0;
        for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
          for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
            const int v = static_cast<int>((want[static_cast<std::size_t>(ny * w + nx)] >> shift) & 0xFF);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        const int v = static_cast<int>((seen[static_cast<std::size_t>(y * w + x)] >> shift) & 0xFF);
        ok = ok && v >= lo - 24 && v <= hi + 24;
      }
      if (!ok) ++wrong;
    }
  return wrong;
}

// The share of pixels of a rectangle that are not near black.
double litShare(const std::vector<std::uint32_t>& px, int w, int x0, int y0, int x1, int y1) {
  long lit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = px[static_cast<std::size_t>(y * w + x)];
      ++all;
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 120) ++lit;
    }
  return all ? static_cast<double>(lit) / static_cast<double>(all) : 0;
}

TEST(RoadWindow, TheClientInAWindowPlaysTheRoadToTheTableWithItsVideo) {
  std::string why;
  auto x = testsupport::XServer::start(1136, 640, why);
  if (!x) VIP_PEER_MISSING(why);
  testsupport::TempDir dir;

  auto house = Child::start({HOUSE_PROGRAM, "--http", "0", "--rtmp", "0", "--video-port", "0"},
                            dir.path() + "/house.log", {});
  ASSERT_TRUE(house);
  ASSERT_NE(house->waitLine([](const std::string& l) { return l == "house: ready"; }, 30000), "")
      << "the simulator did not start:\n" << fileText(dir.path() + "/house.log");
  const std::string houseLog = fileText(dir.path() + "/house.log") + joined(house->lines);
  if (houseLog.find("nginx starting") == std::string::npos)
    VIP_PEER_MISSING("the simulator runs no dealer video (nginx with its RTMP module or ffmpeg missing)");
  std::vector<std::string> args = {VIPBAC_PROGRAM, "--demo-script", "--demo-until", "video", "--demo-out",
                                   dir.path() + "/shots", "--data-dir", dir.path() + "/data"};
  for (const std::string& l : house->lines) {
    if (l.rfind("--connect-to ", 0) == 0) {
      args.push_back("--connect-to");
      args.push_back(l.substr(13));
    }
  }

  const std::string display = "DISPLAY=" + x->display();
  auto client = Child::start(args, dir.path() + "/client.log",
                             {display, "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(client);
  const std::string end = client->waitLine(
      [](const std::string& l) { return l == "demo: every step happened" || l.rfind("demo: step", 0) == 0; }, 120000);
  ASSERT_EQ(end, "demo: every step happened") << joined(client->lines) << fileText(dir.path() + "/client.log");

  // The window stays open for the player on the table screen: the dealer's video plays in its
  // area, and the bet areas below are drawn as the client drew them in its own snapshot.
  int w = 0, h = 0;
  const auto want = readPng(dir.path() + "/shots/07-video.png", w, h);
  ASSERT_EQ(w, 1136);
  ASSERT_EQ(h, 640);
  constexpr int BETS_FROM = 400, BETS_TO = 556;  // the two rows of bet areas
  std::vector<std::uint32_t> seen;
  long wrong = -1;
  double video = 0;
  for (int i = 0; i < 100; ++i) {
    int sw = 0, sh = 0;
    seen = x->screenshot(sw, sh);
    ASSERT_EQ(sw, w);
    ASSERT_EQ(sh, h);
    wrong = differing(seen, want, w, h, BETS_FROM, BETS_TO);
    video = litShare(seen, w, 14, 60, 557, 366);
    if (wrong < w * (BETS_TO - BETS_FROM) / 1000 && video > 0.2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_GT(video, 0.2) << "the video area of the window is black";
  EXPECT_LT(wrong, w * (BETS_TO - BETS_FROM) / 1000) << "the bet areas in the window are not the ones the client drew";
  // The felt of the bet areas is there at all (not a black or empty screen that matched).
  EXPECT_GT(litShare(seen, w, 20, BETS_FROM, 1116, BETS_TO), 0.5);
  EXPECT_TRUE(client->running()) << "the window closed by itself";
  // A GL driver that draws on the CPU is learnt of in a child process and never loaded into the
  // client's (once in, its tens of megabytes stay resident for good).
  if (fileText(dir.path() + "/client.log").find("presenting through the window surface (the GL driver is") != std::string::npos) {
    const std::string maps = fileText("/proc/" + std::to_string(client->pid()) + "/maps");
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(maps.find("_dri.so"), std::string::npos);
    EXPECT_EQ(maps.find("libLLVM"), std::string::npos);
  }
  const int status = client->stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n"
                                                             << fileText(dir.path() + "/client.log");
  // Every symbol the screens on the way make is in the art the program loads at its start.
  const std::string clientLog = fileText(dir.path() + "/client.log");
  EXPECT_EQ(clientLog.find("[error] art:"), std::string::npos) << clientLog;
}

}  // namespace
