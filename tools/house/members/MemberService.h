#pragma once
// The Member.* remote calls of the two web gateways, answered over the account store. Every
// answer is an object whose `event` flag says whether the call succeeded; the rest of its shape
// is what the app reads from each call. Faults (the gateway's onStatus) are for calls the
// gateway does not know, and for the test switch below.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "tools/house/members/Accounts.h"

namespace house {

// Switches for tests that need a misbehaving operator. Read on the web thread, set from the
// test's thread: always through House::setFaults / MemberService::setFaults.
struct Faults {
  std::set<std::string> eventFalse;  // Member.* methods that answer {event: false}
  std::set<std::string> fault;       // Member.* methods that answer with a fault
  std::set<std::string> noDomains;   // Member.* methods whose domain map comes back without a hall
  std::set<std::string> badXml;      // files served damaged: "config.xml" as text that does not
                                     // parse, "langxml.orz" and "dict.orz" as bytes that are no archive
  std::set<std::string> failPaths;   // request paths ("/app/...") answered with status 503
  int delayMs = 0;                   // every web answer waits this long
};

// The two remoting gateways, each with methods of its own: the platform's
// ("/kel/amfphp/gateway.php": the hall-code table, the version gate, the media server look-up)
// and the member site's ("/amfphp/gateway.php": domain lists, hand-off, session checks).
enum class GatewayKind { Platform, Member };

class MemberService {
 public:
  explicit MemberService(Accounts& accounts) : accounts_(accounts) {}

  struct Answer {
    bool fault = false;
    platform::core::Value value;  // the result object, or the fault object
  };
  // A method of the other gateway, or one nobody serves, gets the fault a real gateway gives for
  // a method it does not have; arguments of the wrong number or kind get a fault too.
  Answer call(GatewayKind gateway, const std::string& method, const std::vector<platform::core::Value>& args);

  // Every call that reached a gateway, oldest first, with what it was sent.
  struct Call {
    GatewayKind gateway;
    std::string method;
    std::vector<platform::core::Value> args;
  };
  std::vector<Call> calls() const;

  void setFaults(Faults f);
  Faults faults() const;

 private:
  using Args = std::vector<platform::core::Value>;
  using Handler = platform::core::Value (MemberService::*)(const std::string& method, const Args& args);
  struct Method {
    GatewayKind gateway;
    Handler answer;
  };
  // Every method either gateway serves, by name, with the gateway that serves it.
  static const std::map<std::string, Method> kMethods;

  platform::core::Value loginCodes(const std::string& method, const Args& args);
  platform::core::Value versionState(const std::string& method, const Args& args);
  platform::core::Value serverIp(const std::string& method, const Args& args);
  platform::core::Value domainList(const std::string& method, const Args& args);
  platform::core::Value mobileActivate(const std::string& method, const Args& args);
  platform::core::Value sessionCipher(const std::string& method, const Args& args);
  platform::core::Value loginCheck(const std::string& method, const Args& args);
  platform::core::Value domainsOf(const std::string& method, const std::optional<Hall>& hall);

  Accounts& accounts_;
  mutable std::mutex mutex_;
  Faults faults_;
  std::vector<Call> calls_;
};

// The fault object of the gateway.
platform::core::Value gatewayFault(const std::string& code, const std::string& description);

}  // namespace house
