/*
 * Runs a login as a state machine in which each state does one network step and its answer picks
 * the next. A password login checks the input, finds a live default domain, checks the app
 * version, resolves the hall, probes the hall's domains, connects the lobby and logs in; an
 * encrypted session id enters at the activation check and joins that road at the domain probe. A
 * re-check of a running session takes two short states of its own. A step arms a time-out and
 * guards its callbacks, and an attempt ends through fail, succeed, stop or logout. ReturnWeb is a
 * separate small machine for going back to the web page.
 */
#include "shell/LoginProcess.h"

#include <cctype>

#include "framework/events/ExpectEvent.h"
#include "framework/events/HallEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/kel/layout/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/http/HttpClient.h"
#include "platform/net/remoting/RemotingConnection.h"
#include "shell/CheckDomain.h"
#include "shell/Hall.h"
#include "shell/SNet.h"

namespace shell {

using framework::HallEvent;
using framework::Kel;
using platform::core::Event;
using platform::core::Value;
namespace remoting = platform::net::remoting;

namespace {

// Hall has a remote call of that name; this is the dispatcher's.
platform::core::Subscription listen(platform::core::EventDispatcher& d, const char* type, platform::core::Listener fn) {
  return d.subscribe(type, std::move(fn));
}

// A gateway's failed call and its fault end nothing themselves: the state's time-out does, with
// the error id of that step, so that every way a step fails reads the same to the player.
void leftToTimeOut(const Value&) {}

bool isTrue(const Value& result) { return result.get("event").toBoolean(); }

std::string join(const std::vector<std::string>& list, const char* sep) {
  std::string out;
  // The separator goes before each entry but the first: "a" and "b" with "*" give "a*b".
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? sep : "") + list[i];
  return out;
}

// The domains of a server map that may go into a URL.
std::vector<std::string> hostNames(const Value& list) {
  // Anything but an array counts as an empty list, and a bad entry costs only itself, not the
  // whole list.
  std::vector<std::string> out;
  if (!list.isArray()) return out;
  for (const Value& v : list.items()) {
    const std::string d = v.toText();
    if (LoginInfo::isHostName(d)) out.push_back(d);
    else platform::core::log::warn("login: a domain from the server is no host name; left out");
  }
  return out;
}

}  // namespace

std::string LoginProcess::passPhrase() {
  // Sent with both the decrypt call and ReturnWeb's encrypt call, so one setting keeps the two
  // directions in step.
  return platform::core::Settings::instance().get("hand-off-phrase", BUILT_IN_PASS_PHRASE);
}

// The tests are case-sensitive and run in order. An Android agent containing "Linux" gives 2,
// Windows shares 1 with the iOS devices, and a text with none of these words, such as "Macintosh",
// gives 0.
std::int32_t LoginProcess::deviceOS(const std::string& os) {
  auto has = [&os](const char* s) { return os.find(s) != std::string::npos; };
  if (has("iPhone") || has("iPad") || has("iPod")) return 1;
  if (has("Linux")) return 2;
  if (has("Windows")) return 1;
  return 0;
}

