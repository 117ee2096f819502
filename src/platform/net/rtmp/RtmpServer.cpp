/*
 * Runs the server from a pump and an I/O watch on the runtime's loop. Each step drops sessions
 * that closed earlier, accepts waiting clients and services the others: bytes from the socket go
 * into the session's endpoint, which hands messages to handle, and answers travel through the
 * endpoint's output back to the socket. The handlers set on the server run deep inside that path
 * and may close a session or destroy the server, so step and close work on shared copies of the
 * session list and test a weak reference before touching members again.
 */
#include "platform/net/rtmp/RtmpServer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/WeakRef.h"
#include "platform/net/rtmp/Commands.h"
#include "platform/net/rtmp/Endpoint.h"
#include "platform/net/rtmp/Socket.h"

namespace platform::net::rtmp {

using core::Value;

struct RtmpServer::Impl {
  RtmpServer* owner;
  core::Runtime& runtime;
  ServerSettings settings;
  TcpListener listener;
  core::HookId pump = 0;
  core::HookId ioWatch = 0;
  // A closed session stays here, with open false, until the next step erases it, so code that
  // reads this list has to test open.
  std::vector<std::shared_ptr<ServerSession>> sessions;
  std::uint64_t nextId = 1;
  core::Lifetime lifetime;  // sessions and callbacks check it: a callback may destroy the server

  Impl(RtmpServer* o, core::Runtime& rt, ServerSettings s) : owner(o), runtime(rt), settings(s) {}
  void step();
  void accept();
  void service(const std::shared_ptr<ServerSession>& s);
};

struct ServerSession::Impl {
  core::WeakRef<RtmpServer::Impl> server;  // null once the server has gone
  // Weak, since a shared pointer to itself would keep the session alive for good; reply functions
  // take a copy.
  std::weak_ptr<ServerSession> self;
  std::uint64_t id = 0;
  TcpSocket socket;
  Endpoint endpoint;
  std::string app;
  Value connectObject;
  int objectEncoding = 0;
  bool open = true;
  // Narrower than open: set when connect is accepted and cleared as soon as a close is asked for,
  // while open lasts until the queued bytes have gone out.
  bool connected = false;
  bool closeAfterFlush = false;
  std::int64_t closeAskedAt = 0;
  std::int64_t acceptedAt = 0;
  std::uint32_t nextStreamId = 1;

  Impl(int fd, const ServerSettings& settings, std::uint32_t time, std::uint64_t seed)
      : socket(fd),
        endpoint(Endpoint::Role::Server,
                 EndpointSettings{ChunkLimits{settings.maxMessageBytes, 16u << 20}, settings.chunkSize,
                                  settings.windowAckSize},
                 time, seed) {}

