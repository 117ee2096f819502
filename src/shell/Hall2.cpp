#include "shell/Hall2.h"

#include <cmath>

#include "framework/events/HallEvent.h"
#include "platform/core/Log.h"
#include "platform/net/rtmp/NetConnection.h"
#include "shell/LoginInfo.h"

namespace shell {

using framework::HallEvent;
using platform::core::Value;
namespace rtmp = platform::net::rtmp;

namespace {

const Value& argAt(const std::vector<Value>& a, std::size_t i) {
  static const Value none;
  return i < a.size() ? a[i] : none;
}

// Credits compare as values: the number 100 and the text "100" are one credit.
bool sameCredit(const Value& a, const Value& b) {
  if (a.isNumber() || b.isNumber()) {
    const double x = a.toNumber(), y = b.toNumber();
    if (!std::isnan(x) && !std::isnan(y)) return x == y;
  }
  return a.toText() == b.toText();
}

}  // namespace

Hall2::Hall2(std::string name) : name_(std::move(name)) {}
Hall2::~Hall2() { close(); }

void Hall2::connect(const std::string& address, const std::string& sid) {
  close();
  ip_ = address;
  sid_ = sid;
  if (!LoginInfo::isHostName(address)) {
    platform::core::log::warn("Hall2: the lobby server's address is no host name; not connecting");
    return;
  }
  nc_ = std::make_unique<rtmp::NetConnection>();
  nc_->client["onLoginBySid"] = [this](const std::vector<Value>& a) { onLoginBySid(argAt(a, 0), argAt(a, 1)); };
  nc_->client["onUpdateHallInfo"] = [this](const std::vector<Value>& a) { onUpdateHallInfo(argAt(a, 0)); };
  nc_->client["onUpdateGameInfo"] = [this](const std::vector<Value>& a) { onUpdateGameInfo(argAt(a, 0)); };
  nc_->client["onUpdateGameInfo2"] = [this](const std::vector<Value>& a) { onUpdateGameInfo2(argAt(a, 0)); };
  nc_->client["onUpdateVTableList"] = [this](const std::vector<Value>& a) { onUpdateVTableList(argAt(a, 0)); };
  ncStatus_ = nc_->addEventListener(rtmp::NetStatusEvent::NET_STATUS, [this](platform::core::Event& e) {
    onStatus(static_cast<rtmp::NetStatusEvent&>(e).code());
  });
  nc_->connect("rtmp://" + address + "/HallVip/");
}

bool Hall2::connected() const { return nc_ && nc_->connected(); }

void Hall2::close() {
  if (!nc_) return;
  nc_->removeEventListener(ncStatus_);
  nc_->client.clear();
  nc_->close();
  nc_.reset();
}

void Hall2::send(const std::string& method, std::vector<Value> args) {
  if (!connected()) return;
  nc_->call(method, std::shared_ptr<rtmp::Responder>(), std::move(args));
}

void Hall2::raise(const std::string& type, const std::string& status, Value data) {
  HallEvent e(type, status, std::move(data));
  dispatchEvent(e);
}

void Hall2::loginBySid() { send("loginBySid", {Value(sid_), Value(lineType_)}); }
void Hall2::updateBalance() { send("updateBalance"); }
void Hall2::setRoadmapID(const Value& id) { send("setRoadmapID", {id}); }
void Hall2::subscribe(const std::string& a, const std::string& b) { send("subscribe", {Value(a), Value(b)}); }

void Hall2::changePassword(const std::string& oldPassword, const std::string& newPassword, const std::string& repeated) {
  if (newPassword.empty() || newPassword != repeated) {
    raise(HallEvent::ON_CHANGE_PASSWORD, "failed");
    return;
  }
  send("changePassword", {Value(sid_), Value(oldPassword), Value(newPassword)});
}

void Hall2::onLoginBySid(const Value& flag, const Value& reply) {
  if (!flag.toBoolean()) {
    raise(HallEvent::ON_LOGIN_BY_SID, "Login.Failed", reply);
    return;
  }
  if (!reply.get("sid").isNone()) sid_ = reply.get("sid").toText();
  lobby_ = reply.get("lobby");
  limits_ = reply.get("betLimit");
  if (!reply.get("zorvuURL").isNone()) chatLink_ = reply.get("zorvuURL").toText();
  raise(HallEvent::ON_LOGIN_BY_SID, "Login.Success", reply);
  raise(HallEvent::LOBBY_SETTING, "", lobby_);
  raise(HallEvent::ZORVI_URL, "", chatLink_);
}

void Hall2::onUpdateHallInfo(const Value& push) {
  const Value& credit = push.get("credit");
  if (!hasCredit_) {
    // A push whose credit is null carries no credit either.
    if (credit.isNone()) return;
  } else if (sameCredit(credit, lastCredit_)) {
    return;
  }
  hasCredit_ = true;
  lastCredit_ = credit;
  raise(HallEvent::HALL_INFO, "", push);
}

void Hall2::onUpdateGameInfo(const Value& list) {
  if (list.isNone()) return;
  GameInfoEvent e(tables_.merge(list));
  dispatchEvent(e);
}

void Hall2::onUpdateGameInfo2(const Value& push) { raise(HallEvent::GAME_INFO_2, "", push); }
void Hall2::onUpdateVTableList(const Value& list) { raise(HallEvent::GAME_V_TABLELIST, "", list); }

void Hall2::onStatus(const std::string& code) {
  if (code == "NetConnection.Connect.Closed") {
    sid_.clear();
    ip_.clear();
    lobby_ = Value::object();
    limits_ = Value::array();
  }
  raise(HallEvent::NET_STATUS, code);
}

}  // namespace shell
