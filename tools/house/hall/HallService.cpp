/*
 * Serves the lobby calls of the hall or, with `vip_` set, of the VIP hall. The constructor
 * registers one of two handler sets through `on`, which logs each call, applies the drop and delay
 * switches and then looks up the connection's entry. Handlers answer by pushing callbacks through
 * `send`, not through the call's own reply. A non-empty `sid` in an entry marks the connection as
 * logged in, and a repeating timer pushes tables to just those. The switches, tables and call log
 * sit in a `HallState` owned elsewhere, so changes to it take effect while the service runs.
 */
#include "tools/house/hall/HallService.h"

#include <chrono>

namespace house {

using platform::core::Value;

namespace {

// A missing or none argument becomes "", so handlers can read any position without checking the
// count first.
std::string text(const std::vector<Value>& a, std::size_t i) {
  return i < a.size() && !a[i].isNone() ? a[i].toText() : std::string();
}

}  // namespace

HallService::HallService(platform::core::Runtime& runtime, Accounts& accounts, HallState& state, bool vip)
    : runtime_(runtime), accounts_(accounts), state_(state), vip_(vip) {
  if (vip_) {
    on("loginBySid", [this](Client& c, const std::vector<Value>& a) {
      const std::string sid = text(a, 0);
      const std::uint64_t id = c.session->id();
      if (!accounts_.alive(sid)) {
        send(id, "onLoginBySid", {Value(false), Value::object({{"errCode", "SID_IS_NOT_EXIST"}})});
        return;
      }
      // Stored before the refusal is known, so `updateBalance` and `pushTables` serve a refused
      // account as well.
      c.sid = sid;
      // A refused account still sees the tables; the reply only closes the entry.
      if (const std::string refusal = vipRefusal(sid); !refusal.empty()) {
        send(id, "onLoginBySid", {Value(false), Value::object({{"errCode", refusal}})});
      } else {
        send(id, "onLoginBySid", {Value(true), loginReply(sid, true)});
      }
      send(id, "onUpdateHallInfo", {hallInfo(sid)});
      send(id, "onUpdateGameInfo", {tableList()});
    });
    on("updateBalance", [this](Client& c, const std::vector<Value>&) {
      if (!c.sid.empty()) send(c.session->id(), "onUpdateHallInfo", {hallInfo(c.sid)});
    });
    // Registered with empty handlers so that the calls still reach the call log, though nothing is
    // pushed back.
    for (const char* quiet : {"setRoadmapID", "subscribe", "changePassword"}) on(quiet, [](Client&, const std::vector<Value>&) {});
  } else {
    on("setHallID", [this](Client& c, const std::vector<Value>& a) {
      // "0" means no hall chosen yet, so the first choice sticks: "7" followed by "9" leaves 7.
      // `login` looks its hall up by this id.
      if (c.hallId == "0") c.hallId = text(a, 0);
      // The area answer goes out once per connection, however often the hall id is sent.
      if (!c.checkedIp) {
        c.checkedIp = true;
        send(c.session->id(), "onChkIp", {Value::object({{"event", !state_.faults.areaDenied}})});
      }
    });
    on("setNewGameInfo", [this](Client& c, const std::vector<Value>&) {
      send(c.session->id(), "onUpdateGameInfo", {state_.tables});
    });
    on("login", [this](Client& c, const std::vector<Value>& a) {
      const auto hall = accounts_.hallById(c.hallId);
      // An unknown hall yields no session and so ends in the same refusal as a failed login.
      const auto sid = hall ? accounts_.login(text(a, 0), hall->code, text(a, 1)) : std::nullopt;
      const std::uint64_t id = c.session->id();
      if (!sid) {
        Value why = Value::object();
        if (!state_.loginRefusal.empty()) why.set("errCode", state_.loginRefusal);
        send(id, "onLogin", {Value(false), why});
        return;
      }
      // A second hall login of the account replaces the first: that session ends and its hall
      // connection is closed.
      const auto who = accounts_.accountOf(*sid);
      // Closed only after the loop, because a close that leads to `left` erases from `clients_`
      // and would invalidate the iterator in use.
      std::vector<ServerSession*> replaced;
      for (auto& [otherId, other] : clients_) {
        if (otherId == id || other.sid.empty()) continue;
        const auto theirs = accounts_.accountOf(other.sid);
        // Both parts must match: the same id under two hall codes counts as two accounts, and
        // neither login ends the other.
        if (theirs && who && (theirs->id == who->id && theirs->hallCode == who->hallCode)) {
          accounts_.logout(other.sid);
          other.sid.clear();
          replaced.push_back(other.session);
        }
      }
      for (ServerSession* s : replaced) s->close();
      c.sid = *sid;
      send(id, "onLogin", {Value(true), loginReply(*sid, false)});
    });
    on("loginBySid", [this](Client& c, const std::vector<Value>& a) {
      const std::string sid = text(a, 0);
      const std::uint64_t id = c.session->id();
      if (!accounts_.alive(sid)) {
        send(id, "onLoginBySid", {Value(false), Value::object({{"errCode", "SID_IS_NOT_EXIST"}})});
        return;
      }
      // Unlike `login`, joining by session id leaves other connections of the account open.
      c.sid = sid;
      send(id, "onLoginBySid", {Value(true), loginReply(sid, false)});
    });
    on("logout", [this](Client& c, const std::vector<Value>&) {
      if (!c.sid.empty()) accounts_.logout(c.sid);
      // The connection stays open but gets no more table pushes until it logs in again.
      c.sid.clear();
    });
    on("updateBalance", [this](Client& c, const std::vector<Value>&) {
      const auto account = accounts_.accountOf(c.sid);
      if (!account) {
        send(c.session->id(), "onUpdateBalance", {Value::object({{"event", false}})});
        return;
      }
      send(c.session->id(), "onUpdateBalance",
           {Value::object({{"event", true},
                           {"LoginName", account->id},
                           {"Balance", accounts_.credit(c.sid).value_or(0)},
                           {"currencyPic", currencySign(*account)}})});
    });
    on("changePassword", [this](Client& c, const std::vector<Value>&) {
      // Passwords are the operator's: the simulator never changes one.
      send(c.session->id(), "onChangePassword", {Value::object({{"event", false}})});
    });
    on("getCloselist", [this](Client& c, const std::vector<Value>&) {
      send(c.session->id(), "onGameCloseList", {Value::array()});
    });
    for (const char* quiet : {"setLang", "setDeviceInfo", "setRoadmapID", "subscribe", "setRoom"}) {
      on(quiet, [](Client&, const std::vector<Value>&) {});
    }
  }
  // The period is fixed here; a later change of `tablePushMs` can silence the pushes but not alter
  // their pace. Starting at 0 means no timer for the life of the service.
  if (state_.tablePushMs > 0) tablesTimer_ = runtime_.setInterval(state_.tablePushMs, [this] { pushTables(); });
}

HallService::~HallService() {
  // The timer's callback holds `this`, so it must not outlive the service.
  if (tablesTimer_) runtime_.clearTimer(tablesTimer_);
}

bool HallService::accept(ServerSession& client, const std::vector<Value>&) {
  if (state_.faults.refuseConnect) return false;
  // The entry lives from here until `left`; a refused client never gets one.
  clients_[client.id()].session = &client;
  return true;
}

void HallService::left(ServerSession& client) { clients_.erase(client.id()); }

void HallService::on(const std::string& method, Fn fn) {
  const std::string tag = (vip_ ? "HallVip:" : "Hall:") + method;
  handle(method, [this, method, tag, fn](ServerSession& s, const std::vector<Value>& args, Reply) {
    // Logged ahead of the drop check, so a dropped call still counts as heard. Only the tag is
    // kept, such as "HallVip:loginBySid", never the arguments.
    state_.calls.push_back(tag);
    if (state_.faults.drop.count(method)) return;
    const std::uint64_t id = s.id();
    // Captures the id rather than the entry: during a delay the client may leave, and the fresh
    // lookup then skips the handler instead of touching an erased entry.
    auto run = [this, id, fn, args] {
      auto it = clients_.find(id);
      if (it != clients_.end()) fn(it->second, args);
    };
    auto delay = state_.faults.delayMs.find(method);
    // With `delayMs` of 500 for "login" the handler runs 500 ms later; with no entry or 0 it runs
    // within the call itself.
    if (delay != state_.faults.delayMs.end() && delay->second > 0) runtime_.setTimeout(delay->second, run);
    else run();
  });
}

void HallService::send(std::uint64_t id, const std::string& method, std::vector<Value> args) {
  auto it = clients_.find(id);
  // A client that has already left is skipped silently, so callers need not check.
  if (it != clients_.end() && it->second.session) push(*it->second.session, method, std::move(args));
}

Value HallService::loginReply(const std::string& sid, bool vip) const {
  Value r = Value::object({{"sid", sid}, {"lobby", Value::object()}, {"betLimit", Value::array()}});
  r.set("zorvuURL", state_.chatLink);
  const auto account = accounts_.accountOf(sid);
  // Watchers may only look on; every other account may also master, host or sit.
  if (vip) r.set("vipPrivilege", account && account->extra.get("role").toText() == "observer" ? "N" : "Y");
  else r.set("videoIP", accounts_.site().mediaServer);
  if (account) r.set("LoginName", account->id);
  return r;
}

Value HallService::hallInfo(const std::string& sid) const {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return Value::object({{"credit", accounts_.credit(sid).value_or(0)}, {"time", static_cast<double>(now.count())}});
}

Value HallService::tableList() const {
  // The VIP hall falls back to the shared list while `vipTables` is unset.
  return vip_ && state_.vipTables ? state_.vipTables() : state_.tables;
}

// Currency is tested before the VIP mark, so an account with "USD" and "N" gets "NOT_RMB". Only a
// text currency other than "RMB", or a `vip` of false or "N", refuses; other values pass, as does
// a session without an account.
std::string HallService::vipRefusal(const std::string& sid) const {
  const auto a = accounts_.accountOf(sid);
  if (!a) return "";
  const Value& currency = a->extra.get("currency");
  if (currency.isText() && currency.text() != "RMB") return "NOT_RMB";
  const Value& vip = a->extra.get("vip");
  if ((vip.isBoolean() && !vip.toBoolean()) || (vip.isText() && vip.text() == "N")) return "NOT_VIP";
  return "";
}

void HallService::pushTables() {
  if (state_.tablePushMs <= 0) return;  // switched off after the start
  // Built once per round of pushes, so every client in it gets the same list.
  const Value list = tableList();
  // Ids and sids are copied first so that the sends do not run while iterating `clients_`; `send`
  // looks each id up again.
  std::vector<std::pair<std::uint64_t, std::string>> targets;
  for (auto& [id, c] : clients_) {
    if (!c.sid.empty()) targets.emplace_back(id, c.sid);
  }
  for (const auto& [id, sid] : targets) {
    send(id, "onUpdateGameInfo", {list});
    // The VIP hall's credit push: the client passes on only changed credits.
    if (vip_) send(id, "onUpdateHallInfo", {hallInfo(sid)});
  }
}

}  // namespace house