  // The socket's write empties the endpoint's output, so no byte is queued twice.
  void flush() {
    if (!endpoint.output().empty()) socket.write(endpoint.output());
  }
  // Tests open rather than connected, so a rejection or a late reply still goes out while the
  // session drains. An encoding of -1 stands for the one settled at connect.
  void sendCommand(const Command& c, std::uint32_t streamId = 0, std::uint32_t chunkStream = csid::Command,
                   int encoding = -1) {
    if (!open) return;
    endpoint.send(encodeCommand(c, encoding < 0 ? objectEncoding : encoding, streamId, chunkStream));
    flush();
  }
  void handle(ServerSession& session, Message&& m);
  void handleConnect(ServerSession& session, Command& c);
  void finish(ServerSession& session, const std::string& why);
};

namespace {

Value statusInfo(const char* level, const char* code, const char* description) {
  Value info = Value::object();
  info.set("level", level);
  info.set("code", code);
  info.set("description", description);
  return info;
}

}  // namespace

// Both flags fall before onClose runs, so a handler that leads back here returns at the first line
// and the close is reported once. onClose comes last because it may destroy the server; the
// session survives it through the caller's shared pointer.
void ServerSession::Impl::finish(ServerSession& session, const std::string& why) {
  if (!open) return;
  open = false;
  connected = false;
  socket.close();
  core::log::debug("rtmp server: session " + std::to_string(id) + " closed: " + why);
  if (!server) return;
  if (server->owner->onClose) server->owner->onClose(session);
}

void ServerSession::Impl::handleConnect(ServerSession& session, Command& c) {
  if (connected) {
    core::log::warn("rtmp server: a second connect on one session is ignored");
    return;
  }
  connectObject = c.commandObject;
  app = connectObject.get("app").toText();
  // An app that is not text counts as empty instead of reaching onConnect in converted form.
  if (!connectObject.get("app").isText()) app.clear();
  // Only 3 is taken over; a client that asks for 1, say, is served with 0.
  objectEncoding = connectObject.get("objectEncoding").toNumber() == 3 ? 3 : 0;
  // Without an onConnect handler the client is accepted.
  bool accept = true;
  auto alive = server;
  if (server->owner->onConnect) accept = server->owner->onConnect(session, app, c.args);
  // The handler may have destroyed the server or ended the session, and then there is nobody to
  // answer.
  if (!alive || !open) return;
  if (accept) {
    connected = true;
    Value props = Value::object();
    props.set("capabilities", 31.0);
    props.set("mode", 1.0);
    Value info = statusInfo("status", "NetConnection.Connect.Success", "Connection succeeded.");
    info.set("objectEncoding", static_cast<double>(objectEncoding));
    // The client learns the encoding from this very reply, so it always goes out in AMF0.
    sendCommand(Command{"_result", c.transactionId, props, {info}}, 0, csid::Command, 0);
  } else {
    Value info = statusInfo("error", "NetConnection.Connect.Rejected", "Connection rejected.");
    sendCommand(Command{"_error", c.transactionId, Value::null(), {info}}, 0, csid::Command, 0);
    // Closing the socket here could lose the rejection, so service ends the session once the reply
    // has left the queue.
    closeAfterFlush = true;
    closeAskedAt = server->runtime.now();
  }
}

void ServerSession::Impl::handle(ServerSession& session, Message&& m) {
  if (!isCommand(m.type)) return;  // we take no published media or data
  auto decoded = decodeCommand(m);
  if (!decoded) {
    core::log::warn("rtmp server: undecodable command: " + decoded.error().describe());
    return;
  }
  Command& c = decoded.value();
  if (c.name == "connect" && m.streamId == 0) {
    handleConnect(session, c);
    return;
  }
  if (!connected) {
    core::log::warn("rtmp server: \"" + c.name + "\" before connect is ignored");
    return;
  }
  // Our own calls go out with transaction id 0, so no answer is awaited and these are dropped
  // before they could reach onCall.
  if (c.name == "_result" || c.name == "_error") return;
  if (c.name == "createStream") {
    // Ids count up from 1 within each session, so its second createStream gets 2; stream 0 carries
    // the connection's own commands.
    std::uint32_t streamId = nextStreamId++;
    sendCommand(Command{"_result", c.transactionId, Value::null(), {Value(static_cast<double>(streamId))}});
    if (!open || !server) return;
    // Called after the reply is queued, so the client learns the id before anything the handler
    // sends on that stream.
    if (server->owner->onCreateStream) server->owner->onCreateStream(session, streamId);
    return;
  }
  const double tid = c.transactionId;
  if (!server->owner->onCall) {
    if (tid != 0) {
      sendCommand(Command{"_error", tid, Value::null(),
                          {statusInfo("error", "NetConnection.Call.Failed", "Method not found.")}});
    }
    return;
  }
  // The reply function may be kept for long, so it holds the session weakly. It tests open and not
  // connected: a reply given after close() but before the queue has drained is still sent.
  std::weak_ptr<ServerSession> weak = self;
  auto reply = [weak, tid](Value result) {
    auto s = weak.lock();
    if (!s || tid == 0 || !s->impl().open) return;
    s->impl().sendCommand(Command{"_result", tid, Value::null(), {std::move(result)}});
  };
  // Nothing may be touched after this call, as the handler can destroy the server.
  server->owner->onCall(session, c.name, c.args, std::move(reply));
}

void RtmpServer::Impl::accept() {
  for (;;) {
    int fd = listener.accept();
    if (fd < 0) return;
    // The seed uses nextId before it is raised below, so it differs between sessions: 32068 for
    // the first, 39987 for the second.
    auto impl = std::make_unique<ServerSession::Impl>(fd, settings, static_cast<std::uint32_t>(runtime.now()),
                                                      0x5e55 + nextId * 7919);
    impl->server = lifetime.ref(this);
    impl->id = nextId++;
    impl->acceptedAt = runtime.now();
    auto session = std::make_shared<ServerSession>(std::move(impl));
    session->impl().self = session;
    ServerSession::Impl* si = &session->impl();
    ServerSession* sp = session.get();
    // Raw pointers suffice because the endpoint lives inside the session it points to; a shared
    // pointer here would form a cycle and the session would never be freed. It is set before start
    // so that no message finds it empty.
    si->endpoint.onMessage = [si, sp](Message&& m) { si->handle(*sp, std::move(m)); };
    si->endpoint.start();
    sessions.push_back(std::move(session));
  }
}

// Input is handled before a socket error or end of stream is acted on, so the last commands of a
// client that sends and hangs up at once still count.
void RtmpServer::Impl::service(const std::shared_ptr<ServerSession>& s) {
  ServerSession::Impl& si = s->impl();
  if (!si.open) return;
  auto self = lifetime.ref(this);
  // Counted from acceptance, not from the last byte: with the default 10000 ms, a client accepted
  // at 5000 is dropped by the first step at 15000 or later if its handshake is unfinished.
  if (!si.endpoint.handshakeDone() && runtime.now() - si.acceptedAt >= settings.handshakeTimeoutMs) {
    si.finish(*s, "handshake time-out");
    return;
  }
  Bytes in;
  auto polled = si.socket.poll(in);
  if (!in.empty()) {
    auto r = si.endpoint.receive(in.data(), in.size());
    // receive runs the server's handlers through handle, so both the server and the session have
    // to be checked before going on.
    if (!self || !si.open) return;
    // Done before the result is looked at, so answers to the messages ahead of a protocol error
    // are still handed to the socket.
    si.flush();
    if (!r) {
      core::log::warn("rtmp server: session " + std::to_string(si.id) + ": " + r.error().describe());
      si.finish(*s, r.error().describe());
      return;
    }
  }
  if (!polled) {
    si.finish(*s, polled.error().describe());
    return;
  }
  if (si.socket.eof()) {
    si.finish(*s, "closed by the client");
    return;
  }
  // The time limit keeps a client that stops reading from holding the session open for ever.
  if (si.closeAfterFlush &&
      (si.socket.queued() == 0 || runtime.now() - si.closeAskedAt >= settings.handshakeTimeoutMs)) {
    si.finish(*s, "closed by the server");
  }
}

void RtmpServer::Impl::step() {
  // Closed sessions are released here, before any handler runs, and not at the moment they close,
  // when a handler may still hold a reference.
  sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                [](const std::shared_ptr<ServerSession>& s) { return !s->impl().open; }),
                 sessions.end());
  if (listener.isOpen()) accept();
  auto self = lifetime.ref(this);
  auto current = sessions;  // callbacks may add to or clear the list
  for (auto& s : current) {
    service(s);
    // With the server gone this object is gone too; only the local copy of the list may still be
    // used.
    if (!self) return;
  }
}

