#pragma once
// The event of the hall connections (the lobby hall and the VIP hall). Every type string equals
// its constant's name. Shared by the framework, which listens to the current hall, and the shell,
// which owns the connections.

#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace framework {

class HallEvent : public platform::core::Event {
 public:
  static constexpr const char* NET_STATUS = "NET_STATUS";
  static constexpr const char* HALL_INFO = "HALL_INFO";
  static constexpr const char* GAME_INFO = "GAME_INFO";
  static constexpr const char* GAME_INFO_2 = "GAME_INFO_2";
  static constexpr const char* GAME_V_TABLELIST = "GAME_V_TABLELIST";
  static constexpr const char* ON_LOGIN = "ON_LOGIN";
  static constexpr const char* ON_LOGIN_BY_SID = "ON_LOGIN_BY_SID";
  static constexpr const char* LIMIT_LIST = "LIMIT_LIST";
  static constexpr const char* LOBBY_SETTING = "LOBBY_SETTING";
  static constexpr const char* ON_LOGOUT = "ON_LOGOUT";
  static constexpr const char* ON_CHANGE_PASSWORD = "ON_CHANGE_PASSWORD";
  static constexpr const char* VIDEO_IP = "VIDEO_IP";
  static constexpr const char* CHECK_IP = "CHECK_IP";
  static constexpr const char* ZORVI_URL = "ZORVI_URL";
  static constexpr const char* ON_GAME_CLOSE_LIST = "ON_GAME_CLOSE_LIST";
  static constexpr const char* ON_CHOSE_MAINTAIN = "ON_CHOSE_MAINTAIN";
  static constexpr const char* ON_JUMP_MSG = "ON_JUMP_MSG";
  static constexpr const char* ON_UPDATE_BALANCE = "ON_UPDATE_BALANCE";

  explicit HallEvent(std::string type, std::string statusText = "", platform::core::Value payload = {},
                     bool bubbles = false, bool cancelable = false)
      : platform::core::Event(std::move(type), bubbles, cancelable), status(std::move(statusText)), data(std::move(payload)) {}

  std::string status;
  // A map, a list or a text, as the callback carried it (shared with the hall's own records).
  platform::core::Value data;
};

}  // namespace framework
