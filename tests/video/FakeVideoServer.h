#pragma once
// A video server in memory for the stream views' tests: our own RTMP server core on loopback
// that accepts any application, answers play with "NetStream.Play.Start" and a recorded clip
// (by default the H.264 pattern of 160 x 120, 2 s, without sound), and records what each
// client asked for.

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/net/rtmp/RtmpServer.h"
#include "tests/platform/net/rtmp/Flv.h"

namespace videotest {

class FakeVideoServer {
 public:
  struct Request {
    std::string app;
    std::string method;
    std::string arg;  // the stream name of a play
  };

  explicit FakeVideoServer(platform::core::Runtime& rt, const char* clip = rtmptest::kTestVideo) : server_(rt) {
    using platform::core::Value;
    tags_ = rtmptest::readFlv(clip);
    port_ = server_.listen("127.0.0.1", 0).valueOr(0);
    server_.onConnect = [this](platform::net::rtmp::ServerSession&, const std::string& app, const std::vector<Value>&) {
      requests.push_back({app, "connect", ""});
      return true;
    };
    server_.onCreateStream = [this](platform::net::rtmp::ServerSession&, std::uint32_t id) { streamId_ = id; };
    server_.onCall = [this](platform::net::rtmp::ServerSession& s, const std::string& method, const std::vector<Value>& args,
                            std::function<void(Value)> reply) {
      requests.push_back({s.app(), method, args.empty() ? "" : args[0].toText()});
      if (method == "play") play(s);
      reply(Value::null());
    };
  }

  // "127.0.0.1:port", as a route object holds a video server.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::size_t count(const std::string& method) const {
    std::size_t n = 0;
    for (const auto& r : requests) n += r.method == method;
    return n;
  }
  const Request* last(const std::string& method) const {
    const Request* found = nullptr;
    for (const auto& r : requests) {
      if (r.method == method) found = &r;
    }
    return found;
  }
  std::size_t sessions() const { return server_.sessionCount(); }

  std::vector<Request> requests;

 private:
  void play(platform::net::rtmp::ServerSession& s) {
    using platform::core::Value;
    Value info = Value::object();
    info.set("level", "status");
    info.set("code", "NetStream.Play.Start");
    s.sendStreamCommand(streamId_, "onStatus", {info});
    for (const auto& t : tags_) {
      if (t.type != 9 && t.type != 8) continue;
      platform::net::rtmp::Message m;
      m.chunkStream = t.type == 9 ? platform::net::rtmp::csid::Video : platform::net::rtmp::csid::Audio;
      m.type = t.type == 9 ? platform::net::rtmp::msgtype::Video : platform::net::rtmp::msgtype::Audio;
      m.streamId = streamId_;
      m.timestamp = t.timestamp;
      m.payload = t.body;
      s.send(m);
    }
  }

  platform::net::rtmp::RtmpServer server_;
  std::vector<rtmptest::FlvTag> tags_;
  std::uint32_t streamId_ = 1;
  int port_ = 0;
};

}  // namespace videotest
