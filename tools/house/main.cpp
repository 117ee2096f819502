// house: the operator's servers on this machine, for the app's main job and for trying it by hand.
//   house [--http PORT] [--rtmp PORT] [--seed N] [--data DIR] [--web DIR] [--host 127.0.0.1]
//         [--video 0|1] [--video-port PORT]   (dealer video from nginx and ffmpeg, on by default)
// Prints the app's --connect-to mappings, then "house: ready"; stops on SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <iostream>

#include "platform/core/Log.h"
#include "platform/core/Pacer.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "tools/house/House.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  using platform::core::Settings;
  Settings& settings = Settings::instance();
  const auto extra = settings.parseArgs(argc, argv);
  if (!extra.empty() || settings.flag("help")) {
    std::cerr << "usage: house [--http PORT] [--rtmp PORT] [--seed N] [--data DIR] [--web DIR] [--host 127.0.0.1] [--video 0|1] [--video-port PORT] [--squeeze-seconds N] [--ledger FILE]\n";
    return settings.flag("help") ? 0 : 2;
  }

  house::HouseOptions options;
  options.host = settings.get("host", options.host);
  options.httpPort = static_cast<int>(settings.getInt("http", options.httpPort));
  options.rtmpPort = static_cast<int>(settings.getInt("rtmp", options.rtmpPort));
  options.seed = static_cast<std::uint64_t>(settings.getInt("seed", static_cast<long long>(options.seed)));
  options.dataDir = settings.get("data", options.dataDir);
  options.webRoot = settings.get("web", options.webRoot);
  options.video = settings.getInt("video", 1) != 0;
  options.videoPort = static_cast<int>(settings.getInt("video-port", options.videoPort));
  options.ledger = settings.get("ledger", "");

  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  platform::core::Runtime runtime;
  house::House house(runtime, options);
  // The biggest stake on banker or player squeezes that side for this long (0: nobody squeezes).
  const long long squeeze = settings.getInt("squeeze-seconds", 0);
  if (squeeze < 0 || squeeze > 60) {
    std::cerr << "house: squeeze-seconds must be 0 to 60\n";
    return 2;
  }
  house.tableDefaults().squeezeSeconds = static_cast<int>(squeeze);
  auto started = house.start();
  if (!started) {
    std::cerr << "house: " << started.error().describe() << "\n";
    return 1;
  }
  std::cout << "house: web on " << options.host << ":" << house.httpPort() << ", media on " << options.host << ":"
            << house.rtmpPort() << ", seed " << options.seed << "\n";
  for (const std::string& m : house.connectTo()) std::cout << "--connect-to " << m << "\n";
  std::cout << "house: ready" << std::endl;

  // A signal ends the sleep (poll returns early), so a stop is seen within a frame.
  platform::core::Pacer pacer(runtime);
  while (!stopRequested) {
    runtime.tick();
    pacer.waitForWork();
  }
  house.stop();
  std::cout << "house: stopped" << std::endl;
  return 0;
}
