// Against independent peers: nginx with the rtmp module fed by ffmpeg, and rtmpdump and ffmpeg
// as clients of our server core. A missing peer skips its test with the reason.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/net/rtmp/NetConnection.h"
#include "platform/net/rtmp/NetStream.h"
#include "platform/net/rtmp/RtmpServer.h"
#include "tests/platform/net/rtmp/Process.h"
#include "tests/support/Harness.h"
#include "tests/support/Peers.h"
#include "tests/support/TempDir.h"

using namespace platform::net::rtmp;
using platform::core::Value;
using namespace rtmptest;

namespace {

// The path is tested before use and then written into load_module, so a module installed elsewhere
// counts as a missing peer.
const char* kNginxModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

// libx264 first; otherwise the first H.264 encoder ffmpeg lists.
std::string h264Encoder(const testsupport::TempDir& dir) {
  // The spaces around the name matter: without them the search would also match libx264rgb.
  std::string list = runAndRead({"ffmpeg", "-hide_banner", "-encoders"}, dir.file("encoders.txt"));
  if (list.find(" libx264 ") != std::string::npos) return "libx264";
  std::istringstream lines(list);
  std::string line;
  while (std::getline(lines, line)) {
    // ffmpeg adds this note to encoders whose name differs from the codec's. A line such as
    // "V..... h264_vaapi H.264 (codec h264)" splits into the flags and then the name, h264_vaapi.
    // With no such line the result is empty and the caller skips its test.
    if (line.find("(codec h264)") == std::string::npos) continue;
    std::istringstream words(line);
    std::string flags, name;
    words >> flags >> name;
    if (!name.empty()) return name;
  }
  return "";
}

}  // namespace

TEST(RtmpInterop, PlaysALiveStreamFromNginxFedByFfmpeg) {
  if (!programExists("nginx")) VIP_PEER_MISSING("nginx is not installed");
  if (!fileExists(kNginxModule)) VIP_PEER_MISSING(std::string("the nginx rtmp module is not installed (") + kNginxModule + ")");
  if (!programExists("ffmpeg")) VIP_PEER_MISSING("ffmpeg is not installed");
  testsupport::TempDir dir;
  const std::string encoder = h264Encoder(dir);
  if (encoder.empty()) VIP_PEER_MISSING("ffmpeg has no H.264 encoder");

  const int port = freeLoopbackPort();
  {
    // The enclosing block closes the file, so its text is on disk before nginx reads it.
    std::ofstream conf(dir.file("nginx.conf"));
    // With daemon and master_process off, nginx stays one foreground process. That is the process
    // ChildProcess started, so exited() and stop() concern the server itself.
    conf << "load_module " << kNginxModule << ";\n"
         << "daemon off;\nmaster_process off;\n"
         << "pid " << dir.file("nginx.pid") << ";\n"
         << "error_log " << dir.file("error.log") << " info;\n"
         << "events { worker_connections 64; }\n"
         << "rtmp { server { listen 127.0.0.1:" << port << "; chunk_size 4096;\n"
         << "  application live { live on; } } }\n";
  }
  ChildProcess nginx;
  // -p places nginx's relative paths in the temporary directory, and -e names the error log before
  // the configuration is read, so early errors land there too.
  ASSERT_TRUE(nginx.start({"nginx", "-p", dir.path(), "-e", dir.file("error.log"), "-c", dir.file("nginx.conf")},
                          dir.file("nginx.out")));
  testsupport::ManualLoop loop;
  // The wait also ends when nginx exits, so a refused configuration fails at once, with both logs
  // in the message, and does not sit out the time limit.
  ASSERT_TRUE(loop.pumpUntil([&] { return acceptsConnections(port) || nginx.exited(); }, 10000) &&
              !nginx.exited())
      << "nginx did not start: " << readFile(dir.file("nginx.out")) << readFile(dir.file("error.log"));

  ChildProcess ffmpeg;
  // -re makes ffmpeg send at the video's own speed. The ten seconds of test picture therefore take
  // ten seconds to send, and the stream is still live while the client connects.
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                   "testsrc=size=320x240:rate=15", "-t", "10", "-c:v", encoder};
  // These presets belong to libx264; another encoder may refuse them.
  if (encoder == "libx264") {
    for (const char* a : {"-preset", "ultrafast", "-tune", "zerolatency"}) args.push_back(a);
  }
  for (const char* a : {"-pix_fmt", "yuv420p", "-f", "flv"}) args.push_back(a);
  args.push_back("rtmp://127.0.0.1:" + std::to_string(port) + "/live/test");
  ASSERT_TRUE(ffmpeg.start(args, dir.file("ffmpeg.out")));

  NetConnection nc(loop.runtime);
  // Declared after nc so that an early return from a failed ASSERT destroys the stream before the
  // connection it was built on.
  std::unique_ptr<NetStream> stream;
  std::vector<std::string> codes;
  int frames = 0;
  int width = 0;
  Value meta;
  nc.on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [&](NetStatusEvent& e) {
    codes.push_back(e.code());
    // Other connection codes are just recorded. The stream is created and played once the
    // connection reports success.
    if (e.code() != "NetConnection.Connect.Success") return;
    stream = std::make_unique<NetStream>(nc);
    stream->on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [&](NetStatusEvent& se) { codes.push_back(se.code()); });
    stream->client["onMetaData"] = [&](const std::vector<Value>& a) { meta = a.empty() ? Value() : a[0]; };
    stream->onVideoFrame = [&](int w, int, const std::uint8_t*, int) {
      ++frames;
      width = w;
    };
    stream->setBufferTime(0);
    stream->play("test");
  });
  nc.connect("rtmp://127.0.0.1:" + std::to_string(port) + "/live");
  // stream stays null until the connection succeeds, so it is tested before use. Waiting for a
  // frame and a filled buffer together makes the buffer check below hold at this moment.
  const bool played = loop.pumpUntil([&] { return frames >= 1 && stream && stream->bufferLength() > 0; }, 20000);
  // The codes are joined into one string because their order shows how far a failed run got.
  std::string trace;
  for (const auto& c : codes) trace += c + " ";
  ASSERT_TRUE(played) << "status: " << trace << "\nffmpeg: " << readFile(dir.file("ffmpeg.out"))
                      << "\nnginx: " << readFile(dir.file("error.log"));
  EXPECT_EQ(nc.objectEncoding(), 3) << "nginx takes our AMF3 commands";
  EXPECT_EQ(width, 320);
  EXPECT_EQ(stream->videoWidth(), 320);
  EXPECT_GT(stream->bytesLoaded(), 0);
  EXPECT_GT(stream->bufferLength(), 0);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "NetStream.Play.Start"), codes.end()) << trace;
  EXPECT_NE(std::find(codes.begin(), codes.end(), "NetStream.Buffer.Full"), codes.end()) << trace;
  EXPECT_EQ(meta.get("width").toNumber(), 320) << "onMetaData reached the stream's client";
  // Taken down from the user to the source: stream, connection, feeder, then server.
  stream.reset();
  nc.close();
  ffmpeg.stop();
  nginx.stop();
}

