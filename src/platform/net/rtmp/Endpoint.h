#pragma once
// One side of an RTMP connection without a socket: the handshake, the chunk layers and the
// protocol control messages (chunk size, acknowledgements, window and bandwidth, pings).
// Bytes from the peer go in through receive(); bytes for the peer collect in output().
// Everything else (commands, data, audio, video, stream events) is handed to the owner.
//
// The owner's callbacks may destroy the endpoint: receive() notices and stops touching it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/WeakRef.h"
#include "platform/net/rtmp/Chunks.h"
#include "platform/net/rtmp/Handshake.h"

namespace platform::net::rtmp {

struct EndpointSettings {
  ChunkLimits limits;
  std::uint32_t chunkSize = 4096;        // announced right after the handshake
  std::uint32_t windowAckSize = 2500000;  // announced by a server; a client answers the peer's bandwidth
};

class Endpoint {
 public:
  enum class Role { Client, Server };

  Endpoint(Role role, EndpointSettings settings = {}, std::uint32_t handshakeTime = 0, std::uint64_t seed = 0x5eed);
  ~Endpoint();
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  std::function<void()> onHandshakeDone;
  std::function<void(Message&&)> onMessage;                  // commands, data, audio, video, ...
  std::function<void(const UserControlEvent&)> onUserControl;  // stream begin, EOF, dry, recorded
  std::function<void(const Message&)> onControl;  // sees every protocol control message, after it was applied

  // A client queues C0 and C1; a server waits for the client.
  void start();
  // Feeds peer bytes. An error means the connection must be closed; the endpoint is then failed.
  core::Result<void> receive(const std::uint8_t* data, std::size_t size);

  // Chunks a message into the output. Dropped before the handshake is done or after a failure.
  void send(const Message& m);
  void sendUserControl(const UserControlEvent& e) { send(userControlMessage(e)); }

  // Stops handing anything to the owner, also for the rest of a receive() in progress.
  void detach() { detached_ = true; }

  Bytes& output() { return out_; }
  bool handshakeDone() const { return handshakeDone_; }
  bool failed() const { return failed_; }
  Role role() const { return role_; }
  const ChunkReader& reader() const { return reader_; }
  std::uint32_t peerWindowAckSize() const { return peerWindow_; }

 private:
  core::Result<void> handleControl(const Message& m);
  void announce();

  Role role_;
  EndpointSettings settings_;
  ClientHandshake clientHs_;
  ServerHandshake serverHs_;
  ChunkReader reader_;
  ChunkWriter writer_;
  Bytes out_;
  bool handshakeDone_ = false;
  bool failed_ = false;
  bool detached_ = false;
  std::uint64_t received_ = 0;      // every byte from the peer, the handshake included
  std::uint64_t lastAck_ = 0;
  std::uint32_t peerWindow_ = 0;    // the peer's window: 0 until it sends one, no acks until then
  std::uint32_t ourWindow_ = 0;     // the window we last announced
  core::Lifetime lifetime_;  // a handler may destroy the endpoint while it reads
};

}  // namespace platform::net::rtmp
