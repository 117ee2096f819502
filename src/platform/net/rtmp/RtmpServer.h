#pragma once
// The server side of RTMP on our own loop: accepts clients, runs the handshake and the chunk
// layers, answers connect and createStream, and hands every other command to onCall by name.
// Used by the local operator simulator and by the tests; it never blocks the loop.
//
// Sessions belong to the server. A session that closes (either side, or a protocol error) is
// reported once through onClose and destroyed after the frame, so a ServerSession& stays valid
// for the whole of any callback that received it. A reply function may outlive its session:
// it then does nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Runtime.h"
#include "platform/core/Value.h"
#include "platform/net/rtmp/Chunks.h"

namespace platform::net::rtmp {

class ServerSession;

struct ServerSettings {
  std::size_t maxMessageBytes = 16u << 20;   // a longer message closes the session
  std::int64_t handshakeTimeoutMs = 10000;   // a client that stalls mid-handshake is dropped
  std::uint32_t chunkSize = 4096;            // what we announce and send with
  std::uint32_t windowAckSize = 2500000;
};

class RtmpServer {
 public:
  explicit RtmpServer(core::Runtime& runtime);  // pumped on the runtime's loop, non-blocking
  RtmpServer(core::Runtime& runtime, ServerSettings settings);
  ~RtmpServer();
  RtmpServer(const RtmpServer&) = delete;
  RtmpServer& operator=(const RtmpServer&) = delete;

  core::Result<int> listen(const std::string& address, int port);  // port 0 picks one; returns the port

  // The application is the connect URL's path after the host ("Hall/service.app", "HallVip/",
  // "BacPlayerVip/g12"). connectArgs are the arguments after the command object. false rejects.
  std::function<bool(ServerSession&, const std::string& app, const std::vector<core::Value>& connectArgs)> onConnect;
  // Every command other than connect and createStream. reply sends "_result" with the value;
  // it may be called later, or never; it does nothing for a call without a transaction id.
  std::function<void(ServerSession&, const std::string& method, const std::vector<core::Value>& args,
                     std::function<void(core::Value result)> reply)> onCall;
  std::function<void(ServerSession&)> onClose;
  // Told after a createStream was answered with the new stream id.
  std::function<void(ServerSession&, std::uint32_t streamId)> onCreateStream;

  void close();  // stops listening and closes every session (onClose for each)

  int port() const;  // 0 when not listening
  std::size_t sessionCount() const;
  std::vector<ServerSession*> sessions() const;
  const ServerSettings& settings() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class ServerSession {
 public:
  ~ServerSession();
  ServerSession(const ServerSession&) = delete;
  ServerSession& operator=(const ServerSession&) = delete;

  const std::string& app() const;
  void call(const std::string& method, std::vector<core::Value> args);  // server -> client call of a client method
  void close();
  int objectEncoding() const;  // 0 or 3, as the client asked at connect

  std::uint64_t id() const;    // distinct per accepted connection of the server
  bool isOpen() const;
  bool isConnected() const;    // connect was accepted
  const core::Value& connectObject() const;  // the command object of connect (app, tcUrl, ...)
  // A data message or a command on a stream the client created, e.g. "onStatus" with an info
  // object, or "onMetaData". Dropped when the session is not connected.
  void sendStreamCommand(std::uint32_t streamId, const std::string& name, std::vector<core::Value> args);
  void sendStreamData(std::uint32_t streamId, const std::string& name, std::vector<core::Value> args);
  // Any message as it stands (audio and video tags of a stream, control messages).
  void send(const Message& m);

  struct Impl;
  explicit ServerSession(std::unique_ptr<Impl> impl);
  Impl& impl() { return *impl_; }

 private:
  friend class RtmpServer;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::net::rtmp
