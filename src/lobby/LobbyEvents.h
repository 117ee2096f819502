#pragma once
// The lobby's own events: what the VIP hall menu tells the lobby main view, and the chooser's
// request to enter a table. A copy of either keeps only its type.

#include <memory>
#include <string>
#include <vector>

#include "lobby/TableRecord.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace lobby {

class VIPHallMenuEvent : public platform::core::Event {
 public:
  static constexpr const char* SEND_GAMEINFO = "SEND_GAMEINFO";
  static constexpr const char* OPEN_SELECT = "OPEN_SELECT";
  static constexpr const char* CREDIT_UPDATE = "CREDIT_UPDATE";

  explicit VIPHallMenuEvent(std::string type) : platform::core::Event(std::move(type)) {}
  VIPHallMenuEvent(const VIPHallMenuEvent& o) : platform::core::Event(o.type()) {}
  VIPHallMenuEvent& operator=(const VIPHallMenuEvent&) = delete;

  // OPEN_SELECT: {isRMB: "N"} or {vipPrivilege: ...}.
  platform::core::Value data;
  // SEND_GAMEINFO: the menu's table array itself (the menu goes on rewriting it).
  std::shared_ptr<const TableArray> tables;
  // CREDIT_UPDATE: the pushed credit as text.
  std::string credit;
};

class MenuEvent : public platform::core::Event {
 public:
  static constexpr const char* ENTER_GAME = "ENTER_GAME";

  explicit MenuEvent(std::string type, platform::core::Value payload = {})
      : platform::core::Event(std::move(type)), data(std::move(payload)) {}
  MenuEvent(const MenuEvent& o) : platform::core::Event(o.type()) {}
  MenuEvent& operator=(const MenuEvent&) = delete;

  // ENTER_GAME: {name: role name, gTypeCode: table key, vip: VIP level (number)}.
  platform::core::Value data;
};

}  // namespace lobby
