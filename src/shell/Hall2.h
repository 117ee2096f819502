#pragma once
// The VIP hall connection: a second RTMP connection, to "/HallVip/" on the lobby server that the
// current Hall found, logged in with that hall's session id. It feeds the lobby with the private
// tables (GameInfo records of its own) and the hall credit (HALL_INFO only when the credit
// changed). No address look-up, no password login. close() is silent, as for Hall, so a lobby
// that replaces its VIP hall leaks no session and hears nothing of the old one. Loop thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "shell/GameInfo.h"

namespace platform::net::rtmp {
class NetConnection;
}

namespace shell {

class Hall2 : public platform::core::EventDispatcher {
 public:
  explicit Hall2(std::string name = "");
  ~Hall2() override;

  void connect(const std::string& address, const std::string& sid);
  bool connected() const;
  void close();

  void loginBySid();
  void updateBalance();
  void setRoadmapID(const platform::core::Value& id);
  void subscribe(const std::string& a = "", const std::string& b = "");
  void changePassword(const std::string& oldPassword, const std::string& newPassword, const std::string& repeated);

  const std::string& sid() const { return sid_; }
  const std::string& ip() const { return ip_; }
  const std::string& lineType() const { return lineType_; }
  const platform::core::Value& lobby() const { return lobby_; }

  // The server callbacks (open for tests).
  void onLoginBySid(const platform::core::Value& flag, const platform::core::Value& reply);
  void onUpdateHallInfo(const platform::core::Value& push);
  void onUpdateGameInfo(const platform::core::Value& list);
  void onUpdateGameInfo2(const platform::core::Value& push);
  void onUpdateVTableList(const platform::core::Value& list);
  void onStatus(const std::string& code);

 private:
  void send(const std::string& method, std::vector<platform::core::Value> args = {});
  void raise(const std::string& type, const std::string& status = "", platform::core::Value data = {});

  std::string name_, ip_, sid_, lineType_, chatLink_;
  platform::core::Value lobby_, limits_, lastCredit_;
  bool hasCredit_ = false;
  GameInfoTable tables_;
  std::unique_ptr<platform::net::rtmp::NetConnection> nc_;
  platform::core::ListenerId ncStatus_ = 0;
};

}  // namespace shell
