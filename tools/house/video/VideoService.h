#pragma once
// The dealer video of every table: nginx with its rtmp module, started from a configuration that
// the service writes into its data folder, with one application per table ("video/" + the
// table's video name, since nginx-rtmp matches application names exactly), and one ffmpeg per
// table publishing a 640 x 360 H.264 test pattern with the table's name on it, and AAC sound (a
// beep each second in the table's own pitch), as stream "video0". nginx listens on several loopback ports, one per route, so a player has routes to
// choose between.
//
// Start-up does not block the loop: nginx is started at once, the publishers once it takes
// connections. Without nginx, its rtmp module or ffmpeg the service says so once in the log and
// stays off (the tables then show no video); a peer that dies is logged and not restarted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Value.h"
#include "tools/house/video/Process.h"

namespace house {

struct VideoTable {
  std::string gameType = "3001";
  std::string tableCode;  // "12"
  std::string label;      // burned into the picture
};

struct VideoOptions {
  static constexpr int DEFAULT_PORT = 19360;

  std::string host = "127.0.0.1";
  // One port per route; the first is "ip0", the table's default. 0 picks a free port.
  std::vector<int> ports = {DEFAULT_PORT, DEFAULT_PORT + 1, DEFAULT_PORT + 2};
  std::string dataDir;  // nginx.conf, logs and captions go here
  std::vector<VideoTable> tables;
  std::string nginxModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
  // Pictures a second, as a dealer's camera sends them (25 to 30): a client meets a real table's
  // rate here, pictures as often as its own frames.
  int frameRate = 30;
  std::int64_t startLimitMs = 10000;  // nginx must take connections by then
};

class VideoService {
 public:
  enum class State { Off, Starting, Publishing, Failed };

  VideoService(platform::core::Runtime& runtime, VideoOptions options);
  ~VideoService();
  VideoService(const VideoService&) = delete;
  VideoService& operator=(const VideoService&) = delete;

  // Checks the peers and starts nginx; false (with the reason logged once) when video is off.
  bool start();
  void stop();

  State state() const { return state_; }
  bool publishing() const { return state_ == State::Publishing; }
  const std::string& reason() const { return reason_; }  // why video is off
  // "host:port" of each route, "ip0" first.
  std::vector<std::string> addresses() const;
  // The route object of a table's video link: "ip0", "ip1", ... to addresses.
  platform::core::Value routes() const;
  const VideoOptions& options() const { return options_; }

  // The reasons video cannot run here, "" when it can.
  static std::string missingPeer(const std::string& nginxModule);

 private:
  void step();
  void fail(const std::string& why);
  bool writeConfig();
  void startPublishers();

  platform::core::Runtime& runtime_;
  VideoOptions options_;
  State state_ = State::Off;
  std::string reason_;
  Process nginx_;
  std::vector<std::unique_ptr<Process>> publishers_;
  platform::core::HookId poll_ = 0;
  std::uint64_t pumps_ = 0;
  std::int64_t startedAt_ = 0;
  bool deathLogged_ = false;
};

}  // namespace house