namespace {

// Runs a client program against our server core until it has played or given up.
struct ServerWatch {
  // Holds the steps a client has reached, in order of arrival; has() finds a step wherever it
  // stands in the list.
  std::vector<std::string> seen;
  std::string app;
  bool has(const std::string& m) const { return std::find(seen.begin(), seen.end(), m) != seen.end(); }
};

// The handlers keep a reference to w, so it must exist for as long as the server may call them.
// Returning true from onConnect accepts the client, and a null reply to other calls lets it go on
// towards play.
void attachWatch(RtmpServer& server, ServerWatch& w) {
  server.onConnect = [&w](ServerSession&, const std::string& app, const std::vector<Value>&) {
    w.seen.push_back("connect");
    w.app = app;
    return true;
  };
  server.onCreateStream = [&w](ServerSession&, std::uint32_t) { w.seen.push_back("createStream"); };
  server.onCall = [&w](ServerSession& s, const std::string& method, const std::vector<Value>&,
                       std::function<void(Value)> reply) {
    w.seen.push_back(method);
    if (method == "play") {
      // No such stream here: the client hears it and ends by itself.
      Value info = Value::object();
      info.set("level", "error");
      info.set("code", "NetStream.Play.StreamNotFound");
      info.set("description", "No such stream.");
      // The status is sent before close(), so that the client has a reason to stop and is not left
      // waiting for video.
      s.sendStreamCommand(1, "onStatus", {info});
      s.close();
    } else {
      reply(Value::null());
    }
  };
}

}  // namespace

TEST(RtmpInterop, OtherClientsConnectToOurServerAndAskToPlay) {
  // Each client plays rtmp://127.0.0.1:PORT/app/x; "@" in its arguments stands for that URL.
  const struct {
    const char* program;
    std::vector<std::string> argv;
  } clients[] = {
      {"rtmpdump", {"rtmpdump", "-r", "@", "--live", "-B", "1", "-m", "5", "-o", "/dev/null"}},
      {"ffmpeg", {"ffmpeg", "-hide_banner", "-loglevel", "info", "-rw_timeout", "5000000", "-i", "@", "-t", "1", "-f",
                  "null", "-"}},
  };
  // Both commands carry a time limit of five seconds: -m counts seconds for rtmpdump, and
  // -rw_timeout counts microseconds for ffmpeg. A client that gets no answer thus gives up before
  // the 15000 of the wait below.
  for (const auto& client : clients) {
    SCOPED_TRACE(client.program);
    if (!programExists(client.program)) VIP_PEER_MISSING(std::string(client.program) + " is not installed");
    testsupport::ManualLoop loop;
    RtmpServer server(loop.runtime);
    // Port 0 lets the system choose a free port, which is read back to build the URL.
    auto port = server.listen("127.0.0.1", 0);
    ASSERT_TRUE(port.ok());
    ServerWatch watch;
    attachWatch(server, watch);
    testsupport::TempDir dir;
    // A copy, because the table is const and the port is known only now.
    std::vector<std::string> argv = client.argv;
    for (auto& a : argv)
      if (a == "@") a = "rtmp://127.0.0.1:" + std::to_string(port.value()) + "/app/x";
    ChildProcess process;
    const std::string out = dir.file(std::string(client.program) + ".out");
    ASSERT_TRUE(process.start(argv, out));
    // play is the last step of the sequence, so connect and createStream must have been recorded
    // by the time it is seen.
    const bool done = loop.pumpUntil([&] { return watch.has("play"); }, 15000);
    ASSERT_TRUE(done) << readFile(out);
    EXPECT_TRUE(watch.has("connect"));
    EXPECT_TRUE(watch.has("createStream"));
    // The client splits the path /app/x itself: "app" travels in connect and "x" is the stream it
    // asks to play.
    EXPECT_EQ(watch.app, "app");
  }
}
