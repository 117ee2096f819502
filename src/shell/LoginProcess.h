#pragma once
// One login attempt as a state machine: finds a reachable login domain, asks the version state,
// routes the account to its hall, probes the hall's domains and the gateway's scheme, makes a
// new lobby connection the facade's current one and logs in on it. Three entries: a password
// login, a session re-check on return to the application, and a hand-off from the member web
// site. Every attempt ends with exactly one LoginProcessEvent; whatever arrives after the state
// that asked for it has been left is ignored. One instance per attempt. Loop thread only.
//
// The hand-off pass phrase is the setting "hand-off-phrase" (built-in default below). Passwords,
// session ids, tokens and the phrase never reach a log line.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/SStatus.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "platform/core/WeakRef.h"
#include "shell/LoginInfo.h"

namespace framework {
class KelSuperClass;
}
namespace platform::net::remoting {
class RemotingConnection;
}

namespace shell {

class CheckDomain;
class Hall;

class LoginProcessEvent : public platform::core::Event {
 public:
  static constexpr const char* LoginSuccess = "LoginProcessEvent:LoginSuccess";
  static constexpr const char* LoginError = "LoginProcessEvent:LoginError";
  explicit LoginProcessEvent(std::string type) : Event(std::move(type)) {}
  std::shared_ptr<LoginInfo> info;  // on success
  std::string errCode;              // on error
};

class LoginProcess : public platform::core::EventDispatcher {
 public:
  static constexpr const char* BUILT_IN_PASS_PHRASE = "house-hand-off-phrase";
  static constexpr const char* APP_ID = "com.vipbac.client";
  static constexpr const char* APP_VERSION = "1.0.0";
  static std::string passPhrase();
  // 1 for iPhone, iPad or iPod, else 2 for Linux, else 1 for Windows, else 0.
  static std::int32_t deviceOS(const std::string& osText);

  explicit LoginProcess(framework::KelSuperClass& main, std::shared_ptr<LoginInfo> info = nullptr);
  ~LoginProcess() override;

  void login(const std::string& account, const std::string& password);
  void loginByESid(const std::string& auth, const std::string& eSid);
  void loginCheck();
  void loginBySid();
  void logout();
  // Straight to the lobby connection of the test or the development site, with a hall id of
  // their own (nothing in the application calls them).
  void loginToTestSite(const std::string& account, const std::string& password, const std::string& hallId);
  void loginToDevSite(const std::string& account, const std::string& password, const std::string& hallId);
  const std::shared_ptr<LoginInfo>& getInfo() const { return info_; }
  // Whether an attempt runs: from its entry call until its one final event.
  bool running() const { return running_; }
  // Ends a running attempt without an event: its time-out, gateway call and probes are dropped
  // and every later answer finds it back in s_wait.
  void stop();

  framework::SStatus sstatus{"LoginProcess"};
  framework::SStatus::State s_wait, s_checkIdPassword, s_checkDefaultDomain, s_getDomainListByHallCode, s_checkIdType,
      s_checkDomain, s_checkHttp, s_checkVersion, s_connectFMS, s_login, s_zorvi, s_authCheck, s_sidDecrypt,
      s_loginBySid, s_phpLoginCheck, s_checkGameInfo, s_loginToTestSite, s_loginToDevSite;

  std::string stateName() const;

 private:
  using Args = framework::SStatus::Args;
  void arm(const char* errCode, bool clearFirst = false);
  void directLogin(const std::string& site, const std::string& account, const std::string& password,
                   const std::string& hallId);
  void fail(const std::string& errCode);
  void succeed();
  // A handler of the state entered as `entry` acts only while that entry is the latest.
  std::function<bool()> guard();
  // A fresh gateway connection for the state's one call.
  platform::net::remoting::RemotingConnection& gateway(const std::string& url);
  std::string memberGateway();
  void probe(const std::vector<std::string>& domains);
  std::shared_ptr<Hall> hall() const;

  void doCheckIdPassword();
  void doCheckDefaultDomain();
  void doCheckVersion();
  void doCheckIdType();
  void doGetDomainList(const std::string& hallCode);
  void doCheckDomain();
  void doCheckHttp(const std::string& domain);
  void doConnectFMS();
  void doLogin();
  void doZorvi();
  void doAuthCheck();
  void doSidDecrypt();
  void doLoginBySid();
  void doPhpLoginCheck();
  void doCheckGameInfo();

  framework::KelSuperClass& main_;
  std::shared_ptr<LoginInfo> info_;
  std::string account_;
  framework::TimeBlock timeout_, delay_;
  std::unique_ptr<platform::net::remoting::RemotingConnection> gateway_;
  std::shared_ptr<CheckDomain> check_;
  std::vector<platform::core::Subscription> checkSubs_, hallSubs_, stepSubs_;
  bool running_ = false;
  std::uint64_t entry_ = 0;  // one serial per state entry, for late answers
  // Last, so that it ends first: answers and time-outs that come after this attempt has gone
  // find it expired before any member is torn down.
  platform::core::Lifetime lifetime_;
};

// The way back to the member web site: the facade's session id, encrypted by the member gateway
// of the member-site base with the pass phrase, goes to the member centre's login page, opened in
// the application's own window. An answer with `event` false ends it silently; without an answer
// in 10000 ms the player sees "CODE_10002002". Runs once; keep it until it has ended.
class ReturnWeb {
 public:
  static constexpr const char* LOGIN_PAGE = "mobile/login/apilogin?u=";

  ReturnWeb();
  ~ReturnWeb();
  ReturnWeb(const ReturnWeb&) = delete;
  ReturnWeb& operator=(const ReturnWeb&) = delete;

  // Does nothing without a session id or a member-site base.
  void start();
  bool ended() const;

  framework::SStatus sstatus{"ReturnWeb"};
  framework::SStatus::State s_web, s_end;

 private:
  void doWeb();
  framework::TimeBlock timeout_;
  std::unique_ptr<platform::net::remoting::RemotingConnection> gateway_;
  platform::core::Lifetime lifetime_;  // last, so that it ends first (see LoginProcess)
};

}  // namespace shell
