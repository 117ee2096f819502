#pragma once
// The lobby's media-server applications: the hall ("Hall/service.app" and the other hall
// addresses under "Hall") and the VIP hall ("HallVip/"), over the account store. Each answers the
// client calls by pushing the matching callback ("login" -> "onLogin", ...). Switches let a test
// drop or delay any call, deny the area or refuse logins. Loop thread only. Arguments that are
// secrets (passwords, session ids) never reach the call log or a log line.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Value.h"
#include "tools/house/members/Accounts.h"
#include "tools/house/rtmp/ServiceHost.h"

namespace house {

struct HallFaults {
  std::set<std::string> drop;            // client calls left unanswered ("login", "loginBySid", ...)
  std::map<std::string, int> delayMs;    // client calls answered this much later (program time)
  bool areaDenied = false;               // "onChkIp" answers {event: false}
  bool refuseConnect = false;            // the applications turn every client away
};

// What the lobby applications share: the switches, the table list they push and what they heard.
class HallState {
 public:
  HallFaults faults;
  platform::core::Value tables = platform::core::Value::array();  // pushed as "onUpdateGameInfo"
  // The VIP hall's tables, made afresh for every push (the house builds them from its dealers);
  // while unset the VIP hall pushes `tables` too.
  std::function<platform::core::Value()> vipTables;
  // Keys that replace the house's own in the VIP hall item of a table number ("lock", "sit"...).
  std::map<int, platform::core::Value> vipTableKeys;
  std::int64_t tablePushMs = 3000;  // to every logged-in client; 0 stops the pushes (the period is read at start)
  std::vector<std::string> calls;                                  // "app:method", in order
  std::string chatLink = "http://chat.vipbac.example/room?room=vip";
  std::string loginRefusal = "USERNAME_OR_PASSWORD_ERROR";  // errCode of a refused login; "" sends none
};

class HallService : public Service {
 public:
  HallService(platform::core::Runtime& runtime, Accounts& accounts, HallState& state, bool vip);
  ~HallService() override;

 protected:
  bool accept(ServerSession& client, const std::vector<platform::core::Value>& connectArgs) override;
  void left(ServerSession& client) override;

 private:
  struct Client {
    ServerSession* session = nullptr;
    std::string hallId = "0";
    std::string sid;
    bool checkedIp = false;
  };
  using Fn = std::function<void(Client&, const std::vector<platform::core::Value>&)>;
  void on(const std::string& method, Fn fn);
  void send(std::uint64_t id, const std::string& method, std::vector<platform::core::Value> args);
  platform::core::Value loginReply(const std::string& sid, bool vip) const;
  platform::core::Value hallInfo(const std::string& sid) const;
  platform::core::Value tableList() const;
  // Why an account may not use the VIP hall ("NOT_RMB", "NOT_VIP"), or "".
  std::string vipRefusal(const std::string& sid) const;
  void pushTables();

  platform::core::Runtime& runtime_;
  Accounts& accounts_;
  HallState& state_;
  bool vip_;
  std::map<std::uint64_t, Client> clients_;
  platform::core::TimerId tablesTimer_ = 0;
};

}  // namespace house
