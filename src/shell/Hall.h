#pragma once
// The lobby (hall) connection: asks the platform gateway for the lobby server's address, opens
// an RTMP connection to a hall service there, sends the lobby's client calls and turns every
// server callback into a HallEvent on itself. Calls made while it is not open are dropped.
//
// One per login: the facade holds the current one (made through the factory that the shell
// installs) and unhooks and closes it when a later login replaces it. close() tells none of the
// listeners: a replaced hall falls silent. Loop thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kel/HallBase.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "shell/GameInfo.h"

namespace platform::net::remoting {
class RemotingConnection;
}
namespace platform::net::rtmp {
class NetConnection;
}

namespace shell {

class Hall : public framework::HallBase {
 public:
  explicit Hall(std::string name = "");
  ~Hall() override;

  // The lobby-type code of a service name ("1" for any name not listed).
  static std::string lobbyTypeOf(const std::string& name);
  // The RTMP address of the hall service `name` on `address`; `pick` chooses among the nine
  // addresses of "web" (0 for the plain one, 1..8 for the digits 0..7).
  static std::string serviceUrl(const std::string& name, const std::string& address, int pick);

  // Looks the address up on baseUrl + "amfphp/gateway.php", then connects.
  void connect(const std::string& baseUrl, const std::string& extra = "");
  bool connected() const;
  void close() override;

  void setLang(const std::string& code) override;
  void addDeviceInfo(const std::string& key, const std::string& value);
  void setDeviceInfo();
  void login(const std::string& account, const std::string& password);
  void loginBySid(const std::string& sid);
  void updateBalance();
  void logout();
  void setRoadmapID(const platform::core::Value& id);
  void subscribe(const std::string& a = "", const std::string& b = "");
  void getCloseList();
  void changePassword(const std::string& oldPassword, const std::string& newPassword, const std::string& repeated);
  void setRoom(const platform::core::Value& a, const platform::core::Value& b, const platform::core::Value& c);

  std::string sid() const override { return sid_; }
  std::string ip() const override { return ip_; }
  std::string lineType() const override { return lineType_; }
  const std::string& hallID() const { return hallID_; }
  // Taken only while the current one is "0".
  void setHallID(const std::string& id);
  const platform::core::Value& lobby() const { return lobby_; }
  std::map<std::string, std::vector<std::string>> limitList() const;
  const std::string& name() const { return name_; }
  const std::string& lobbyType() const { return lobbyType_; }
  const std::string& zorvuURL() const { return chatLink_; }

  // The server callbacks, as the connection's client object calls them (open for tests).
  void onLogin(const platform::core::Value& flag, const platform::core::Value& reply, bool bySid);
  void onUpdateHallInfo(const platform::core::Value& push);
  void onUpdateGameInfo(const platform::core::Value& list);
  void onUpdateGameInfo2(const platform::core::Value& push);
  void onUpdateVTableList(const platform::core::Value& list);
  void onUpdateBalance(const platform::core::Value& reply);
  void onChangePassword(const platform::core::Value& reply);
  void onChkIp(const platform::core::Value& reply);
  void onGameCloseList(const platform::core::Value& list);
  void onMaintainLobby(const platform::core::Value& push);
  void onStatus(const std::string& code);

 private:
  void openRtmp();
  void send(const std::string& method, std::vector<platform::core::Value> args = {});
  void raise(const std::string& type, const std::string& status = "", platform::core::Value data = {});

  std::string name_, lobbyType_, baseUrl_;
  std::string ip_, lineType_, hallID_ = "0", sid_, chatLink_, lang_;
  platform::core::Value lobby_, limits_, deviceInfo_;
  GameInfoTable tables_;
  std::unique_ptr<platform::net::remoting::RemotingConnection> lookup_;
  std::unique_ptr<platform::net::rtmp::NetConnection> nc_;
  platform::core::ListenerId ncStatus_ = 0;
  bool closed_ = false;
};

}  // namespace shell