LoginProcess::LoginProcess(framework::KelSuperClass& main, std::shared_ptr<LoginInfo> info)
    : main_(main), info_(info ? std::move(info) : std::make_shared<LoginInfo>()) {
  using S = framework::SStatus::State;
  // Wraps a state's action so that entering the state first raises entry_. A guard taken inside
  // the action then holds the new number, and guards of earlier states go stale. The note is also
  // what stateName reports.
  auto st = [this](auto fn, const char* note) {
    S s([this, fn](const Args& a) {
      ++entry_;
      fn(a);
    });
    sstatus.addStatus(s, note);
    return s;
  };
  // Has no work of its own, but entering it still raises entry_ and so retires callbacks of the
  // finished attempt.
  s_wait = st([](const Args&) {}, "s_wait");
  s_checkIdPassword = st([this](const Args&) { doCheckIdPassword(); }, "s_checkIdPassword");
  s_checkDefaultDomain = st([this](const Args&) { doCheckDefaultDomain(); }, "s_checkDefaultDomain");
  s_getDomainListByHallCode =
      st([this](const Args& a) { doGetDomainList(a.empty() ? "" : a[0].toText()); }, "s_getDomainListByHallCode");
  s_checkIdType = st([this](const Args&) { doCheckIdType(); }, "s_checkIdType");
  s_checkDomain = st([this](const Args&) { doCheckDomain(); }, "s_checkDomain");
  s_checkHttp = st([this](const Args& a) { doCheckHttp(a.empty() ? "" : a[0].toText()); }, "s_checkHttp");
  s_checkVersion = st([this](const Args&) { doCheckVersion(); }, "s_checkVersion");
  s_connectFMS = st([this](const Args&) { doConnectFMS(); }, "s_connectFMS");
  s_login = st([this](const Args&) { doLogin(); }, "s_login");
  s_zorvi = st([this](const Args&) { doZorvi(); }, "s_zorvi");
  s_authCheck = st([this](const Args&) { doAuthCheck(); }, "s_authCheck");
  s_sidDecrypt = st([this](const Args&) { doSidDecrypt(); }, "s_sidDecrypt");
  s_loginBySid = st([this](const Args&) { doLoginBySid(); }, "s_loginBySid");
  s_phpLoginCheck = st([this](const Args&) { doPhpLoginCheck(); }, "s_phpLoginCheck");
  s_checkGameInfo = st([this](const Args&) { doCheckGameInfo(); }, "s_checkGameInfo");
  s_loginToTestSite = st([](const Args&) {}, "s_loginToTestSite");
  s_loginToDevSite = st([](const Args&) {}, "s_loginToDevSite");
  // The entry points accept a call only in s_wait, so the machine has to stand there before the
  // first one.
  sstatus.go(s_wait);
}

LoginProcess::~LoginProcess() {
  if (gateway_) gateway_->close();
}

std::string LoginProcess::stateName() const {
  const auto* d = sstatus.statusData(sstatus.nowStatus());
  return d ? d->note : "";
}

// ---- entries ---------------------------------------------------------------------------------

void LoginProcess::login(const std::string& account, const std::string& password) {
  // A login asked for while another is under way is dropped without an event.
  if (sstatus.nowStatus() != s_wait) return;
  // Must come before the new password is stored, since clear empties that field too.
  info_->clear();
  // Kept as typed, with a possible "@" part; doCheckIdType later splits it into the id and the
  // hall code.
  account_ = account;
  info_->password = password;
  running_ = true;
  sstatus.go(s_checkIdPassword);
}

void LoginProcess::loginByESid(const std::string& auth, const std::string& eSid) {
  if (sstatus.nowStatus() != s_wait) return;
  info_->clear();
  info_->auth = auth;
  info_->eSid = eSid;
  running_ = true;
  sstatus.go(s_authCheck);
}

// Does not clear the login data: the session id left by the last login is exactly what gets
// checked.
void LoginProcess::loginCheck() {
  if (sstatus.nowStatus() != s_wait) return;
  running_ = true;
  sstatus.go(s_phpLoginCheck);
}

void LoginProcess::loginBySid() { info_->clear(); }

void LoginProcess::loginToTestSite(const std::string& account, const std::string& password, const std::string& hallId) {
  directLogin(LoginInfo::testSite(), account, password, hallId);
}

void LoginProcess::loginToDevSite(const std::string& account, const std::string& password, const std::string& hallId) {
  directLogin(LoginInfo::devSite(), account, password, hallId);
}

// Skips the version, hall and domain steps, so the caller's hall id and the site stand in for what
// those would have found. The site must end in "/", because doConnectFMS appends to it directly.
// The hall id is written to the lasting record, not just to this attempt.
void LoginProcess::directLogin(const std::string& site, const std::string& account, const std::string& password,
                               const std::string& hallId) {
  if (sstatus.nowStatus() != s_wait) return;
  account_ = account;
  info_->id = account;
  info_->password = password;
  info_->setHallid(hallId);
  Kel::setDomain(site);
  running_ = true;
  sstatus.go(s_connectFMS);
}

// Works in any state and raises no login event; a running attempt is dropped, since its guards
// fail once running_ is false.
void LoginProcess::logout() {
  info_->clear();
  if (auto h = hall()) h->logout();
  running_ = false;
  sstatus.go(s_wait);
}

// ---- plumbing --------------------------------------------------------------------------------

