#include "tools/house/members/MemberService.h"

#include <map>

namespace house {

using platform::core::Value;

namespace {

std::string arg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() && !args[i].isNone() ? args[i].toText() : std::string();
}

Value result(bool ok) { return Value::object({{"event", ok}}); }

Value domainMap(const Hall& h, bool empty) {
  if (empty) return Value::object();
  Value list = Value::array();
  for (const auto& d : h.domains) list.push(d);
  Value map = Value::object();
  map.set(h.hallId, list);
  return map;
}

const std::map<std::string, GatewayKind>& gatewayOf() {
  static const std::map<std::string, GatewayKind> m = {
      {"Member.getLoginCode", GatewayKind::Platform},  {"Member.checkVersion", GatewayKind::Platform},
      {"Member.getServerIP", GatewayKind::Platform},   {"Member.getDomainList", GatewayKind::Member},
      {"Member.MobileActivate", GatewayKind::Member},  {"Member.decrypt", GatewayKind::Member},
      {"Member.encrypt", GatewayKind::Member},         {"Member.loginCheck", GatewayKind::Member},
  };
  return m;
}

bool servedBy(GatewayKind gateway, const std::string& method) {
  auto it = gatewayOf().find(method);
  return it != gatewayOf().end() && it->second == gateway;
}

// The media server look-up comes in two forms: the scheme probe sends nothing, a hall's look-up
// its lobby-type code ("1" to "4"), "2" and its extra text. Anything else is a client fault.
bool argumentsFit(const std::string& method, const std::vector<Value>& args) {
  if (method != "Member.getServerIP" || args.empty()) return true;
  if (args.size() != 3 || !args[0].isText() || !args[1].isText() || !args[2].isText()) return false;
  const std::string code = args[0].text();
  return (code == "1" || code == "2" || code == "3" || code == "4") && args[1].text() == "2";
}

}  // namespace

Value gatewayFault(const std::string& code, const std::string& description) {
  return Value::object({{"code", code}, {"level", "error"}, {"description", description}});
}

void MemberService::setFaults(Faults f) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_ = std::move(f);
}

Faults MemberService::faults() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return faults_;
}

std::vector<MemberService::Call> MemberService::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

MemberService::Answer MemberService::call(GatewayKind gateway, const std::string& method, const std::vector<Value>& args) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({gateway, method, args});
  }
  if (!servedBy(gateway, method)) return {true, gatewayFault("Server.ResourceNotFound", "no method " + method)};
  if (!argumentsFit(method, args))
    return {true, gatewayFault("Server.BadArguments", "wrong arguments for " + method)};
  const Faults f = faults();
  if (f.fault.count(method)) return {true, gatewayFault("Server.Fault", "fault switched on for " + method)};
  if (f.eventFalse.count(method)) return {false, result(false)};
  bool known = true;
  Value v = answer(method, args, known);
  if (!known) return {true, gatewayFault("Server.ResourceNotFound", "no method " + method)};
  return {false, v};
}

Value MemberService::answer(const std::string& method, const std::vector<Value>& args, bool& known) {
  if (method == "Member.getLoginCode") {
    Value data = Value::object();
    for (const Hall& h : accounts_.halls()) data.set(h.hallId, h.code);
    Value r = result(true);
    r.set("data", data);
    return r;
  }
  if (method == "Member.checkVersion") {
    Value r = result(true);
    const int device = args.empty() ? -1 : args[0].toInt32();
    r.set("data", Value::object({{"State", accounts_.versionStateFor(device)}}));
    return r;
  }
  if (method == "Member.getServerIP") {
    const Site s = accounts_.site();
    Value r = result(true);
    r.set("data", Value::object({{"ip", s.mediaServer}, {"lineType", s.lineType}}));
    return r;
  }
  if (method == "Member.getDomainList") {
    auto hall = accounts_.hallByCode(arg(args, 0));
    if (!hall) return result(false);
    Value r = result(true);
    r.set("domain", domainMap(*hall, faults().noDomains.count(method) > 0));
    return r;
  }
  if (method == "Member.MobileActivate") {
    auto hall = accounts_.activate(arg(args, 0));
    if (!hall) return result(false);
    Value r = result(true);
    r.set("domain", domainMap(*hall, faults().noDomains.count(method) > 0));
    return r;
  }
  if (method == "Member.decrypt" || method == "Member.encrypt") {
    if (arg(args, 1) != accounts_.site().passPhrase) return result(false);
    auto sid = method == "Member.decrypt" ? accounts_.decrypt(arg(args, 0)) : accounts_.encrypt(arg(args, 0));
    if (!sid) return result(false);
    Value r = result(true);
    r.set("sid", *sid);
    return r;
  }
  if (method == "Member.loginCheck") return result(accounts_.alive(arg(args, 0)));
  known = false;
  return Value();
}

}  // namespace house
