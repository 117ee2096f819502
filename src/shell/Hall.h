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
#include "platform/core/Value.h"
#include "shell/HallLink.h"

namespace platform::net::remoting {
class RemotingConnection;
}

namespace shell {

class Hall : public HallLink<framework::HallBase> {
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
  void close() override;

  void setLang(const std::string& code) override;
  void addDeviceInfo(const std::string& key, const std::string& value);
  void setDeviceInfo();
  void login(const std::string& account, const std::string& password);
  void loginBySid(const std::string& sid);
  void logout();
  void getCloseList();
  void setRoom(const platform::core::Value& a, const platform::core::Value& b, const platform::core::Value& c);

  std::string sid() const override { return sid_; }
  std::string ip() const override { return ip_; }
  std::string lineType() const override { return lineType_; }
  const std::string& hallID() const { return hallID_; }
  // Taken only while the current one is "0".
  void setHallID(const std::string& id);
  std::map<std::string, std::vector<std::string>> limitList() const;
  const std::string& name() const { return name_; }
  const std::string& lobbyType() const { return lobbyType_; }
  const std::string& zorvuURL() const { return chatLink_; }

  // The server callbacks, as the connection's client object calls them (open for tests).
  void onLogin(const platform::core::Value& flag, const platform::core::Value& reply, bool bySid);
  void onUpdateHallInfo(const platform::core::Value& push);
  void onUpdateBalance(const platform::core::Value& reply);
  void onChangePassword(const platform::core::Value& reply);
  void onChkIp(const platform::core::Value& reply);
  void onGameCloseList(const platform::core::Value& list);
  void onMaintainLobby(const platform::core::Value& push);
  void onStatus(const std::string& code) override;

 private:
  void openRtmp();

  std::string name_, lobbyType_, baseUrl_;
  std::string hallID_ = "0", lang_;
  platform::core::Value deviceInfo_;
  std::unique_ptr<platform::net::remoting::RemotingConnection> lookup_;
  bool closed_ = false;
};

}  // namespace shell