std::function<bool()> LoginProcess::guard() {
  // The result is true only while the object lives, the attempt runs and the state has not been
  // entered anew. A guard made at entry 5 fails as soon as entry 6 begins, even if that is the
  // same state again. Liveness is tested first because the other two tests read members.
  const auto me = entry_;
  return [self = lifetime_.ref(this), me] { return self && self->running_ && self->entry_ == me; };
}

// Starts the time limit of the current step and ends the attempt with errCode if the step has not
// moved on. With clearFirst the login data is emptied before the error is raised, so listeners
// already find it empty. Call it from within the state's action, because the guard is taken here.
void LoginProcess::arm(const char* errCode, bool clearFirst) {
  const std::string id = errCode;
  timeout_.setTimeoutHandle(LoginInfo::timeOut, sstatus, [this, id, clearFirst, ok = guard()] {
    if (!ok()) return;
    if (clearFirst) info_->clear();
    fail(id);
  });
}

// Abandons the attempt without raising an event. The hall listeners are kept, but they do nothing
// while running_ is false.
void LoginProcess::stop() {
  if (!running_) return;
  running_ = false;
  timeout_.clear();
  delay_.clear();
  if (gateway_) gateway_->close();
  checkSubs_.clear();
  check_.reset();
  stepSubs_.clear();
  sstatus.go(s_wait);
}

void LoginProcess::fail(const std::string& errCode) {
  if (!running_) return;
  // Lowered before the event goes out, so a second failure from a listener or a late callback is
  // ignored and an attempt reports one result.
  running_ = false;
  timeout_.clear();
  if (gateway_) gateway_->close();
  LoginProcessEvent e(LoginProcessEvent::LoginError);
  e.errCode = errCode;
  // A listener may destroy this object during the dispatch, so the state is touched afterwards
  // only if it still lives. The machine is not yet back in s_wait while listeners run: a login
  // started directly from one is dropped and has to wait until the dispatch is over.
  auto self = lifetime_.ref(this);
  dispatchEvent(e);
  if (self) sstatus.go(s_wait);
}

void LoginProcess::succeed() {
  if (!running_) return;
  running_ = false;
  timeout_.clear();
  LoginProcessEvent e(LoginProcessEvent::LoginSuccess);
  // Shares the live login data, not a snapshot; a later clear is visible to whoever keeps the
  // pointer.
  e.info = info_;
  auto self = lifetime_.ref(this);
  dispatchEvent(e);
  if (self) sstatus.go(s_wait);
}

// Keeps one gateway at a time: a new step closes the previous connection. The returned reference
// is valid until the next call of this method.
remoting::RemotingConnection& LoginProcess::gateway(const std::string& url) {
  if (gateway_) gateway_->close();
  gateway_ = std::make_unique<remoting::RemotingConnection>(platform::net::http::HttpClient::shared());
  gateway_->connect(url);
  return *gateway_;
}

// Reading the default domain can also start LoginInfo's one-time probe of the record default.
std::string LoginProcess::memberGateway() { return "http://" + info_->defaultDomain() + "/amfphp/gateway.php"; }

// Null when there is no current hall or it is of another type; the steps that need one then return
// and let their time-out end the attempt.
std::shared_ptr<Hall> LoginProcess::hall() const { return std::dynamic_pointer_cast<Hall>(Kel::hall()); }

// ---- states ----------------------------------------------------------------------------------

void LoginProcess::doCheckIdPassword() {
  delay_.setTimeToPerform(100, [this, ok = guard()] {
    if (!ok()) return;
    // The name is tested first: with both fields empty only CHECK_USERNAME is raised.
    if (account_.empty()) fail("CHECK_USERNAME");
    else if (info_->password.empty()) fail("CHECK_PASSWORD");
    else sstatus.go(s_checkDefaultDomain);
  });
}

void LoginProcess::probe(const std::vector<std::string>& domains) {
  // The listeners of the previous probe go before the probe itself is replaced, so its late result
  // cannot reach them.
  checkSubs_.clear();
  check_ = CheckDomain::create(join(domains, "*"), "*");
}

