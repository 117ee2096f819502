#pragma once
// A named local channel between programs of the same user on this device.
//
// A channel object may listen under one name (`connect`) and may send to any name (`send`),
// listening or not. A message is the call of a method by name with a list of arguments; the
// listening side hands it to its client, which reports whether it has such a method. Names,
// folder, file modes and the same-user rule: ChannelSocket.h; bytes: ChannelMessage.h.
//
// Nothing blocks. Every channel is driven by one I/O pump on the current loop
// (Runtime::current() when a channel is created or used): incoming messages reach the client
// between frames, one at a time, each run to its end; the outcome of a send comes back later as
// a "status" event of level "status" (delivered) or "error" (nobody listens under that name,
// the listener went away or refused it). A client that has no such method, or that throws,
// gives an "asyncError" event on the listening side. Each connection carries one message.
//
// Sends already under way when their channel is closed or destroyed are still completed, with
// no event: a reply followed at once by a close arrives.
//
// The loop's thread only. A client or listener may close or destroy its channel.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::ipc {

class LocalChannelEvent : public core::Event {
 public:
  static constexpr const char* STATUS = "status";
  static constexpr const char* ASYNC_ERROR = "asyncError";

  LocalChannelEvent(std::string type, std::string levelText, std::string message)
      : core::Event(std::move(type)), level(std::move(levelText)), text(std::move(message)) {}

  std::string level;  // "status" or "error"
  std::string text;   // what happened, for the debug output; never a payload
};

class LocalChannel : public core::EventDispatcher {
 public:
  // Called with each message that arrives; returns false when it has no method of that name
  // (or the arguments do not fit it).
  using Client = std::function<bool(const std::string& method, const std::vector<core::Value>& args)>;

  // Incoming connections waiting for their message, per channel; more push out the oldest.
  static constexpr std::size_t kMaxPendingConnections = 16;

  LocalChannel();
  ~LocalChannel() override;
  LocalChannel(const LocalChannel&) = delete;
  LocalChannel& operator=(const LocalChannel&) = delete;

  void setClient(Client client);

  // Starts listening under the name. Errors: "connected" (this object already listens),
  // "name" (not a valid channel name), "taken" (another channel listens under it; a socket
  // file left behind by a program that ended is reclaimed), "io".
  core::Result<void> connect(const std::string& name);
  // Stops listening and removes the socket file; messages not yet read are dropped.
  void close();
  bool connected() const;
  // The name listened under, "" when not connected.
  const std::string& name() const;

  // Sends the call to whoever listens under `name`. Errors, at once and with nothing sent:
  // "name", "method" (empty), "too-large" (over kMaxMessageBytes). Otherwise the outcome comes
  // as a "status" event.
  core::Result<void> send(const std::string& name, const std::string& method, std::vector<core::Value> args = {});

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::ipc
