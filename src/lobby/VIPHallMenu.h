#pragma once
// The VIP hall menu: drives one VIP hall connection (Hall2). It logs in by session id once the
// connection stands, turns each table push into plain table records written by position into
// one table array for its whole life (the array never shrinks), and tells the lobby what the
// login reply allows (OPEN_SELECT), when the feed changed (SEND_GAMEINFO) and when the pushed
// credit changed (CREDIT_UPDATE). Never shown.
//
// The lobby builds a new menu at every start and restart; close() unhooks and closes the old
// menu's connection so that logins do not pile up VIP hall sessions. Loop thread only.

#include <memory>
#include <string>

#include "lobby/LobbyEvents.h"
#include "lobby/TableRecord.h"
#include "platform/core/EventDispatcher.h"
#include "shell/Hall2.h"

namespace lobby {

class VIPHallMenu : public platform::core::EventDispatcher {
 public:
  // Tests give their own connection; the lobby lets the menu make one.
  explicit VIPHallMenu(std::shared_ptr<shell::Hall2> hall = nullptr);
  ~VIPHallMenu() override;
  VIPHallMenu(const VIPHallMenu&) = delete;
  VIPHallMenu& operator=(const VIPHallMenu&) = delete;

  void connect(const std::string& address, const std::string& sid);
  // Stops hearing the connection and closes it; nothing is raised afterwards.
  void close();

  const std::shared_ptr<shell::Hall2>& hall() const { return hall_; }
  std::shared_ptr<const TableArray> tables() const { return tables_; }
  double credit() const { return credit_; }

 private:
  void onNetStatus(platform::core::Event& e);
  void onLogin(platform::core::Event& e);
  void onGameInfo(platform::core::Event& e);
  void onHallInfo(platform::core::Event& e);

  std::shared_ptr<shell::Hall2> hall_;
  std::shared_ptr<TableArray> tables_ = std::make_shared<TableArray>();
  double credit_ = 0;
  platform::core::Subscription status_, login_, gameInfo_, hallInfo_;
};

}  // namespace lobby