void LoginProcess::doCheckDefaultDomain() {
  arm("CODE_10002005");
  probe(LoginInfo::defaultDomains());
  auto ok = guard();
  checkSubs_.push_back(listen(*check_, CheckDomainEvent::Check, [this, ok](Event& e) {
    if (!ok()) return;
    const auto* found = framework::expectEvent<CheckDomainEvent>(e, "login");
    if (!found) return;
    // Stored before the state changes, because doCheckVersion builds its address from this value.
    info_->setDefaultDomain(found->url());
    sstatus.go(s_checkVersion);
  }));
  checkSubs_.push_back(listen(*check_, CheckDomainEvent::NoDomain, [this, ok](Event&) {
    if (ok()) fail("DOMAINLIST_ERROR");
  }));
}

void LoginProcess::doCheckVersion() {
  arm("CODE_10002001");
  auto ok = guard();
  auto& gw = gateway("http://" + info_->defaultDomain() + "/kel/amfphp/gateway.php");
  gw.setOnStatus(leftToTimeOut);
  gw.call(
      "Member.checkVersion",
      {Value(deviceOS(framework::Device::os())), Value(APP_ID), Value(APP_VERSION)},
      [this, ok](const Value& r) {
        if (!ok()) return;
        if (!isTrue(r)) {
          fail("CODE_10002013");
          return;
        }
        // Decides in doCheckIdType whether this app version may log in; "Review" and "Enable" are
        // the values told apart there.
        info_->appUpdateState = r.get("data").get("State").toText();
        sstatus.go(s_checkIdType);
      },
      leftToTimeOut);
}

void LoginProcess::doCheckIdType() {
  // With the version check switched off, the state no longer demands an update, but a forced "@"
  // below is still enforced.
  const bool gate = !info_->isIgnoreToCheckVersion;
  const std::string& state = info_->appUpdateState;
  std::string hallCode;
  const auto at = account_.find('@');
  if (at != std::string::npos) {
    info_->id = account_.substr(0, at);
    const auto next = account_.find('@', at + 1);
    // The code is the text between the first and second "@": "bob@xy" and "bob@xy@z" both give the
    // id bob and the code xy. "bob@" gives an empty code, which doGetDomainList refuses.
    hallCode = account_.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    // An app locked to one hall refuses accounts of others, with the same error as a wrong
    // password.
    if (!info_->lockHallId.empty() && hallCode != Kel::getHallCode(info_->lockHallId)) {
      fail("USERNAME_OR_PASSWORD_ERROR");
      return;
    }
    if (gate && state != "Review" && state != "Enable") {
      fail("UPDATE_APP");
      return;
    }
  } else {
    info_->id = account_;
    // Without an "@" the hall comes from the stored id, unless a locked hall overrides it. When
    // "@" is compulsory, only the "Review" state passes, and the review hall then replaces both.
    hallCode = Kel::getHallCode(info_->hallid());
    if (!info_->lockHallId.empty()) hallCode = Kel::getHallCode(info_->lockHallId);
    if (info_->isForcedInputAt) {
      if (state != "Review") {
        fail("NOT_ACTIVATED");
        return;
      }
      hallCode = Kel::getHallCode(LoginInfo::reviewHallId);
    }
    if (gate && state != "Review") {
      if (state != "Enable") {
        fail("UPDATE_APP");
        return;
      }
      const std::string stored = info_->hallid();
      // "32" is the fallback hallid() writes when nothing was stored, so here it means that no
      // hall has been chosen yet. Such a player has to type the hall after an "@", and so does one
      // whose record still names the review hall.
      if (stored == "32" || stored == LoginInfo::reviewHallId) {
        fail("NOT_ACTIVATED");
        return;
      }
    }
  }
  // The code travels as the state's argument and arrives in doGetDomainList as a[0].
  sstatus.go({s_getDomainListByHallCode, hallCode});
}

void LoginProcess::doGetDomainList(const std::string& hallCode) {
  arm("CODE_10002010");
  if (hallCode.empty()) {
    fail("HALLCODE_ERROR");
    return;
  }
  auto ok = guard();
  auto& gw = gateway(memberGateway());
  gw.setOnStatus([this, ok](const Value& info) {
    // Only a bad-version status ends the step at once with its own error; other statuses are left
    // to the time-out.
    if (ok() && info.get("code").toText() == remoting::CALL_BAD_VERSION) fail("CODE_10002015");
  });
  gw.call(
      "Member.getDomainList", {Value(hallCode)},
      [this, ok](const Value& r) {
        if (!ok()) return;
        if (!isTrue(r)) {
          fail("USERNAME_OR_PASSWORD_ERROR");
          return;
        }
        const Value& map = r.get("domain");
        if (!map.isObject() || map.entries().empty()) return;  // the time-out decides
        // The map's keys are hall ids and its values their domain lists. Only the first entry
        // counts: with a first key "7" holding two valid names, hall id 7 and those two names are
        // stored.
        const auto& first = map.entries().front();
        info_->setHallid(first.first);
        info_->setDomainList(hostNames(first.second));
        sstatus.go(s_checkDomain);
      },
      leftToTimeOut);
}

