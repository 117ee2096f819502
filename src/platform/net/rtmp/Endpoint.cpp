/*
 * Turns peer bytes into events and replies for either role. receive() feeds the handshake first
 * and passes what it leaves over to the chunk reader, then routes each finished message to
 * handleControl() or to the owner's callbacks. Replies and the owner's own messages pass through
 * send() into out_, where they wait for the owner to take them. Because a callback may destroy or
 * detach the endpoint, receive() checks for both after each step that can reach one.
 */
#include "platform/net/rtmp/Endpoint.h"

namespace platform::net::rtmp {

Endpoint::Endpoint(Role role, EndpointSettings settings, std::uint32_t handshakeTime, std::uint64_t seed)
    : role_(role),
      settings_(settings),
      clientHs_(handshakeTime, seed),
      serverHs_(handshakeTime, seed),
      reader_(settings.limits) {}

Endpoint::~Endpoint() = default;

void Endpoint::start() {
  if (role_ == Role::Client) out_ = clientHs_.start();
}

void Endpoint::announce() {
  if (role_ == Role::Server) {
    ourWindow_ = settings_.windowAckSize;
    send(windowAckSizeMessage(settings_.windowAckSize));
    send(setPeerBandwidthMessage(settings_.windowAckSize, 2));
  }
  if (settings_.chunkSize != kDefaultChunkSize) {
    // The default 4096 differs from 128, so this is normally sent. The writer changes afterwards,
    // since the peer still reads this message at the old size.
    send(setChunkSizeMessage(settings_.chunkSize));
    writer_.setChunkSize(settings_.chunkSize);
  }
}

core::Result<void> Endpoint::receive(const std::uint8_t* data, std::size_t size) {
  if (failed_) return core::makeError("rtmp", "connection already failed");
  if (detached_) return {};
  auto alive = lifetime_.ref(this);
  received_ += size;
  std::size_t used = 0;
  if (!handshakeDone_) {
    auto r = role_ == Role::Client ? clientHs_.feed(data, size, out_) : serverHs_.feed(data, size, out_);
    if (!r) {
      failed_ = true;
      return r.error();
    }
    used = r.value();
    if (role_ == Role::Client ? clientHs_.done() : serverHs_.done()) {
      // Must be set before announce(), because send() drops everything until then. Announcing
      // before the callback also puts the chunk size ahead of whatever the owner sends from it.
      handshakeDone_ = true;
      announce();
      if (onHandshakeDone) onHandshakeDone();
      if (!alive || detached_) return {};
    }
  }
  if (!handshakeDone_ || used == size) return {};

  std::vector<Message> messages;
  // An error here is held back until the messages completed before it have been delivered.
  auto fed = reader_.feed(data + used, size - used, messages);
  for (auto& m : messages) {
    switch (m.type) {
      case msgtype::SetChunkSize:
      case msgtype::Abort:
      case msgtype::Acknowledgement:
      case msgtype::WindowAckSize:
      case msgtype::SetPeerBandwidth:
      case msgtype::UserControl: {
        auto r = handleControl(m);
        if (!alive || detached_) return {};
        if (!r) {
          failed_ = true;
          return r.error();
        }
        if (onControl) onControl(m);
        if (!alive || detached_) return {};
        break;
      }
      default:
        if (onMessage) onMessage(std::move(m));
        if (!alive || detached_) return {};
        break;
    }
    if (failed_) return core::makeError("rtmp", "connection failed");
  }
  if (!fed) {
    failed_ = true;
    return fed.error();
  }
  // With a window of 2500000 the first acknowledgement goes out once received_ reaches 2500000.
  // One receive() sends at most one, even if it spans several windows, and the cast wraps the
  // total at 32 bits.
  if (peerWindow_ && received_ - lastAck_ >= peerWindow_) {
    lastAck_ = received_;
    send(acknowledgementMessage(static_cast<std::uint32_t>(received_)));
  }
  return {};
}

core::Result<void> Endpoint::handleControl(const Message& m) {
  switch (m.type) {
    case msgtype::SetChunkSize:
    case msgtype::Abort:
    case msgtype::Acknowledgement:
      return {};  // applied by the reader, or informational
    case msgtype::WindowAckSize: {
      auto v = readUint32Payload(m);
      if (!v) return v.error();
      peerWindow_ = v.value();
      return {};
    }
    case msgtype::SetPeerBandwidth: {
      auto v = readUint32Payload(m);
      if (!v) return v.error();
      // Answered only when the value changes, so a peer repeating the window we announced gets no
      // reply.
      if (v.value() != ourWindow_) {
        ourWindow_ = v.value();
        send(windowAckSizeMessage(ourWindow_));
      }
      return {};
    }
    case msgtype::UserControl: {
      auto e = parseUserControl(m);
      if (!e) return e.error();
      // Pings are answered here with the same value and do not reach onUserControl.
      if (e->type == usercontrol::PingRequest) {
        send(userControlMessage(UserControlEvent{usercontrol::PingResponse, e->value, 0}));
      } else if (onUserControl) {
        onUserControl(e.value());
      }
      return {};
    }
    default:
      return {};
  }
}

void Endpoint::send(const Message& m) {
  if (!handshakeDone_ || failed_) return;
  writer_.write(m, out_);
}

}  // namespace platform::net::rtmp
