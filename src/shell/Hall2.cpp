#include "shell/Hall2.h"

#include <cmath>

#include "framework/events/HallEvent.h"
#include "platform/core/Log.h"
#include "shell/LoginInfo.h"

namespace shell {

using framework::HallEvent;
using platform::core::Value;

namespace {

// Credits compare as values: the number 100 and the text "100" are one credit.
bool sameCredit(const Value& a, const Value& b) {
  // One number is enough to compare by value, provided both sides convert; otherwise the texts
  // decide. Two texts are compared literally, so "100" and "100.0" count as different.
  if (a.isNumber() || b.isNumber()) {
    const double x = a.toNumber(), y = b.toNumber();
    if (!std::isnan(x) && !std::isnan(y)) return x == y;
  }
  return a.toText() == b.toText();
}

}  // namespace

Hall2::~Hall2() { close(); }

void Hall2::connect(const std::string& address, const std::string& sid) {
  close();
  ip_ = address;
  sid_ = sid;
  if (!LoginInfo::isHostName(address)) {
    platform::core::log::warn("Hall2: the lobby server's address is no host name; not connecting");
    return;
  }
  openLink("rtmp://" + address + "/HallVip/",
           {{"onLoginBySid", [this](const std::vector<Value>& a) { onLoginBySid(argAt(a, 0), argAt(a, 1)); }},
            {"onUpdateHallInfo", [this](const std::vector<Value>& a) { onUpdateHallInfo(argAt(a, 0)); }}});
}

void Hall2::close() { closeLink(); }

void Hall2::loginBySid() { send("loginBySid", {Value(sid_), Value(lineType_)}); }

void Hall2::onLoginBySid(const Value& flag, const Value& reply) {
  if (!takeLogin(HallEvent::ON_LOGIN_BY_SID, flag, reply)) return;
  // A reply without a session id keeps the one the lobby gave to connect.
  if (!reply.get("sid").isNone()) sid_ = reply.get("sid").toText();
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

void Hall2::onStatus(const std::string& code) {
  clearWhenClosed(code);
  raise(HallEvent::NET_STATUS, code);
}

}  // namespace shell
