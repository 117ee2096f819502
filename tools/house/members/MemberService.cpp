/*
 * Answers remote calls by looking the method name up in one table and running the handler found
 * there. A call is recorded first, then checked for its gateway and arguments, then for switched
 * faults, and only then reaches its handler. The handlers keep no state and build their answers
 * from Accounts, which does its own locking; mutex_ here guards just the fault switches and the
 * call record.
 */
#include "tools/house/members/MemberService.h"

#include <map>

namespace house {

using platform::core::Value;

namespace {

// A missing or none argument reads as empty text, so handlers need not check the count; an absent
// id simply fails its look-up.
std::string arg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() && !args[i].isNone() ? args[i].toText() : std::string();
}

Value result(bool ok) { return Value::object({{"event", ok}}); }

// The map has the hall id as its one key and the list of domains as its value. `empty` serves the
// noDomains switch: the call still succeeds, but names no hall.
Value domainMap(const Hall& h, bool empty) {
  if (empty) return Value::object();
  Value list = Value::array();
  for (const auto& d : h.domains) list.push(d);
  Value map = Value::object();
  map.set(h.hallId, list);
  return map;
}

// The media server look-up comes in two forms: the scheme probe sends nothing, a hall's look-up
// its lobby-type code ("1" to "4"), "2" and its extra text. Anything else is a client fault.
bool argumentsFit(const std::string& method, const std::vector<Value>& args) {
  // Other methods pass with any arguments, as their handlers cope with absent ones.
  if (method != "Member.getServerIP" || args.empty()) return true;
  // The count is tested before any element is read. Numbers do not pass for text: a numeric 2 is
  // refused where "2" fits. The third text may be anything.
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

// A new method needs a row here to be reachable. Encrypt and decrypt share a handler that tells
// them apart by name.
const std::map<std::string, MemberService::Method> MemberService::kMethods = {
    {"Member.getLoginCode", {GatewayKind::Platform, &MemberService::loginCodes}},
    {"Member.checkVersion", {GatewayKind::Platform, &MemberService::versionState}},
    {"Member.getServerIP", {GatewayKind::Platform, &MemberService::serverIp}},
    {"Member.getDomainList", {GatewayKind::Member, &MemberService::domainList}},
    {"Member.MobileActivate", {GatewayKind::Member, &MemberService::mobileActivate}},
    {"Member.decrypt", {GatewayKind::Member, &MemberService::sessionCipher}},
    {"Member.encrypt", {GatewayKind::Member, &MemberService::sessionCipher}},
    {"Member.loginCheck", {GatewayKind::Member, &MemberService::loginCheck}},
};

MemberService::Answer MemberService::call(GatewayKind gateway, const std::string& method, const std::vector<Value>& args) {
  {
    // The lock covers only the record, which therefore includes refused calls. It must be released
    // before faults() below, and before handlers that call it, because they lock the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({gateway, method, args});
  }
  auto served = kMethods.find(method);
  if (served == kMethods.end() || served->second.gateway != gateway)
    return {true, gatewayFault("Server.ResourceNotFound", "no method " + method)};
  if (!argumentsFit(method, args))
    return {true, gatewayFault("Server.BadArguments", "wrong arguments for " + method)};
  // Works on a copy, so both tests see the same switches. A method in both sets answers with the
  // fault.
  const Faults f = faults();
  if (f.fault.count(method)) return {true, gatewayFault("Server.Fault", "fault switched on for " + method)};
  if (f.eventFalse.count(method)) return {false, result(false)};
  return {false, (this->*served->second.answer)(method, args)};
}

Value MemberService::loginCodes(const std::string&, const Args&) {
  Value data = Value::object();
  for (const Hall& h : accounts_.halls()) data.set(h.hallId, h.code);
  Value r = result(true);
  r.set("data", data);
  return r;
}

Value MemberService::versionState(const std::string&, const Args& args) {
  Value r = result(true);
  // Without an argument the device is -1, which gets the general state unless a state was set for
  // -1 itself.
  const int device = args.empty() ? -1 : args[0].toInt32();
  r.set("data", Value::object({{"State", accounts_.versionStateFor(device)}}));
  return r;
}

// The lobby code was checked by argumentsFit and does not affect the answer: each lobby gets the
// same server.
Value MemberService::serverIp(const std::string&, const Args&) {
  const Site s = accounts_.site();
  Value r = result(true);
  r.set("data", Value::object({{"ip", s.mediaServer}, {"lineType", s.lineType}}));
  return r;
}

Value MemberService::domainList(const std::string& method, const Args& args) {
  return domainsOf(method, accounts_.hallByCode(arg(args, 0)));
}

// Differs from domainList only in finding the hall by hand-off token instead of hall code.
Value MemberService::mobileActivate(const std::string& method, const Args& args) {
  return domainsOf(method, accounts_.activate(arg(args, 0)));
}

// `method` selects the noDomains switch, so the two callers can be switched separately.
Value MemberService::domainsOf(const std::string& method, const std::optional<Hall>& hall) {
  if (!hall) return result(false);
  Value r = result(true);
  r.set("domain", domainMap(*hall, faults().noDomains.count(method) > 0));
  return r;
}

// Decrypts or encrypts a session id, for the holder of the site's pass phrase only.
Value MemberService::sessionCipher(const std::string& method, const Args& args) {
  // A missing pass phrase reads as empty and cannot match one from parseDirectory, which refuses
  // an empty phrase.
  if (arg(args, 1) != accounts_.site().passPhrase) return result(false);
  auto sid = method == "Member.decrypt" ? accounts_.decrypt(arg(args, 0)) : accounts_.encrypt(arg(args, 0));
  if (!sid) return result(false);
  Value r = result(true);
  // For encrypt, "sid" carries the opaque token rather than the session id.
  r.set("sid", *sid);
  return r;
}

Value MemberService::loginCheck(const std::string&, const Args& args) { return result(accounts_.alive(arg(args, 0))); }

}  // namespace house
