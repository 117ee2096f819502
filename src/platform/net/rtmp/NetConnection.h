#pragma once
// The client side of an RTMP connection, on the loop: connect to an application, call server
// methods with or without an answer, and let the server call the methods of `client`.
//
// Status events ("netStatus", a NetStatusEvent) report the life of the connection:
//   "NetConnection.Connect.Success"  (status) connect was accepted
//   "NetConnection.Connect.Failed"   (error)  no connection: lookup, TCP, handshake, time-out, bad URL
//   "NetConnection.Connect.Rejected" (error)  the server refused connect; "...Closed" follows
//   "NetConnection.Connect.Closed"   (status) an open connection ended, from either side
//   "NetConnection.Connect.NetworkChange" (status) the device reported a network change
// Every event is dispatched from the loop, never from inside connect(), call() or close().
// Calls made while the connection is not open are dropped without a word; pending answers are
// dropped when it closes. Listeners may destroy the connection.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Runtime.h"
#include "platform/core/Value.h"
#include "platform/net/rtmp/Chunks.h"
#include "platform/net/rtmp/Commands.h"
#include "platform/net/rtmp/NetStatus.h"

namespace platform::net::rtmp {

// Whether an address a server sent may go into an rtmp URL as its authority: a host name of
// letters, digits, "-" and "." with an optional ":port". Anything else ("/", "?", "@", blanks)
// could change the server or the application the URL names.
bool isHostAddress(std::string_view address);
// Whether a name may stand as one segment of a URL's path: letters, digits, "-", "_" and ".",
// and not "." or "..".
bool isPathWord(std::string_view name);

class Endpoint;
class HostLookup;
class TcpSocket;
class NetStream;

struct NetConnectionSettings {
  std::int64_t connectTimeoutMs = 10000;     // from connect() to the server's answer, handshake included
  std::size_t maxMessageBytes = 16u << 20;   // a longer message from the server closes the connection
  std::uint32_t chunkSize = 4096;            // what we send with
  int objectEncoding = 3;                    // asked for on connect: 3 (AMF3) or 0 (AMF0)
};

class NetConnection : public core::EventDispatcher {
 public:
  static constexpr int kDefaultPort = 1935;

  NetConnection();  // on Runtime::current(); throws std::logic_error when no runtime exists
  explicit NetConnection(core::Runtime& runtime, NetConnectionSettings settings = {});
  ~NetConnection() override;

  // The encoding new connections ask for unless their settings say otherwise: AMF3. A fixed
  // value rather than a process-wide setting, so no connection depends on what another code path
  // set before it; a connection that needs AMF0 says so in its settings or setObjectEncoding.
  static constexpr int defaultObjectEncoding() { return 3; }

  // rtmp://host[:port]/app[/instance]. The application sent is the path after the host; extra
  // arguments follow the command object. An open connection is closed first.
  void connect(const std::string& url, std::vector<core::Value> args = {});
  template <class A, class... More,
            class = std::enable_if_t<std::is_constructible_v<core::Value, A> &&
                                     (std::is_constructible_v<core::Value, More> && ...)>>
  void connect(const std::string& url, A&& first, More&&... more) {
    connect(url, std::vector<core::Value>{core::Value(std::forward<A>(first)), core::Value(std::forward<More>(more))...});
  }

  // Calls a server method. With a responder the answer comes back to it; without one no answer
  // is asked for.
  void call(const std::string& method, std::shared_ptr<Responder> responder, std::vector<core::Value> args = {});
  void call(const std::string& method, Responder responder, std::vector<core::Value> args = {}) {
    call(method, std::make_shared<Responder>(std::move(responder)), std::move(args));
  }
  template <class R, class A, class... More,
            class = std::enable_if_t<std::is_constructible_v<core::Value, A> &&
                                     (std::is_constructible_v<core::Value, More> && ...)>>
  void call(const std::string& method, R&& responder, A&& first, More&&... more) {
    call(method, std::forward<R>(responder),
         std::vector<core::Value>{core::Value(std::forward<A>(first)), core::Value(std::forward<More>(more))...});
  }

  void close();

  bool connected() const { return state_ == State::Connected; }
  const std::string& uri() const { return uri_; }
  int objectEncoding() const { return objectEncoding_; }
  // Takes effect at the next connect; the server's answer may lower it to 0.
  void setObjectEncoding(int encoding);

  // Methods the server may call on this connection.
  ClientObject client;

  // The device layer reports a change of network: connected connections tell their listeners.
  void notifyNetworkChange();
  static void notifyNetworkChangeAll();

  core::Runtime& runtime() { return runtime_; }
  const NetConnectionSettings& settings() const { return settings_; }

  // For NetStream.
  void createStream(std::function<void(std::uint32_t streamId)> created);
  void attachStream(std::uint32_t streamId, NetStream* stream);
  void detachStream(std::uint32_t streamId, NetStream* stream);
  void sendStreamCommand(std::uint32_t streamId, const std::string& name, std::vector<core::Value> args);
  void sendUserControl(const UserControlEvent& e);
  std::uint64_t connectionSerial() const { return serial_; }  // changes with every connect

 private:
  enum class State { Idle, Resolving, Connecting, Handshaking, AwaitingConnect, Connected };
  struct Pending {
    std::shared_ptr<Responder> responder;
    std::function<void(std::uint32_t)> streamCreated;
  };

  void step();
  void queueStatus(core::Value info);
  void flushQueued();
  void startTcp();
  void sendConnect();
  void handleMessage(Message&& m);
  void handleCommand(Command& c, std::uint32_t streamId);
  void handleConnectAnswer(Command& c);
  void fail(const std::string& why);                 // before Connected: Failed; after: Closed
  void shutdown();                                    // closes the socket and forgets the session
  void dispatchStatus(core::Value info);
  void sendCommand(const Command& c, std::uint32_t streamId, std::uint32_t chunkStream);
  void flushOutput();
  void noteStreamsClosed();

  core::Runtime& runtime_;
  NetConnectionSettings settings_;
  core::HookId pump_ = 0;
  core::HookId ioWatch_ = 0;
  State state_ = State::Idle;
  std::string uri_;
  std::string host_;
  int port_ = kDefaultPort;
  std::string app_;
  std::vector<core::Value> connectArgs_;
  int objectEncoding_;
  int requestedEncoding_;
  std::int64_t deadline_ = 0;
  static constexpr std::int64_t AWAIT_REPLY_MS = 2000;  // a command's answer is due within this
  std::int64_t awaitingUntil_ = 0;
  double nextTransaction_ = 2;
  std::uint64_t serial_ = 0;
  bool inConnect_ = false;
  std::map<double, Pending> pending_;
  std::map<std::uint32_t, NetStream*> streams_;
  std::deque<core::Value> queued_;
  std::unique_ptr<HostLookup> lookup_;
  std::unique_ptr<TcpSocket> socket_;
  std::unique_ptr<Endpoint> endpoint_;
};

}  // namespace platform::net::rtmp
