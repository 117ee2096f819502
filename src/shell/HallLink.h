#pragma once
// What the lobby connection (Hall) and the VIP hall connection (Hall2) share: one RTMP connection
// whose client object is the hall, the session values that a login reply sets and a "Closed"
// status clears, the table records of the lobby's pushes, and the client calls both send alike.
// `Events` is the dispatcher the hall is to its listeners: the facade's HallBase for Hall, a
// plain EventDispatcher for Hall2. Calls made while the connection is not open are dropped.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/events/HallEvent.h"
#include "framework/kel/HallBase.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "platform/net/rtmp/NetStatus.h"
#include "shell/GameInfo.h"

namespace platform::net::rtmp {
class NetConnection;
}

namespace shell {

template <class Events>
class HallLink : public Events {
 public:
  ~HallLink() override;

  bool connected() const;

  void updateBalance();
  void setRoadmapID(const platform::core::Value& id);
  // The remote call "subscribe"; listening to the hall is the dispatcher's subscribe, which
  // takes a listener and stays reachable beside it.
  using Events::subscribe;
  void subscribe(const std::string& a = "", const std::string& b = "");
  void changePassword(const std::string& oldPassword, const std::string& newPassword, const std::string& repeated);

  const platform::core::Value& lobby() const { return lobby_; }

  // The server callbacks and the status events both halls handle (open for tests).
  void onUpdateGameInfo(const platform::core::Value& list);
  void onUpdateGameInfo2(const platform::core::Value& push);
  void onUpdateVTableList(const platform::core::Value& list);
  virtual void onStatus(const std::string& code) = 0;

 protected:
  // Out of line, with the destructor: the connection's type is complete only in the .cpp.
  HallLink();

  using ClientCalls = std::vector<std::pair<std::string, platform::net::rtmp::ClientMethod>>;

  static const platform::core::Value& argAt(const std::vector<platform::core::Value>& a, std::size_t i);

  // Connects to `url` with a client object that answers the shared callbacks and `calls`.
  void openLink(const std::string& url, ClientCalls calls);
  // Silent: the status listener goes first, so the close reaches nobody.
  void closeLink();
  void send(const std::string& method, std::vector<platform::core::Value> args = {});
  void raise(const std::string& type, const std::string& status = "", platform::core::Value data = {});
  // A login reply raised as `type`: a failure alone, and false; on success the lobby, the limit
  // list and the chat link are kept and true comes back, for the hall to take the session id and
  // raise the success with what follows it.
  bool takeLogin(const char* type, const platform::core::Value& flag, const platform::core::Value& reply);
  // "NetConnection.Connect.Closed" ends the session: its values go.
  void clearWhenClosed(const std::string& code);

  std::string ip_, sid_, lineType_, chatLink_;
  platform::core::Value lobby_, limits_;

 private:
  GameInfoTable tables_;
  std::unique_ptr<platform::net::rtmp::NetConnection> nc_;
  platform::core::Subscription ncStatus_;
};

extern template class HallLink<framework::HallBase>;
extern template class HallLink<platform::core::EventDispatcher>;

}  // namespace shell
