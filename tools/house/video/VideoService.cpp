/*
 * Runs the dealer video as a small state machine on the caller's loop. start() checks the peers,
 * fills in ports, writes the nginx configuration and captions, starts nginx and adds a pump. The
 * pump calls step(), which probes the ports until they all take connections, then has
 * startPublishers() launch one ffmpeg per table, and afterwards watches for a process that ends.
 * fail() and stop() both undo this: the pump goes first, then the publishers, then nginx. The
 * table's video name ties the parts together, as nginx application, caption file, log file and
 * publishing URL.
 */
#include "tools/house/video/VideoService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/BacCodes.h"
#include "platform/core/Log.h"

namespace house {

namespace log = platform::core::log;
using platform::core::Value;

namespace {

// The address is zeroed, so bind() asks for port 0 and the kernel assigns an unused one, which
// getsockname() reads back in network byte order. 0 means that no port was found.
int freeLoopbackPort(const std::string& host) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  close(fd);
  return port;
}

// A bare TCP connect, closed at once: it shows that something listens, not that it speaks RTMP.
// The call blocks, but on loopback a closed port refuses straight away, so step() can use it on
// the loop.
bool acceptsConnections(const std::string& host, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// Table codes and game types are ours, but they name folders, files and URLs: digits and
// letters only.
bool plainWord(const std::string& s) {
  // "3001" passes; "", "a/b" and "12;" do not. The ranges are spelled out so that the locale has
  // no say in what counts as a letter.
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

}  // namespace

VideoService::VideoService(platform::core::Runtime& runtime, VideoOptions options)
    : runtime_(runtime), options_(std::move(options)) {}

VideoService::~VideoService() { stop(); }

// Names the first peer found missing, not all of them. The module is only tested for being
// readable, since nginx itself loads it.
std::string VideoService::missingPeer(const std::string& nginxModule) {
  if (!programOnPath("nginx")) return "nginx is not installed";
  if (access(nginxModule.c_str(), R_OK) != 0) return "the nginx rtmp module is not installed (" + nginxModule + ")";
  if (!programOnPath("ffmpeg")) return "ffmpeg is not installed";
  return "";
}

void VideoService::fail(const std::string& why) {
  reason_ = why;
  state_ = State::Failed;
  log::warn("house video: " + why + "; the tables show no video");
  // The pump goes before the processes do, so that step() is not called again for a service that
  // has failed. Clearing publishers_ destroys the Process objects, and their destructors stop the
  // ffmpegs.
  if (poll_) runtime_.removePump(poll_);
  poll_ = 0;
  publishers_.clear();
  nginx_.stop();
}

bool VideoService::start() {
  // A second call while running changes nothing. From Off or Failed the whole start-up runs again.
  if (state_ == State::Starting || state_ == State::Publishing) return true;
  if (const std::string missing = missingPeer(options_.nginxModule); !missing.empty()) {
    fail(missing);
    return false;
  }
  // Done before anything is written: these words go into file paths, nginx directives and an
  // ffmpeg filter, where a slash, space or semicolon would change the meaning.
  for (const auto& t : options_.tables) {
    if (!plainWord(t.gameType) || !plainWord(t.tableCode)) {
      fail("a table's game type and code must be letters and digits (" + t.gameType + "/" + t.tableCode + ")");
      return false;
    }
  }
  // The chosen port replaces the 0 in options_, so the configuration, the probes, the publishers
  // and addresses() all use the same number.
  for (int& port : options_.ports) {
    if (port == 0) port = freeLoopbackPort(options_.host);
  }
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  if (ec || !writeConfig()) {
    fail("cannot write the nginx configuration into " + options_.dataDir);
    return false;
  }
  const std::string dir = options_.dataDir;
  // "-e" sends messages from before the configuration is read into the data folder too, instead of
  // nginx's built-in log path.
  if (!nginx_.start({"nginx", "-p", dir, "-e", dir + "/error.log", "-c", dir + "/nginx.conf"}, dir + "/nginx.out")) {
    fail("nginx did not start");
    return false;
  }
  state_ = State::Starting;
  reason_.clear();
  deathLogged_ = false;
  startedAt_ = runtime_.now();
  // Checked every few frames on the loop's own pump, so a loop on a manual clock starts it too.
  poll_ = runtime_.addPump([this] {
    // Five pumps make one step, because each step may open sockets or poll several processes.
    if (++pumps_ % 5 == 0) step();
  });
  log::info("house video: nginx starting on " + options_.host + ", ports " + std::to_string(options_.ports.front()) +
            "..." + std::to_string(options_.ports.back()));
  return true;
}

bool VideoService::writeConfig() {
  const std::string dir = options_.dataDir;
  std::ofstream conf(dir + "/nginx.conf", std::ios::trunc);
  // "daemon off" and "master_process off" keep nginx in the one process that was forked. Otherwise
  // it would move to the background, and exited() and stop() would act on a pid that no longer
  // serves.
  conf << "# Written by the house at every start; edits are lost.\n"
       << "load_module " << options_.nginxModule << ";\n"
       << "daemon off;\nmaster_process off;\n"
       << "pid " << dir << "/nginx.pid;\n"
       << "error_log " << dir << "/error.log warn;\n"
       << "events { worker_connections 256; }\n"
       << "rtmp {\n  server {\n";
  for (int port : options_.ports) conf << "    listen " << options_.host << ":" << port << ";\n";
  // wait_key: a player that joins starts on a key frame, so its first picture comes at once.
  conf << "    chunk_size 4096;\n";
  for (const auto& t : options_.tables) {
    conf << "    application video/" << game::videoNameOf(t.gameType, t.tableCode) << " { live on; wait_key on; }\n";
  }
  conf << "  }\n}\n";
  // Closed before the result is read, so that a failed flush, such as on a full disk, also makes
  // writeConfig() return false.
  conf.close();
  for (const auto& t : options_.tables) {
    // The caption goes through a file: a name never becomes filter syntax.
    std::ofstream caption(dir + "/" + game::videoNameOf(t.gameType, t.tableCode) + ".txt", std::ios::trunc);
    caption << (t.label.empty() ? "Table " + t.tableCode : t.label);
  }
  return static_cast<bool>(conf);
}

void VideoService::step() {
  if (state_ == State::Starting) {
    // Looked at before the ports, so an nginx that rejects its configuration fails at the next
    // step and not after the full start limit.
    if (nginx_.exited()) {
      fail("nginx ended at start (see " + options_.dataDir + "/error.log)");
      return;
    }
    bool all = true;
    // Once one port refuses, the && skips the remaining probes of this step; the next step begins
    // again with the first port.
    for (int port : options_.ports) all = all && acceptsConnections(options_.host, port);
    if (all) {
      startPublishers();
      return;
    }
    if (runtime_.now() - startedAt_ > options_.startLimitMs) fail("nginx did not take connections in time");
    return;
  }
  if (state_ == State::Publishing && !deathLogged_) {
    if (nginx_.exited()) {
      deathLogged_ = true;
      log::warn("house video: nginx has ended; the tables show no video");
      return;
    }
    // The first death found sets deathLogged_, which ends the checks until the next start(), so
    // the log gets one line and not one per step.
    for (const auto& p : publishers_) {
      if (p->exited()) {
        deathLogged_ = true;
        log::warn("house video: a table's publisher has ended (logs in " + options_.dataDir + ")");
        return;
      }
    }
  }
}

void VideoService::startPublishers() {
  const std::string dir = options_.dataDir;
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const std::string fps = std::to_string(options_.frameRate);
  // A key frame every half second: a player joins on the next one (wait_key), so the first
  // picture comes within half a second of the stream's start.
  const std::string keyInterval = std::to_string(std::max(1, options_.frameRate / 2));
  // The tables get 440, 550, 660 Hz and so on, in the order of options_.tables. The beep sounds
  // while the fraction of the second is under 0.2: on at t = 3.1, silent at t = 3.5.
  int pitch = 440;
  for (const auto& t : options_.tables) {
    const std::string name = game::videoNameOf(t.gameType, t.tableCode);
    // The dealer's sound: a beep at the start of every second, in the table's own pitch, so a
    // player hears which table plays and whether sound and the picture's clock keep in step.
    const std::string beep = "aevalsrc=exprs=0.25*sin(2*PI*" + std::to_string(pitch) +
                             "*t)*lt(mod(t\\,1)\\,0.2):sample_rate=44100:channel_layout=stereo";
    pitch += 110;
    std::string filter = "drawtext=textfile=" + dir + "/" + name + ".txt:fontcolor=white:fontsize=40:box=1:boxcolor=black@0.6:x=(w-tw)/2:y=40";
    // Options belong to the drawtext they follow, so the font is added once here for the caption
    // and again after the clock. If it cannot be read, drawtext is left to find a font itself.
    if (access(font.c_str(), R_OK) == 0) filter += ":fontfile=" + font;
    // The wall clock, for reading the delay from publish to picture by eye.
    filter += ",drawtext=text='%{localtime\\:%H.%M.%S}':fontcolor=yellow:fontsize=24:x=w-tw-20:y=h-40";
    if (access(font.c_str(), R_OK) == 0) filter += ":fontfile=" + font;
    auto p = std::make_unique<Process>();
    // Both inputs carry "-re", which paces them in real time. Publishing goes to the first port
    // only: all ports belong to one nginx server block, so the other routes offer the same stream.
    const bool ok = p->start({"ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                              "testsrc=size=640x360:rate=" + fps, "-re", "-f", "lavfi", "-i", beep, "-map", "0:v",
                              "-map", "1:a", "-vf", filter, "-c:v", "libx264", "-preset", "ultrafast", "-tune",
                              "zerolatency", "-threads", "1", "-g", keyInterval, "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k",
                              "-f", "flv",
                              "-rtmp_app", "video/" + name, "-rtmp_playpath", "video0",
                              "rtmp://" + options_.host + ":" + std::to_string(options_.ports.front()) + "/video/" + name},
                             dir + "/ffmpeg-" + name + ".log");
    // A true result only means that the fork worked; an ffmpeg that ends later is noticed by
    // step(). On false, fail() also stops the publishers already started.
    if (!ok) {
      fail("ffmpeg did not start");
      return;
    }
    publishers_.push_back(std::move(p));
  }
  state_ = State::Publishing;
  log::info("house video: " + std::to_string(publishers_.size()) + " tables publishing");
}

void VideoService::stop() {
  if (poll_) runtime_.removePump(poll_);
  poll_ = 0;
  publishers_.clear();
  nginx_.stop();
  // Failed is kept, so that state() and reason() still tell why there was no video.
  if (state_ != State::Failed) state_ = State::Off;
}

std::vector<std::string> VideoService::addresses() const {
  std::vector<std::string> out;
  for (int port : options_.ports) out.push_back(options_.host + ":" + std::to_string(port));
  return out;
}

Value VideoService::routes() const {
  Value r = Value::object();
  const auto list = addresses();
  for (std::size_t i = 0; i < list.size(); ++i) r.set("ip" + std::to_string(i), list[i]);
  return r;
}

}  // namespace house
