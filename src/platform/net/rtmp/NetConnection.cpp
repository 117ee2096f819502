/*
 * Runs a client connection from its URL to its streams. connect() starts a host lookup, and
 * step(), called from the runtime's pump, moves the state through Resolving, Handshaking and
 * AwaitingConnect to Connected while it carries bytes between the socket and the endpoint.
 * Messages with a stream id go to the attached NetStream; commands on stream 0 are answers to
 * earlier calls, status events or calls to client methods. Listeners may close, reconnect or
 * destroy the connection, so code that continues after a callback first checks a weak reference,
 * serial_ or state_, whichever applies.
 */
#include "platform/net/rtmp/NetConnection.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/net/hosts/HostMap.h"
#include "platform/net/rtmp/Endpoint.h"
#include "platform/net/rtmp/NetStream.h"
#include "platform/net/rtmp/Socket.h"

namespace platform::net::rtmp {

// Accepts a host of letters, digits, dashes and dots, optionally followed by a colon and one to
// five digits. "host:1935" passes; "host:" fails on the empty port, and "::1" fails because
// nothing precedes its first colon.
bool isHostAddress(std::string_view address) {
  if (address.empty() || address.size() > 253) return false;
  const auto colon = address.find(':');
  const std::string_view host = address.substr(0, colon);
  if (host.empty()) return false;
  // The unsigned type matters: std::isalnum is undefined for negative char values.
  for (unsigned char c : host) {
    if (!std::isalnum(c) && c != '-' && c != '.') return false;
  }
  if (colon == std::string_view::npos) return true;
  const std::string_view port = address.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  return std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Accepts a single path segment: "live.1" passes, "a/b" does not. Dots are allowed within a name,
// which is why "." and ".." are refused separately.
bool isPathWord(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.'; });
}

using core::Value;

namespace {

// Every live connection of the (one) loop thread, for notifyNetworkChangeAll.
std::vector<NetConnection*>& registry() {
  // The list is per thread, so a connection must be destroyed on the thread that created it, or
  // its pointer would stay in the other list.
  thread_local std::vector<NetConnection*> all;
  return all;
}

// Any value but 0 becomes 3, so the rest of the code sees just these two encodings.
int normaliseEncoding(int e) { return e == 0 ? 0 : 3; }

}  // namespace

Value makeStatusInfo(const std::string& code, const std::string& level, const std::string& description) {
  Value info = Value::object();
  info.set("code", code);
  info.set("level", level);
  info.set("description", description);
  return info;
}

namespace {
core::Runtime& currentRuntime() {
  core::Runtime* rt = core::Runtime::current();
  if (!rt) throw std::logic_error("NetConnection needs a runtime: none exists");
  return *rt;
}
}  // namespace

NetConnection::NetConnection() : NetConnection(currentRuntime()) {}

NetConnection::NetConnection(core::Runtime& runtime, NetConnectionSettings settings)
    : runtime_(runtime),
      settings_(settings),
      objectEncoding_(normaliseEncoding(settings.objectEncoding)),
      requestedEncoding_(objectEncoding_),
      lookup_(std::make_unique<HostLookup>()) {
  pump_ = runtime_.addPump([this] { step(); });
  ioWatch_ = runtime_.addIoWatch([this](std::vector<core::Runtime::IoWait>& out) {
    // The flag is true while the TCP connect is in progress or bytes are waiting to be written.
    if (socket_ && socket_->isOpen()) out.push_back({socket_->fd(), socket_->connecting() || socket_->queued() > 0});
  });
  registry().push_back(this);
}

NetConnection::~NetConnection() {
  // The pump and the watch capture this, so they are removed before anything else is torn down.
  runtime_.removePump(pump_);
  runtime_.removeIoWatch(ioWatch_);
  auto& all = registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // This walks streams_ itself, so connectionGone() must not call detachStream();
  // noteStreamsClosed() walks a copy instead.
  for (auto& [id, stream] : streams_) stream->connectionGone();
  streams_.clear();
  lookup_->cancel();
}


void NetConnection::setObjectEncoding(int encoding) {
  requestedEncoding_ = normaliseEncoding(encoding);
  // Outside Idle the running connection keeps its encoding, and the request takes effect at the
  // next connect().
  if (state_ == State::Idle) objectEncoding_ = requestedEncoding_;
}

void NetConnection::connect(const std::string& url, std::vector<Value> args) {
  if (state_ != State::Idle) close();
  // Marks a new connection attempt. Code still on the stack from the previous one compares
  // serial_, since state_ alone would look active again after a reconnect.
  ++serial_;
  uri_ = url;
  connectArgs_ = std::move(args);
  objectEncoding_ = requestedEncoding_;
  // Transaction 1 belongs to the connect command itself.
  nextTransaction_ = 2;
  auto parsed = core::Url::parse(url);
  if (!parsed || parsed->scheme != "rtmp" || parsed->host.empty()) {
    core::log::warn("rtmp: cannot connect to a URL that is not rtmp://host/app");
    // The state is still Idle here, so the event waits in the queue, which step() empties before
    // its Idle check.
    queueStatus(makeStatusInfo("NetConnection.Connect.Failed", "error", "Bad RTMP address."));
    return;
  }
  port_ = parsed->port ? parsed->port : kDefaultPort;
  // Path "/live" with query "k=v" gives "live?k=v"; a bare "/" gives an empty application name.
  app_ = parsed->path.size() > 1 ? parsed->path.substr(1) : std::string();
  if (!parsed->query.empty()) app_ += "?" + parsed->query;
  host_ = parsed->host;
  // The settings may send a built-in server address elsewhere (the local simulator); the
  // application and tcUrl keep the address as given.
  hosts::HostTarget target = hosts::mapHost(host_, port_);
  // One deadline covers the lookup, the TCP connect, the handshake and the answer to connect; no
  // stage extends it.
  deadline_ = runtime_.now() + settings_.connectTimeoutMs;
  state_ = State::Resolving;
  lookup_->start(target.host, target.port);
  // A numeric address starts the TCP connect now; what fails here is told from the loop.
  inConnect_ = true;
  step();
  inConnect_ = false;
}

void NetConnection::startTcp() {
  auto address = lookup_->result();
  if (!address) {
    fail(address.error().describe());
    return;
  }
  socket_ = std::make_unique<TcpSocket>();
  auto started = socket_->connect(address.value());
  if (!started) {
    fail(started.error().describe());
    return;
  }
  EndpointSettings es;
  es.limits.maxMessageBytes = settings_.maxMessageBytes;
  es.chunkSize = settings_.chunkSize;
  // serial_ is part of the seed, so successive attempts by this object use different handshake
  // filler.
  endpoint_ = std::make_unique<Endpoint>(Endpoint::Role::Client, es, static_cast<std::uint32_t>(runtime_.now()),
                                         0xc11e47 + serial_);
  // These callbacks capture this. shutdown() detaches the endpoint before retiring it, so they do
  // not fire for a connection already shut down.
  endpoint_->onHandshakeDone = [this] { sendConnect(); };
  endpoint_->onMessage = [this](Message&& m) { handleMessage(std::move(m)); };
  endpoint_->onUserControl = [this](const UserControlEvent& e) {
    auto it = streams_.find(e.value);
    if (it != streams_.end()) it->second->handleUserControl(e);
  };
  endpoint_->start();
  state_ = State::Handshaking;
  // Hands C0 and C1 to the socket at once, although the TCP connect may still be in progress.
  flushOutput();
}

// Runs inside Endpoint::receive() when the handshake completes. It only fills the endpoint's
// output; step() writes that to the socket once receive() returns.
void NetConnection::sendConnect() {
  Value obj = Value::object();
  obj.set("app", app_);
  obj.set("type", "nonprivate");
  obj.set("tcUrl", uri_);
  obj.set("fpad", false);
  obj.set("capabilities", 15.0);
  obj.set("audioCodecs", 3191.0);
  obj.set("videoCodecs", 252.0);
  obj.set("videoFunction", 1.0);
  obj.set("objectEncoding", static_cast<double>(objectEncoding_));
  state_ = State::AwaitingConnect;
  // connect always goes out in AMF0: the encoding is only agreed by its answer.
  endpoint_->send(encodeCommand(Command{"connect", 1, obj, connectArgs_}, 0, 0, csid::Command));
}

// Closing an attempt that never reached Connected produces no event. Otherwise the event is
// queued, so listeners run from a later step() and not inside the caller.
void NetConnection::close() {
  const bool wasOpen = state_ == State::Connected;
  if (state_ == State::Idle) return;
  shutdown();
  if (wasOpen) queueStatus(makeStatusInfo("NetConnection.Connect.Closed", "status", "Connection closed."));
}

void NetConnection::shutdown() {
  lookup_->cancel();
  if (socket_) socket_->close();
  // Set before the streams are told, so a call() or sendStreamCommand() made from their handlers
  // does nothing.
  state_ = State::Idle;
  // Waiting responders are dropped without being called.
  pending_.clear();
  noteStreamsClosed();
  // The endpoint may be on the stack (a listener closed us from inside a message): free it
  // on the next frame instead of here.
  if (endpoint_) {
    endpoint_->detach();
    // endpoint_ is null from here on, which turns sendCommand() and flushOutput() into no-ops.
    std::shared_ptr<Endpoint> retired(endpoint_.release());
    runtime_.setTimeout(0, [retired] {});
  }
  socket_.reset();
}

void NetConnection::noteStreamsClosed() {
  // The copy lets a stream attach or detach from connectionClosed() without disturbing the loop.
  auto streams = streams_;
  streams_.clear();
  for (auto& [id, s] : streams) s->connectionClosed();
}

void NetConnection::fail(const std::string& why) {
  // Read before shutdown() resets the state; it decides between a "Closed" and a "Failed" event.
  const bool wasOpen = state_ == State::Connected;
  core::log::warn("rtmp: connection to " + host_ + ":" + std::to_string(port_) + " " +
                  (wasOpen ? "closed: " : "failed: ") + why);
  // Everything is torn down before the event, so a listener can reconnect at once. The dispatch
  // comes last because the listener may also destroy this object.
  shutdown();
  if (wasOpen) {
    dispatchStatus(makeStatusInfo("NetConnection.Connect.Closed", "status", why));
  } else {
    dispatchStatus(makeStatusInfo("NetConnection.Connect.Failed", "error", why));
  }
}

void NetConnection::queueStatus(Value info) { queued_.push_back(std::move(info)); }

void NetConnection::dispatchStatus(Value info) {
  if (inConnect_) {
    queueStatus(std::move(info));
    return;
  }
  NetStatusEvent e(std::move(info));
  dispatchEvent(e);
}

void NetConnection::flushQueued() {
  auto alive = core::weakRef(*this);
  while (!queued_.empty()) {
    // Taken off the queue before dispatch, since a listener may queue more events, which this same
    // loop then delivers, or destroy the connection.
    Value info = std::move(queued_.front());
    queued_.pop_front();
    dispatchStatus(std::move(info));
    if (!alive) return;
  }
}

void NetConnection::flushOutput() {
  if (socket_ && endpoint_ && !endpoint_->output().empty()) socket_->write(endpoint_->output());
}

void NetConnection::step() {
  auto alive = core::weakRef(*this);
  // Inside connect() status stays queued for the loop (a reconnect queues the old "Closed").
  if (!queued_.empty() && !inConnect_) {
    flushQueued();
    if (!alive) return;
  }
  if (state_ == State::Idle) return;
  if (state_ != State::Connected && runtime_.now() >= deadline_) {
    // Reaching the deadline in Resolving or AwaitingConnect is reported as a connect time-out.
    fail(state_ == State::Handshaking ? "handshake time-out" : "connect time-out");
    return;
  }
  if (state_ == State::Resolving) {
    if (lookup_->pending()) return;
    startTcp();
    if (!alive || state_ == State::Idle) return;
  }
  // Acknowledged at once while an answer is due: the handshake, the connect, a call or a stream
  // command that has just gone out.
  socket_->setQuickAck(state_ != State::Connected || !pending_.empty() || runtime_.now() < awaitingUntil_);
  Bytes in;
  // Bytes that arrived along with an error or end of stream are processed first, so a final
  // message from the server is still delivered.
  auto polled = socket_->poll(in);
  if (!in.empty()) {
    std::uint64_t serial = serial_;
    auto r = endpoint_->receive(in.data(), in.size());
    // A handler that closed and reconnected leaves state_ active but changes serial_; socket_ and
    // endpoint_ then belong to the new attempt, and r says nothing about it.
    if (!alive || serial != serial_ || state_ == State::Idle) return;
    // Comes before the error check, so replies produced ahead of a failure are still handed to the
    // socket.
    flushOutput();
    if (!r) {
      fail(r.error().describe());
      return;
    }
  }
  if (!polled) {
    fail(polled.error().describe());
    return;
  }
  if (socket_->eof()) fail("closed by the server");
}

void NetConnection::handleMessage(Message&& m) {
  // Stream 0 is the connection itself. Messages for an id with no attached stream are dropped.
  if (m.streamId != 0) {
    auto it = streams_.find(m.streamId);
    if (it != streams_.end()) it->second->handleMessage(std::move(m));
    return;
  }
  if (!isCommand(m.type)) return;  // nothing else belongs to the connection
  amf::Limits limits;
  auto c = decodeCommand(m, limits);
  // A command that cannot be decoded is skipped and the connection stays open.
  if (!c) {
    core::log::warn("rtmp: undecodable command from the server: " + c.error().describe());
    return;
  }
  handleCommand(c.value(), m.streamId);
}

void NetConnection::handleConnectAnswer(Command& c) {
  // The details are normally the first argument; without an object there, the command object
  // stands in.
  Value info = !c.args.empty() && c.args[0].isObject() ? c.args[0] : c.commandObject;
  if (c.name == "_result" && info.get("code").toText() == "NetConnection.Connect.Success") {
    state_ = State::Connected;
    const Value& enc = info.get("objectEncoding");
    // AMF3 needs both sides: an answer of 3 to a request for 0 still gives 0. Without a number in
    // the answer, the requested encoding stays.
    if (enc.isNumber()) objectEncoding_ = enc.toNumber() == 3 && requestedEncoding_ == 3 ? 3 : 0;
    if (!info.isObject()) info = makeStatusInfo("NetConnection.Connect.Success", "status", "Connection succeeded.");
    dispatchStatus(info);
    return;
  }
  if (!info.isObject()) info = makeStatusInfo("NetConnection.Connect.Rejected", "error", "Connection rejected.");
  // Guarantees listeners a code even when the server's refusal has none.
  if (!info.has("code")) info.set("code", "NetConnection.Connect.Rejected");
  core::log::warn("rtmp: connect to " + host_ + " refused: " + info.get("code").toText());
  auto alive = core::weakRef(*this);
  // A refusal gives two events: the rejection now, with the connection already idle, and "Closed"
  // from a later step().
  shutdown();
  dispatchStatus(info);
  if (!alive) return;
  queueStatus(makeStatusInfo("NetConnection.Connect.Closed", "status", "Connection closed."));
}

void NetConnection::handleCommand(Command& c, std::uint32_t) {
  if (c.name == "_result" || c.name == "_error") {
    // Only the first answer to connect counts; handleConnectAnswer() leaves AwaitingConnect either
    // way.
    if (c.transactionId == 1 && state_ == State::AwaitingConnect) {
      handleConnectAnswer(c);
      return;
    }
    // Ids are whole numbers counted up by one, so looking them up as doubles matches exactly.
    // Answers with an unknown id are ignored.
    auto it = pending_.find(c.transactionId);
    if (it == pending_.end()) return;
    // Moved out and erased before any callback, which may start new calls or clear pending_ by
    // closing. The local copy also keeps the responder alive while it runs.
    Pending p = std::move(it->second);
    pending_.erase(it);
    Value value = !c.args.empty() ? c.args[0] : c.commandObject;
    if (p.streamCreated) {
      if (c.name == "_result" && value.isNumber()) {
        p.streamCreated(static_cast<std::uint32_t>(value.toNumber()));
      } else {
        core::log::warn("rtmp: the server did not create a stream");
      }
      return;
    }
    if (!p.responder) return;
    if (c.name == "_result") {
      if (p.responder->onResult) p.responder->onResult(value);
    } else if (p.responder->onStatus) {
      p.responder->onStatus(value);
    }
    return;
  }
  // Until connect is accepted, status events and method calls from the server are ignored.
  if (state_ != State::Connected) return;
  if (c.name == "onStatus") {
    Value info = !c.args.empty() ? c.args[0] : c.commandObject;
    if (info.isObject()) dispatchStatus(info);
    return;
  }
  auto it = client.find(c.name);
  if (it == client.end() || !it->second) {
    core::log::info("rtmp: the server called \"" + c.name + "\", which the client does not have");
    return;
  }
  ClientMethod method = it->second;  // the handler may change the client object
  auto alive = core::weakRef(*this);
  std::uint64_t serial = serial_;
  Value result = method(c.args);
  // After a close or reconnect inside the method, the transaction id belongs to a connection that
  // is gone, so no result is sent.
  if (!alive || serial != serial_ || state_ != State::Connected) return;
  // Transaction 0 means the caller expects no answer.
  if (c.transactionId != 0) {
    sendCommand(Command{"_result", c.transactionId, Value::null(), {result}}, 0, csid::Command);
  }
}

void NetConnection::sendCommand(const Command& c, std::uint32_t streamId, std::uint32_t chunkStream) {
  if (!endpoint_) return;
  // Until this time step() keeps asking the socket for quick acknowledgement, even when no entry
  // in pending_ awaits a reply.
  awaitingUntil_ = runtime_.now() + AWAIT_REPLY_MS;
  endpoint_->send(encodeCommand(c, objectEncoding_, streamId, chunkStream));
  flushOutput();
}

// Outside Connected the call is dropped and the responder is not told. With a responder, the first
// call after connect() takes id 2 and the next 3; without one the id is 0 and nothing is recorded.
void NetConnection::call(const std::string& method, std::shared_ptr<Responder> responder, std::vector<Value> args) {
  if (state_ != State::Connected) return;
  double tid = 0;
  if (responder) {
    tid = nextTransaction_++;
    pending_[tid] = Pending{std::move(responder), nullptr};
  }
  sendCommand(Command{method, tid, Value::null(), std::move(args)}, 0, csid::Command);
}

// Shares the id counter and pending_ with call(). The callback runs only for a "_result" carrying
// a number; any other answer is just logged.
void NetConnection::createStream(std::function<void(std::uint32_t)> created) {
  if (state_ != State::Connected) return;
  double tid = nextTransaction_++;
  pending_[tid] = Pending{nullptr, std::move(created)};
  sendCommand(Command{"createStream", tid, Value::null(), {}}, 0, csid::Command);
}

void NetConnection::attachStream(std::uint32_t streamId, NetStream* stream) { streams_[streamId] = stream; }

void NetConnection::detachStream(std::uint32_t streamId, NetStream* stream) {
  auto it = streams_.find(streamId);
  // The pointer check keeps a stream from removing another that has since been attached under the
  // same id.
  if (it != streams_.end() && it->second == stream) streams_.erase(it);
}

void NetConnection::sendStreamCommand(std::uint32_t streamId, const std::string& name, std::vector<Value> args) {
  if (state_ != State::Connected) return;
  // Sent with transaction 0, so nothing is entered in pending_ for it.
  sendCommand(Command{name, 0, Value::null(), std::move(args)}, streamId, csid::StreamCommand);
}

void NetConnection::sendUserControl(const UserControlEvent& e) {
  if (state_ != State::Connected || !endpoint_) return;
  endpoint_->sendUserControl(e);
  flushOutput();
}

void NetConnection::notifyNetworkChange() {
  if (state_ != State::Connected) return;
  // Queued, not dispatched, so no listener can create or destroy a connection while
  // notifyNetworkChangeAll() walks the registry.
  queueStatus(makeStatusInfo("NetConnection.Connect.NetworkChange", "status", "The network changed."));
}

void NetConnection::notifyNetworkChangeAll() {
  for (NetConnection* c : registry()) c->notifyNetworkChange();
}

}  // namespace platform::net::rtmp