void LoginProcess::doCheckDomain() {
  arm("CODE_10002005");
  probe(info_->domainList());
  auto ok = guard();
  checkSubs_.push_back(listen(*check_, CheckDomainEvent::Check, [this, ok](Event& e) {
    if (!ok()) return;
    const auto* found = framework::expectEvent<CheckDomainEvent>(e, "login");
    if (!found) return;
    const std::string d = found->url();
    // Stored for later runs as well as passed on; the next state works with its argument, not with
    // the record.
    info_->setDomain(d);
    sstatus.go({s_checkHttp, d});
  }));
  checkSubs_.push_back(listen(*check_, CheckDomainEvent::NoDomain, [this, ok](Event&) {
    if (ok()) fail("DOMAINLIST_ERROR");
  }));
}

void LoginProcess::doCheckHttp(const std::string& domain) {
  arm("CODE_10002011");
  auto ok = guard();
  SNet::getHttps(domain, [this, ok, domain](const std::string& answer) {
    if (!ok()) return;
    if (answer == SNet::http || answer == SNet::https) info_->httpType = answer;
    // Built after httpType has been updated, since it supplies the scheme. The closing "/" is
    // required, as later steps append paths such as "kel/" without adding one.
    Kel::setDomain(info_->httpType + "://" + domain + "/");
    sstatus.go(s_connectFMS);
  });
}

void LoginProcess::doConnectFMS() {
  arm("CODE_10002006");
  // Listeners on the old hall are dropped before it is replaced, so nothing it still raises can
  // touch this attempt.
  hallSubs_.clear();
  stepSubs_.clear();
  main_.renewHall(LoginInfo::hallName);
  // Fetched after renewHall, so that the listeners below go onto the new hall.
  auto h = hall();
  if (!h) return;  // no lobby connection can be made: the time-out ends it
  auto ok = guard();
  // Shared by all copies of the listener, so only the first status decides. A failed connection
  // that then also reports a close raises one error, not two.
  auto first = std::make_shared<bool>(true);
  hallSubs_.push_back(listen(*h, HallEvent::NET_STATUS, [this, ok, first](Event& e) {
    if (!*first || !ok()) return;
    const auto* he = framework::expectEvent<HallEvent>(e, "login");
    if (!he) return;
    *first = false;
    if (he->status == "NetConnection.Connect.Success") {
      // A full set of id, account and password wins over an encrypted session id. loginByESid has
      // cleared id and password beforehand, so an account left over from an earlier login cannot
      // divert it.
      if (!info_->id.empty() && !account_.empty() && !info_->password.empty()) sstatus.go(s_login);
      else if (!info_->eSid.empty()) sstatus.go(s_sidDecrypt);
      else fail("LOGIN_FAILED");
    } else {
      fail("CODE_10002012");
    }
  }));
  // Tests running_ instead of a step's guard, because a refused region must end the attempt in
  // whichever later step the answer arrives.
  hallSubs_.push_back(listen(*h, HallEvent::CHECK_IP, [self = lifetime_.ref(this)](Event& e) {
    if (!self || !self->running_) return;
    const auto* he = framework::expectEvent<HallEvent>(e, "login");
    if (he && !he->data.get("event").toBoolean()) self->fail("AREA_DENIED");
  }));
  // Held by the hall, not by this attempt: a later attempt (a session re-check) replaces this one
  // while the hall stays, and a logout on it must still empty the login data.
  h->addEventListener(HallEvent::ON_LOGOUT, [data = std::weak_ptr<LoginInfo>(info_)](Event&) {
    if (auto d = data.lock()) d->clear();
  });
  // Hall accepts an id only while its own is still "0", so a hall that already has another would
  // keep it.
  h->setHallID(info_->hallid());
  h->connect(Kel::getDomain() + "kel/");
}

