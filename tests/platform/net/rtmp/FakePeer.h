#pragma once
// A scripted peer on loopback for the client's tests: accepts one connection and either runs
// the plain handshake and chunk layers (to record what the client sends and answer by hand)
// or stays raw (to send broken bytes, or nothing at all).

#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/net/rtmp/Commands.h"
#include "platform/net/rtmp/Endpoint.h"
#include "platform/net/rtmp/Socket.h"

namespace rtmptest {

using namespace platform::net::rtmp;

class FakePeer {
 public:
  enum class Mode { Rtmp, Raw };

  FakePeer(platform::core::Runtime& rt, Mode mode) : runtime_(rt), mode_(mode) {
    port_ = listener_.listen("127.0.0.1", 0).valueOr(0);
    pump_ = runtime_.addPump([this] { step(); });
  }
  ~FakePeer() { runtime_.removePump(pump_); }

  int port() const { return port_; }
  bool accepted() const { return socket_ != nullptr; }
  bool handshakeDone() const { return endpoint_ && endpoint_->handshakeDone(); }
  bool peerClosed() const { return peerClosed_; }
  const Bytes& rawReceived() const { return raw_; }
  std::vector<Command>& commands() { return commands_; }
  std::vector<Message>& messages() { return messages_; }
  std::vector<UserControlEvent>& userControl() { return userControl_; }

  const Command* find(const std::string& name) const {
    for (const auto& c : commands_) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }

  void send(const Message& m) {
    endpoint_->send(m);
    flush();
  }
  void sendCommand(const Command& c, int encoding = 0, std::uint32_t streamId = 0) {
    send(encodeCommand(c, encoding, streamId, streamId ? csid::StreamCommand : csid::Command));
  }
  void acceptConnect(int encoding = 0) {
    platform::core::Value info = platform::core::Value::object();
    info.set("level", "status");
    info.set("code", "NetConnection.Connect.Success");
    info.set("objectEncoding", static_cast<double>(encoding));
    sendCommand(Command{"_result", 1, platform::core::Value::object(), {info}});
  }
  // A barrier for checks that something did not happen: a ping the client must answer. Its
  // answer comes after everything the client sent before it and after the client took in all
  // the peer sent before the ping (one ordered byte stream each way). Returns whether it came.
  template <class Loop>
  bool pingRoundTrip(Loop& loop) {
    const std::uint32_t stamp = ++pings_;
    send(userControlMessage(UserControlEvent{usercontrol::PingRequest, stamp, 0}));
    return loop.pumpUntil([&] {
      for (const auto& e : userControl_)
        if (e.type == usercontrol::PingResponse && e.value == stamp) return true;
      return false;
    });
  }
  void sendRaw(const Bytes& b) {
    Bytes copy = b;
    socket_->write(copy);
    (void)socket_->flush();
  }
  void closeSocket() {
    if (socket_) socket_->close();
  }

 private:
  void flush() {
    if (endpoint_ && !endpoint_->output().empty()) socket_->write(endpoint_->output());
  }
  void step() {
    if (!socket_) {
      int fd = listener_.accept();
      if (fd < 0) return;
      socket_ = std::make_unique<TcpSocket>(fd);
      if (mode_ == Mode::Rtmp) {
        endpoint_ = std::make_unique<Endpoint>(Endpoint::Role::Server);
        endpoint_->onMessage = [this](Message&& m) {
          if (isCommand(m.type)) {
            auto c = decodeCommand(m);
            if (c) commands_.push_back(c.value());
          }
          messages_.push_back(std::move(m));
        };
        endpoint_->onUserControl = [this](const UserControlEvent& e) { userControl_.push_back(e); };
        endpoint_->onControl = [this](const Message& m) { messages_.push_back(m); };
        endpoint_->start();
      }
    }
    if (!socket_->isOpen()) return;
    Bytes in;
    auto r = socket_->poll(in);
    if (!in.empty()) {
      if (endpoint_) {
        (void)endpoint_->receive(in.data(), in.size());
        flush();
      } else {
        raw_.insert(raw_.end(), in.begin(), in.end());
      }
    }
    if (!r || socket_->eof()) {
      peerClosed_ = true;
      socket_->close();
    }
  }

  platform::core::Runtime& runtime_;
  Mode mode_;
  TcpListener listener_;
  int port_ = 0;
  platform::core::HookId pump_ = 0;
  std::unique_ptr<TcpSocket> socket_;
  std::unique_ptr<Endpoint> endpoint_;
  Bytes raw_;
  bool peerClosed_ = false;
  std::uint32_t pings_ = 0;
  std::vector<Command> commands_;
  std::vector<Message> messages_;
  std::vector<UserControlEvent> userControl_;
};

}  // namespace rtmptest
