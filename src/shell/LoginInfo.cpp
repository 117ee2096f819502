/*
 * Supplies the login steps with domains and with values that survive a restart. Lists and site
 * addresses come from Settings with built-in defaults, while the per-player values go through
 * readText, which writes the default into the local record on the first read. defaultDomain
 * additionally starts one background probe per object, whose failure may change the record later.
 */
#include "shell/LoginInfo.h"

#include <cctype>

#include "framework/utils/SMath.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/rtmp/NetConnection.h"
#include "shell/CheckDomain.h"

namespace shell {

using platform::core::Value;

namespace {

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::string piece;
  // The added comma flushes the last piece. Empty pieces and spaces are dropped, so "a, b,,c"
  // gives a, b and c.
  for (char c : text + ",") {
    if (c == ',') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else if (c != ' ') {
      piece += c;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> LoginInfo::defaultDomains() {
  auto& s = platform::core::Settings::instance();
  // A setting that is present but holds no names gives an empty list, not the built-in one;
  // callers must cope with that.
  if (s.has("default-login-domains")) return splitList(s.get("default-login-domains"));
  std::vector<std::string> out;
  // Numbers below ten are padded: login01 up to login09, then login10.
  for (int i = 1; i <= 10; ++i) out.push_back("login" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".vipbac.example");
  return out;
}

std::string LoginInfo::drDefaultDomains() {
  return platform::core::Settings::instance().get("default-login-domain", BUILT_IN_RECORD_DEFAULT);
}

std::string LoginInfo::testSite() {
  return platform::core::Settings::instance().get("test-site", "http://test.vipbac.example/");
}

std::string LoginInfo::devSite() {
  return platform::core::Settings::instance().get("dev-site", "http://dev.vipbac.example/");
}

bool LoginInfo::isHostName(const std::string& domain) { return platform::net::rtmp::isHostAddress(domain); }

LoginInfo::LoginInfo() : record_(RECORD_NAME) {}
LoginInfo::~LoginInfo() = default;

std::string LoginInfo::readText(const char* key, const std::string& fallback) {
  Value v = record_.getData(key);
  if (v.isNone()) {
    // The fallback is stored on the first read, so a default that changes later does not reach a
    // record already written.
    record_.saveData(key, fallback);
    v = record_.getData(key);
  }
  return v.isNone() ? fallback : v.toText();
}

std::string LoginInfo::defaultDomain() {
  // Read before the probe starts, which also makes sure that the record holds a value for the
  // listener to compare. A replacement made by the probe is seen from the next call on, not in
  // this result.
  const std::string stored = readText("defaultDomain", drDefaultDomains());
  if (!reprobed_) {
    // Set before the probe is made, so one object probes once, whatever the outcome.
    reprobed_ = true;
    reprobe_ = CheckDomain::create(drDefaultDomains(), "*");
    reprobeSub_ = reprobe_->subscribe(CheckDomainEvent::NoDomain, [this](platform::core::Event&) {
      // Only an unverified default gives way: one that a login stored stays.
      if (record_.getData("defaultDomain").toText() != drDefaultDomains()) return;
      const auto list = defaultDomains();
      if (list.empty()) return;
      const auto i = static_cast<std::size_t>(framework::SMath::randomRange(0, static_cast<double>(list.size()) - 1));
      // An index outside the list falls back to the first entry.
      record_.saveData("defaultDomain", list[i < list.size() ? i : 0]);
    });
  }
  return stored;
}

void LoginInfo::setDefaultDomain(const std::string& domain) { record_.saveData("defaultDomain", domain); }

std::string LoginInfo::hallid() { return readText("hallid", "32"); }
void LoginInfo::setHallid(const std::string& hallId) { record_.saveData("hallid", hallId); }

std::vector<std::string> LoginInfo::domainList() {
  const std::string json = readText("domainList", platform::core::toJson(Value::array({Value(drDefaultDomains())})));
  std::vector<std::string> out;
  auto parsed = platform::core::parseJson(json);
  // A stored text that is no JSON array yields an empty list and is left in the record.
  if (!parsed.ok() || !parsed.value().isArray()) return out;
  for (const Value& v : parsed.value().items()) out.push_back(v.toText());
  return out;
}

void LoginInfo::setDomainList(const std::vector<std::string>& list) {
  Value a = Value::array();
  for (const auto& d : list) a.push(d);
  record_.saveData("domainList", platform::core::toJson(a));
}

std::string LoginInfo::domain() { return readText("domain", drDefaultDomains()); }
void LoginInfo::setDomain(const std::string& domain) { record_.saveData("domain", domain); }

// Empties the values of one attempt only; the switches, the locked hall and the stored record
// stay.
void LoginInfo::clear() {
  id.clear();
  password.clear();
  httpType.clear();
  auth.clear();
  sid.clear();
  eSid.clear();
  zorviUrl.clear();
  appUpdateState.clear();
}

Value LoginInfo::toObject() const {
  // Secrets stay out of the snapshot: it is for looking at, and looks end up in logs.
  return Value::object({{"id", id},
                        {"httpType", httpType},
                        {"zorviUrl", zorviUrl},
                        {"appUpdateState", appUpdateState},
                        {"isIgnoreToCheckVersion", isIgnoreToCheckVersion},
                        {"isForcedInputAt", isForcedInputAt},
                        {"lockHallId", lockHallId}});
}

}  // namespace shell
