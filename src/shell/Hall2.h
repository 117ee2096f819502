#pragma once
// The VIP hall connection: a second RTMP connection, to "/HallVip/" on the lobby server that the
// current Hall found, logged in with that hall's session id. It feeds the lobby with the private
// tables (GameInfo records of its own) and the hall credit (HALL_INFO only when the credit
// changed). No address look-up, no password login. close() is silent, as for Hall, so a lobby
// that replaces its VIP hall leaks no session and hears nothing of the old one. Loop thread only.

#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "shell/HallLink.h"

namespace shell {

class Hall2 : public HallLink<platform::core::EventDispatcher> {
 public:
  ~Hall2() override;

  void connect(const std::string& address, const std::string& sid);
  void close();

  void loginBySid();

  const std::string& sid() const { return sid_; }
  const std::string& ip() const { return ip_; }
  const std::string& lineType() const { return lineType_; }

  // The server callbacks (open for tests).
  void onLoginBySid(const platform::core::Value& flag, const platform::core::Value& reply);
  void onUpdateHallInfo(const platform::core::Value& push);
  void onStatus(const std::string& code) override;

 private:
  platform::core::Value lastCredit_;
  bool hasCredit_ = false;
};

}  // namespace shell