RtmpServer::RtmpServer(core::Runtime& runtime) : RtmpServer(runtime, ServerSettings{}) {}

RtmpServer::RtmpServer(core::Runtime& runtime, ServerSettings settings)
    : impl_(std::make_unique<Impl>(this, runtime, settings)) {
  // The hooks capture the Impl, whose heap address stays fixed, and the destructor has to remove
  // them before it goes.
  Impl* impl = impl_.get();
  impl_->pump = runtime.addPump([impl] { impl->step(); });
  // A loop that sleeps between frames wakes for a new client or a client's bytes, so a call is
  // answered at once rather than at the server's next frame.
  impl_->ioWatch = runtime.addIoWatch([impl](std::vector<core::Runtime::IoWait>& out) {
    if (impl->listener.isOpen()) out.push_back({impl->listener.fd(), false});
    for (const auto& s : impl->sessions) {
      const TcpSocket& socket = s->impl().socket;
      if (s->impl().open && socket.isOpen()) out.push_back({socket.fd(), socket.queued() > 0});
    }
  });
}

RtmpServer::~RtmpServer() {
  impl_->runtime.removePump(impl_->pump);
  impl_->runtime.removeIoWatch(impl_->ioWatch);
  // Closed directly and not through finish, so destroying the server does not call onClose.
  // Clearing open silences replies that come later, and a session still held by a running step
  // sees no server.
  for (auto& s : impl_->sessions) {
    s->impl().open = false;
    s->impl().socket.close();
    s->impl().server.reset();
  }
}

