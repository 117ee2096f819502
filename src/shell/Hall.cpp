#include "shell/Hall.h"

#include <random>

#include "platform/core/Log.h"
#include "platform/net/http/HttpClient.h"
#include "platform/net/remoting/RemotingConnection.h"
#include "shell/LoginInfo.h"

namespace shell {

using framework::HallEvent;
using platform::core::Value;

// The parameter has been moved from, so the type is worked out from name_, which must be declared
// before lobbyType_.
Hall::Hall(std::string name) : name_(std::move(name)), lobbyType_(lobbyTypeOf(name_)) {}

Hall::~Hall() { close(); }

std::string Hall::lobbyTypeOf(const std::string& n) {
  if (n == "XJ" || n == "XJRoadmap") return "2";
  if (n == "Tovira" || n == "ToviraRoadmap") return "3";
  if (n == "Zv" || n == "ZvRoadmap") return "4";
  return "1";
}

std::string Hall::serviceUrl(const std::string& n, const std::string& address, int pick) {
  static const char* named[] = {"QDRoadmap", "XJRoadmap", "XJ", "Pelu", "PeluRoadmap", "Tovira", "ToviraRoadmap",
                                "Zv", "ZvRoadmap", "Durn", "app", "Standalone"};
  const std::string base = "rtmp://" + address;
  for (const char* s : named) {
    if (n == s) return base + "/Hall/service." + n;
  }
  if (n == "vipBac") return base + "/HallVip/";
  // A pick of 0 gives the plain "service.web", 1 gives "service.web0" and 8 gives "service.web7",
  // so the picks 0 to 8 drawn in openRtmp cover nine services.
  if (n == "web") return base + "/Hall/service.web" + (pick <= 0 ? std::string() : std::to_string((pick - 1) % 8));
  if (n == "beta") return base + "/Hall/beta";
  return base + "/Hall";
}

void Hall::connect(const std::string& baseUrl, const std::string& extra) {
  if (closed_) return;
  baseUrl_ = baseUrl;
  lookup_ = std::make_unique<platform::net::remoting::RemotingConnection>(platform::net::http::HttpClient::shared());
  lookup_->setOnStatus([this](const Value& info) { onStatus("AMF " + info.get("code").toText()); });
  lookup_->connect(baseUrl + "amfphp/gateway.php");
  lookup_->call(
      "Member.getServerIP", {Value(lobbyType_), Value("2"), Value(extra)},
      [this](const Value& result) {
        const Value& data = result.get("data");
        // A reply without a data object ends the attempt quietly: no connection is opened and no
        // event is raised.
        if (!data.isObject()) return;
        const std::string ip = data.get("ip").toText();
        if (!LoginInfo::isHostName(ip)) {
          platform::core::log::warn("Hall: the server's address is no host name; not connecting");
          return;
        }
        ip_ = ip;
        // Kept for later, as login and loginBySid both send it back to the server.
        lineType_ = data.get("lineType").isNone() ? "" : data.get("lineType").toText();
        openRtmp();
      },
      [](const Value&) {});
}

void Hall::openRtmp() {
  if (closed_) return;
  auto one = [this](void (Hall::*fn)(const Value&)) {
    return [this, fn](const std::vector<Value>& a) { (this->*fn)(argAt(a, 0)); };
  };
  static thread_local std::minstd_rand pickSource{std::random_device{}()};
  const int pick = static_cast<int>(pickSource() % 9);
  openLink(serviceUrl(name_, ip_, pick),
           {{"onLogin", [this](const std::vector<Value>& a) { onLogin(argAt(a, 0), argAt(a, 1), false); }},
            {"onLoginBySid", [this](const std::vector<Value>& a) { onLogin(argAt(a, 0), argAt(a, 1), true); }},
            {"onUpdateHallInfo", one(&Hall::onUpdateHallInfo)},
            {"onUpdateBalance", one(&Hall::onUpdateBalance)},
            {"onChangePassword", one(&Hall::onChangePassword)},
            {"onChkIp", one(&Hall::onChkIp)},
            {"onGameCloseList", one(&Hall::onGameCloseList)},
            {"onMaintainLobby", one(&Hall::onMaintainLobby)}});
}

void Hall::close() {
  // Silent: the status listener goes first, so the close reaches nobody.
  closed_ = true;
  if (lookup_) {
    lookup_->close();
    lookup_.reset();
  }
  closeLink();
}

void Hall::setLang(const std::string& code) {
  lang_ = code;
  send("setLang", {Value(code)});
}

void Hall::addDeviceInfo(const std::string& key, const std::string& value) {
  if (key.empty() || value.empty()) return;
  // The object is made with the first usable pair; until then setDeviceInfo sends nothing.
  if (!deviceInfo_.isObject()) deviceInfo_ = Value::object();
  deviceInfo_.set(key, value);
}

void Hall::setDeviceInfo() {
  if (deviceInfo_.isObject()) send("setDeviceInfo", {deviceInfo_});
}

void Hall::login(const std::string& account, const std::string& password) {
  send("login", {Value(account), Value(password), Value(lineType_)});
}

void Hall::loginBySid(const std::string& sid) { send("loginBySid", {Value(sid), Value(lineType_)}); }

void Hall::logout() {
  send("logout", {Value(sid_)});
  // Raised at once without waiting for the server, even if the call was dropped. The session id
  // stays until the connection closes or another login replaces it.
  raise(HallEvent::ON_LOGOUT);
}

void Hall::getCloseList() { send("getCloselist", {Value(hallID_)}); }

void Hall::setRoom(const Value& a, const Value& b, const Value& c) { send("setRoom", {a, b, c}); }

void Hall::setHallID(const std::string& id) {
  // An id is taken only while the current one is "0": once it is "5", a later "7" is ignored.
  if (hallID_ == "0") hallID_ = id;
}

// Splits each limit text at its commas, the first piece being the key: "A,10,500" gives key "A"
// with "10" and "500". A text without a comma gives a key with an empty list, and a repeated key
// keeps the last entry.
std::map<std::string, std::vector<std::string>> Hall::limitList() const {
  std::map<std::string, std::vector<std::string>> out;
  if (!limits_.isArray()) return out;
  for (const Value& v : limits_.items()) {
    const std::string text = v.toText();
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (true) {
      const auto comma = text.find(',', from);
      pieces.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    const std::string key = pieces.front();
    pieces.erase(pieces.begin());
    out[key] = std::move(pieces);
  }
  return out;
}

void Hall::onLogin(const Value& flag, const Value& reply, bool bySid) {
  const char* first = bySid ? HallEvent::ON_LOGIN_BY_SID : HallEvent::ON_LOGIN;
  if (!takeLogin(first, flag, reply)) return;
  sid_ = reply.get("sid").isNone() ? "" : reply.get("sid").toText();
  raise(first, "Login.Success", reply);
  Value map = Value::object();
  for (const auto& [key, values] : limitList()) {
    Value list = Value::array();
    for (const auto& v : values) list.push(v);
    map.set(key, list);
  }
  raise(HallEvent::LIMIT_LIST, "", map);
  raise(HallEvent::LOBBY_SETTING, "", lobby_);
  if (!bySid && reply.has("videoIP")) raise(HallEvent::VIDEO_IP, "", reply.get("videoIP"));
  raise(HallEvent::ZORVI_URL, "", chatLink_);
}

void Hall::onUpdateHallInfo(const Value& push) { raise(HallEvent::HALL_INFO, "", push); }

void Hall::onUpdateBalance(const Value& reply) {
  // A reply whose "event" is false is dropped without telling the listeners.
  if (reply.get("event").toBoolean()) raise(HallEvent::ON_UPDATE_BALANCE, "", reply);
}

void Hall::onChangePassword(const Value& reply) {
  raise(HallEvent::ON_CHANGE_PASSWORD, reply.get("event").toBoolean() ? "success" : "failed");
}

void Hall::onChkIp(const Value& reply) { raise(HallEvent::CHECK_IP, reply.get("event").toText(), reply); }
void Hall::onGameCloseList(const Value& list) { raise(HallEvent::ON_GAME_CLOSE_LIST, "", list); }
void Hall::onMaintainLobby(const Value& push) { raise(HallEvent::ON_CHOSE_MAINTAIN, "", push); }

void Hall::onStatus(const std::string& code) {
  clearWhenClosed(code);
  send("setHallID", {Value(hallID_)});
  send("setNewGameInfo");
  raise(HallEvent::NET_STATUS, code);
}

}  // namespace shell