void LoginProcess::doLogin() {
  arm("CODE_10002007");
  auto h = hall();
  if (!h) return;
  auto ok = guard();
  h->addDeviceInfo("deviceID", framework::Device::deviceName());
  h->setDeviceInfo();
  // The listener is in place before the login call is sent, so even an immediate answer is caught.
  stepSubs_.push_back(listen(*h, HallEvent::ON_LOGIN, [this, ok](Event& e) {
    if (!ok()) return;
    const auto* he = framework::expectEvent<HallEvent>(e, "login");
    if (!he) return;
    if (he->status == "Login.Success") {
      info_->sid = Kel::getSID();
      sstatus.go(s_zorvi);
    } else if (he->status.rfind("Login.Failed", 0) == 0) {
      const Value& code = he->data.get("errCode");
      const std::string id = code.isNone() ? "" : code.toText();
      // A refusal without a reason still tells the player something.
      fail(id.empty() ? "LOGIN_FAILED" : id);
    }
  }));
  h->login(info_->id, info_->password);
}

void LoginProcess::doZorvi() {
  arm("CODE_10002009");
  auto h = hall();
  if (!h) return;
  auto ok = guard();
  // An event raised before this state is entered is missed, and the step then runs into its
  // time-out.
  stepSubs_.push_back(listen(*h, HallEvent::ZORVI_URL, [this, ok](Event& e) {
    if (!ok()) return;
    const auto* he = framework::expectEvent<HallEvent>(e, "login");
    if (!he) return;
    const Value& link = he->data;
    const std::string lang = Kel::getLanguage();
    // "tw" becomes zh-tw, "cn" becomes zh-cn, and any other language en.
    const std::string code = lang == "tw" ? "zh-tw" : lang == "cn" ? "zh-cn" : "en";
    const std::string text = link.isNone() ? "" : link.toText();
    // The language is added with "&", which relies on the link already having a query part. A
    // missing link stays empty and does not stop the login from succeeding.
    info_->zorviUrl = text.empty() ? "" : text + "&lang=" + code;
    succeed();
  }));
}

void LoginProcess::doAuthCheck() {
  arm("CODE_10002004");
  auto ok = guard();
  auto& gw = gateway(memberGateway());
  gw.setOnStatus(leftToTimeOut);
  gw.call(
      "Member.MobileActivate", {Value(info_->auth)},
      [this, ok](const Value& r) {
        if (!ok()) return;
        if (!isTrue(r)) {
          fail("AUTH_ERROR");
          return;
        }
        const Value& map = r.get("domain");
        if (map.isObject() && !map.entries().empty()) {
          info_->setHallid(map.entries().front().first);
          // Looks the list up under the hall id stored one line above, so the two calls must keep
          // this order.
          info_->setDomainList(hostNames(map.get(info_->hallid())));
        } else {
          // No hall in the answer: no domains to probe, not those of an earlier login.
          info_->setDomainList({});
        }
        // From here on the road is that of a password login; doConnectFMS branches off again
        // because eSid is set.
        sstatus.go(s_checkDomain);
      },
      leftToTimeOut);
}

void LoginProcess::doSidDecrypt() {
  arm("CODE_10002003");
  auto ok = guard();
  auto& gw = gateway(memberGateway());
  gw.setOnStatus(leftToTimeOut);
  gw.call(
      "Member.decrypt", {Value(info_->eSid), Value(passPhrase())},
      [this, ok](const Value& r) {
        if (!ok()) return;
        if (!isTrue(r)) {
          fail("LOGIN_FAILED");
          return;
        }
        // Must be stored before the state changes: doLoginBySid sends this value to the hall.
        info_->sid = r.get("sid").toText();
        sstatus.go(s_loginBySid);
      },
      leftToTimeOut);
}

void LoginProcess::doLoginBySid() {
  arm("CODE_10002008");
  auto h = hall();
  if (!h) return;
  auto ok = guard();
  h->addDeviceInfo("deviceID", framework::Device::deviceName());
  h->setDeviceInfo();
  stepSubs_.push_back(listen(*h, HallEvent::ON_LOGIN_BY_SID, [this, ok](Event& e) {
    if (!ok()) return;
    const auto* he = framework::expectEvent<HallEvent>(e, "login");
    if (!he) return;
    // Unlike in doLogin, the server's own error code is not passed on; each refusal reads as an
    // unknown session.
    if (he->status == "Login.Success") sstatus.go(s_zorvi);
    else if (he->status.rfind("Login.Failed", 0) == 0) fail("SID_IS_NOT_EXIST");
  }));
  h->loginBySid(info_->sid);
}

