/*
 * Carries the part of a hall that does not depend on its kind: openLink builds a connection, fills
 * its client table and connects, and server pushes then come back through that table as events on
 * the hall itself. Outgoing calls all pass through send, which drops them unless the connection is
 * open. Session values are filled by takeLogin and emptied by clearWhenClosed, while closeLink
 * takes down the connection alone and leaves those values as they are.
 */
#include "shell/HallLink.h"

#include "framework/events/ExpectEvent.h"
#include "platform/net/rtmp/NetConnection.h"

namespace shell {

using framework::HallEvent;
using platform::core::Value;
namespace rtmp = platform::net::rtmp;

template <class Events>
HallLink<Events>::HallLink() = default;

template <class Events>
HallLink<Events>::~HallLink() {
  closeLink();
}

template <class Events>
const Value& HallLink<Events>::argAt(const std::vector<Value>& a, std::size_t i) {
  // A static empty value lets the result be a reference even when the server sent too few
  // arguments, so a callback with a missing argument sees none.
  static const Value none;
  return i < a.size() ? a[i] : none;
}

template <class Events>
void HallLink<Events>::openLink(const std::string& url, ClientCalls calls) {
  nc_ = std::make_unique<rtmp::NetConnection>();
  nc_->client["onUpdateGameInfo"] = [this](const std::vector<Value>& a) { onUpdateGameInfo(argAt(a, 0)); };
  nc_->client["onUpdateGameInfo2"] = [this](const std::vector<Value>& a) { onUpdateGameInfo2(argAt(a, 0)); };
  nc_->client["onUpdateVTableList"] = [this](const std::vector<Value>& a) { onUpdateVTableList(argAt(a, 0)); };
  // Assigned after the shared callbacks, so an entry of the same name in calls replaces the shared
  // one.
  for (auto& [name, call] : calls) nc_->client[name] = std::move(call);
  // Subscribed before connect, so that no status of the new connection can be missed.
  ncStatus_ = nc_->subscribe(rtmp::NetStatusEvent::NET_STATUS, [this](platform::core::Event& e) {
    if (const auto* ne = framework::expectEvent<rtmp::NetStatusEvent>(e, "hall")) onStatus(ne->code());
  });
  nc_->connect(url);
}

template <class Events>
bool HallLink<Events>::connected() const {
  return nc_ && nc_->connected();
}

template <class Events>
void HallLink<Events>::closeLink() {
  // Makes a second close harmless, such as an explicit close followed by the destructor's.
  if (!nc_) return;
  ncStatus_.reset();
  nc_->client.clear();
  nc_->close();
  nc_.reset();
}

template <class Events>
void HallLink<Events>::send(const std::string& method, std::vector<Value> args) {
  if (!connected()) return;
  nc_->call(method, std::shared_ptr<rtmp::Responder>(), std::move(args));
}

template <class Events>
void HallLink<Events>::raise(const std::string& type, const std::string& status, Value data) {
  HallEvent e(type, status, std::move(data));
  this->dispatchEvent(e);
}

template <class Events>
void HallLink<Events>::updateBalance() {
  send("updateBalance");
}

template <class Events>
void HallLink<Events>::setRoadmapID(const Value& id) {
  send("setRoadmapID", {id});
}

template <class Events>
void HallLink<Events>::subscribe(const std::string& a, const std::string& b) {
  send("subscribe", {Value(a), Value(b)});
}

template <class Events>
void HallLink<Events>::changePassword(const std::string& oldPassword, const std::string& newPassword,
                                      const std::string& repeated) {
  // An empty or mistyped new password is answered here with the same event type a listener already
  // waits for; nothing goes to the server.
  if (newPassword.empty() || newPassword != repeated) {
    raise(HallEvent::ON_CHANGE_PASSWORD, "failed");
    return;
  }
  send("changePassword", {Value(sid_), Value(oldPassword), Value(newPassword)});
}

template <class Events>
bool HallLink<Events>::takeLogin(const char* type, const Value& flag, const Value& reply) {
  if (!flag.toBoolean()) {
    raise(type, "Login.Failed", reply);
    return false;
  }
  lobby_ = reply.get("lobby");
  limits_ = reply.get("betLimit");
  // Unlike the lobby and the limits, the chat link survives a reply that carries none.
  if (!reply.get("zorvuURL").isNone()) chatLink_ = reply.get("zorvuURL").toText();
  return true;
}

template <class Events>
void HallLink<Events>::clearWhenClosed(const std::string& code) {
  if (code != "NetConnection.Connect.Closed") return;
  sid_.clear();
  ip_.clear();
  lobby_ = Value::object();
  limits_ = Value::array();
}

template <class Events>
void HallLink<Events>::onUpdateGameInfo(const Value& list) {
  if (list.isNone()) return;
  GameInfoEvent e(tables_.merge(list));
  this->dispatchEvent(e);
}

template <class Events>
void HallLink<Events>::onUpdateGameInfo2(const Value& push) {
  raise(HallEvent::GAME_INFO_2, "", push);
}

template <class Events>
void HallLink<Events>::onUpdateVTableList(const Value& list) {
  raise(HallEvent::GAME_V_TABLELIST, "", list);
}

// The template's bodies live in this file, so a hall on another dispatcher needs its own
// instantiation here, or linking fails.
template class HallLink<framework::HallBase>;
template class HallLink<platform::core::EventDispatcher>;

}  // namespace shell