core::Result<int> RtmpServer::listen(const std::string& address, int port) {
  return impl_->listener.listen(address, port);
}

void RtmpServer::close() {
  impl_->listener.close();
  // onClose may destroy the server in the middle of the loop, hence the reference and the copied
  // list.
  auto alive = impl_->lifetime.ref(impl_.get());
  auto current = impl_->sessions;
  for (auto& s : current) {
    s->impl().finish(*s, "server closed");
    if (!alive) return;
  }
}

int RtmpServer::port() const { return impl_->listener.port(); }

std::size_t RtmpServer::sessionCount() const {
  return static_cast<std::size_t>(std::count_if(impl_->sessions.begin(), impl_->sessions.end(),
                                                [](const auto& s) { return s->impl().open; }));
}

// The pointers are not owning: one kept past a later step dangles if its session has closed by
// then.
std::vector<ServerSession*> RtmpServer::sessions() const {
  std::vector<ServerSession*> out;
  for (auto& s : impl_->sessions) {
    if (s->impl().open) out.push_back(s.get());
  }
  return out;
}

const ServerSettings& RtmpServer::settings() const { return impl_->settings; }

ServerSession::ServerSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ServerSession::~ServerSession() = default;

const std::string& ServerSession::app() const { return impl_->app; }

void ServerSession::call(const std::string& method, std::vector<Value> args) {
  if (!impl_->connected) return;
  impl_->sendCommand(Command{method, 0, Value::null(), std::move(args)});
}

void ServerSession::close() {
  // Let what is queued go out first (a reply, a last call), then the session ends.
  if (!impl_->open) return;
  impl_->closeAfterFlush = true;
  impl_->closeAskedAt = impl_->server ? impl_->server->runtime.now() : 0;
  // Stops further calls, stream messages and incoming commands at once, while open stays true so
  // that service can drain the queue and then report the close.
  impl_->connected = false;
}

int ServerSession::objectEncoding() const { return impl_->objectEncoding; }
std::uint64_t ServerSession::id() const { return impl_->id; }
bool ServerSession::isOpen() const { return impl_->open; }
bool ServerSession::isConnected() const { return impl_->connected; }
const Value& ServerSession::connectObject() const { return impl_->connectObject; }

void ServerSession::sendStreamCommand(std::uint32_t streamId, const std::string& name, std::vector<Value> args) {
  if (!impl_->connected) return;
  impl_->sendCommand(Command{name, 0, Value::null(), std::move(args)}, streamId, csid::StreamCommand);
}

void ServerSession::sendStreamData(std::uint32_t streamId, const std::string& name, std::vector<Value> args) {
  if (!impl_->connected) return;
  impl_->endpoint.send(encodeData(DataMessage{name, std::move(args)}, impl_->objectEncoding, streamId));
  impl_->flush();
}

void ServerSession::send(const Message& m) {
  if (!impl_->connected) return;
  impl_->endpoint.send(m);
  impl_->flush();
}

}  // namespace platform::net::rtmp