void LoginProcess::doPhpLoginCheck() {
  // Every way this step fails empties the login data before the error is raised: the time-out, a
  // failed call and a refused session.
  arm("TIMEOUT", true);
  auto ok = guard();
  auto& gw = gateway(memberGateway());
  gw.setOnStatus([this, ok](const Value& status) {
    if (ok() && status.get("code").toText() == remoting::CALL_FAILED) {
      info_->clear();
      fail("DISCONNECT");
    }
  });
  gw.call(
      "Member.loginCheck", {Value(info_->sid)},
      [this, ok](const Value& r) {
        if (!ok()) return;
        if (isTrue(r)) {
          sstatus.go(s_checkGameInfo);
        } else {
          info_->clear();
          fail("USER_NOT_LOGIN");
        }
      },
      leftToTimeOut);
}

void LoginProcess::doCheckGameInfo() {
  arm("DISCONNECT", true);
  auto base = Kel::hall();
  if (!base) return;
  auto ok = guard();
  // Takes the next table push as the sign that the existing lobby connection still delivers. Its
  // content is not looked at, and if none comes in time the session is reported as disconnected.
  stepSubs_.push_back(base->subscribe(HallEvent::GAME_INFO, [this, ok](Event&) {
    if (ok()) succeed();
  }));
}

// ---- the way back to the web site ------------------------------------------------------------

namespace {

// The encrypted session id goes into a query: everything but the unreserved characters is escaped.
std::string queryEscape(const std::string& text) {
  static const char* hexDigits = "0123456789ABCDEF";
  std::string out;
  // Bytes are read as unsigned, since a negative value would be invalid for isalnum and would
  // index before the digit table. A "+" is 0x2B, so its halves 2 and 11 give "%2B".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hexDigits[c >> 4];
      out += hexDigits[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

ReturnWeb::ReturnWeb() {
  s_web = sstatus.addStatus([this] { doWeb(); }, "s_web");
  // The time-out and the server's answer both lead here, so the cleanup stands in one place.
  s_end = sstatus.addStatus([this] {
    timeout_.clear();
    if (gateway_) gateway_->close();
  }, "s_end");
}

ReturnWeb::~ReturnWeb() {
  if (gateway_) gateway_->close();
}

bool ReturnWeb::ended() const { return sstatus.nowStatus() == s_end; }

void ReturnWeb::start() {
  // Each object makes the trip once: a call during it or after its end does nothing.
  if (sstatus.nowStatus() == s_web || ended()) return;
  // Without a session or a domain the machine stays unstarted, and start may be called again
  // later.
  if (Kel::getSID().empty() || Kel::getDomain().empty()) return;
  sstatus.go(s_web);
}

void ReturnWeb::doWeb() {
  auto self = lifetime_.ref(this);
  timeout_.setTimeoutHandle(LoginInfo::timeOut, sstatus, [this, self] {
    // Liveness is tested before any member is read. The state test keeps the time-out and the
    // answer from both acting, as whichever comes first moves the machine to s_end.
    if (!self || sstatus.nowStatus() != s_web) return;
    Kel::createAlert(Kel::getDictID("CODE_10002002"), "");
    sstatus.go(s_end);
  });
  gateway_ = std::make_unique<remoting::RemotingConnection>(platform::net::http::HttpClient::shared());
  gateway_->connect(Kel::getDomain() + "amfphp/gateway.php");
  gateway_->setOnStatus(leftToTimeOut);
  gateway_->call(
      "Member.encrypt", {Value(Kel::getSID()), Value(LoginProcess::passPhrase())},
      [this, self](const Value& r) {
        if (!self || sstatus.nowStatus() != s_web) return;
        // The session id is escaped because it becomes part of a query. A refused answer skips the
        // navigation and ends without an alert.
        if (isTrue(r)) Kel::navigateTo(Kel::getDomainRdA() + LOGIN_PAGE + queryEscape(r.get("sid").toText()), "_self");
        sstatus.go(s_end);
      },
      leftToTimeOut);
}

}  // namespace shell
