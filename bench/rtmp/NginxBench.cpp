// A media server of another make (nginx with its RTMP module) on loopback: the time from connect
// to the start of a play (connect, createStream, play answered). Such a server sends its window
// size alone and holds the rest of each answer until that part is acknowledged, so a client that
// acknowledges late waits out the kernel's delayed-ACK pause at every step. Skipped with the
// reason when nginx or its module is missing.
//
// Figures (RelWithDebInfo, loopback, nginx 1.22 with its Debian RTMP module): about 0.24 ms a
// connect-to-play with the client's prompt acknowledgement, about 45 ms without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/core/Runtime.h"
#include "platform/net/rtmp/NetConnection.h"
#include "platform/net/rtmp/NetStatus.h"
#include "platform/net/rtmp/NetStream.h"
#include "tests/platform/net/rtmp/Process.h"

using namespace platform;
using namespace platform::net::rtmp;

namespace {

const char* kNginxModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

// One nginx for the whole program, in a folder of its own.
struct Nginx {
  std::string why;  // empty when it runs
  std::string dir;
  int port = 0;
  rtmptest::ChildProcess process;

  Nginx() {
    if (!rtmptest::programExists("nginx")) {
      why = "nginx is not installed";
      return;
    }
    if (!rtmptest::fileExists(kNginxModule)) {
      why = std::string("the nginx rtmp module is not installed (") + kNginxModule + ")";
      return;
    }
    char tmpl[] = "/tmp/vip-nginx-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
      why = "no temporary folder";
      return;
    }
    dir = tmpl;
    port = rtmptest::freeLoopbackPort();
    {
      std::ofstream conf(dir + "/nginx.conf");
      conf << "load_module " << kNginxModule << ";\n"
           << "daemon off;\nmaster_process off;\n"
           << "pid " << dir << "/nginx.pid;\n"
           << "error_log " << dir << "/error.log warn;\n"
           << "events { worker_connections 64; }\n"
           << "rtmp { server { listen 127.0.0.1:" << port << "; chunk_size 4096;\n"
           << "  application live { live on; } } }\n";
    }
    if (!process.start({"nginx", "-p", dir, "-e", dir + "/error.log", "-c", dir + "/nginx.conf"}, dir + "/nginx.out")) {
      why = "nginx did not start";
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!rtmptest::acceptsConnections(port)) {
      if (process.exited() || std::chrono::steady_clock::now() > deadline) {
        why = "nginx did not start: " + rtmptest::readFile(dir + "/error.log");
        return;
      }
      ::usleep(2000);
    }
  }
  ~Nginx() {
    process.stop();
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }
};

Nginx& nginx() {
  static Nginx n;
  return n;
}

void BM_NginxConnectCreateStreamPlay(benchmark::State& state) {
  Nginx& server = nginx();
  if (!server.why.empty()) {
    state.SkipWithError(server.why.c_str());
    return;
  }
  core::Runtime runtime(std::make_shared<core::RealClock>(), 30);
  for (auto _ : state) {
    NetConnection nc(runtime);
    std::unique_ptr<NetStream> stream;
    bool started = false, failed = false;
    auto sub = nc.subscribe(NetStatusEvent::NET_STATUS, [&](core::Event& e) {
      const std::string code = static_cast<NetStatusEvent&>(e).code();
      if (code != "NetConnection.Connect.Success") {
        failed = true;
        return;
      }
      stream = std::make_unique<NetStream>(nc);
      stream->on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [&](NetStatusEvent& se) {
        if (se.code() == "NetStream.Play.Start") started = true;
      });
      stream->play("bench");
    });
    nc.connect("rtmp://127.0.0.1:" + std::to_string(server.port) + "/live");
    // The I/O pumps alone, as fast as they go: the figure is the protocol's, not the frame rate's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!started && !failed && std::chrono::steady_clock::now() < deadline) runtime.pumpIo();
    if (!started) {
      state.SkipWithError("nginx did not start the play");
      break;
    }
    stream.reset();
    nc.close();
  }
}
BENCHMARK(BM_NginxConnectCreateStreamPlay)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
