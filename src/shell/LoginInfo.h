#pragma once
// The login road's data: the values of one attempt, the shell's switches, and four settings
// that outlive the run in the local record "LoginInfo" (default login domain, hall id, the
// hall's domain list and the chosen domain). The shell keeps one for the whole run and hands it
// to every attempt. Loop thread only.
//
// The deployment's domains are settings: "default-login-domain" (the record default, also the
// first value of every stored domain) and "default-login-domains" (comma-separated list).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/DataRecord.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace shell {

class CheckDomain;

struct LoginInfoHttpType {
  static constexpr const char* http = "http";
  static constexpr const char* https = "https";
};

class LoginInfo {
 public:
  static constexpr std::int32_t timeOut = 10000;
  static constexpr const char* hallName = "app";
  static constexpr const char* reviewHallId = "3819946";
  static constexpr const char* RECORD_NAME = "LoginInfo";
  static constexpr const char* BUILT_IN_RECORD_DEFAULT = "www.vipbac.example";

  static std::vector<std::string> defaultDomains();
  static std::string drDefaultDomains();
  // The base URLs (ending in "/") of the test and the development site: the settings "test-site"
  // and "dev-site".
  static std::string testSite();
  static std::string devSite();
  // Whether a server-sent domain may go into a URL: letters, digits, "-" and "." with an
  // optional ":port".
  static bool isHostName(const std::string& domain);

  LoginInfo();
  ~LoginInfo();
  LoginInfo(const LoginInfo&) = delete;
  LoginInfo& operator=(const LoginInfo&) = delete;

  // Attempt fields.
  std::string id, password, httpType, auth, sid, eSid, zorviUrl, appUpdateState;
  // Switches.
  bool isIgnoreToCheckVersion = false;
  bool isForcedInputAt = false;
  std::string lockHallId;

  // The stored default login domain. The first read of a run also re-probes the record default;
  // when that fails and the stored value is still the record default, a random entry of the list
  // replaces it. A default that a login has verified is never replaced.
  std::string defaultDomain();
  void setDefaultDomain(const std::string& domain);
  std::string hallid();
  void setHallid(const std::string& hallId);
  std::vector<std::string> domainList();
  void setDomainList(const std::vector<std::string>& list);
  std::string domain();
  void setDomain(const std::string& domain);

  void clear();
  platform::core::Value toObject() const;

 private:
  std::string readText(const char* key, const std::string& fallback);

  framework::DataRecord record_;
  std::shared_ptr<CheckDomain> reprobe_;
  platform::core::Subscription reprobeSub_;  // the probe may outlive this object
  bool reprobed_ = false;
};

}  // namespace shell
