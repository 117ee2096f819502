#pragma once
// The role record of one table session, built by the table host from the role name that the
// player chose in the lobby and handed to the table model.

#include <optional>
#include <string>

#include "game/EnterRole.h"

namespace table {

struct EnterInfo {
  static constexpr const char* OBSERVER = "Observer";
  static constexpr const char* SEAT = "Seat";
  static constexpr const char* MASTER = "Master";
  static constexpr const char* HOST = "Host";

  std::optional<std::string> loginType;      // "upSeat" for an observer, else "downSeat"
  std::optional<std::string> vip;            // "3" for the master, else "2"
  std::optional<std::string> userEnterType;  // "Observer", "Seat", "Master" or "Host"

  // "observer", "seat", "master" or "host"; any other name leaves all three absent.
  static EnterInfo fromRoleName(const std::string& roleName);
  game::EnterRole toRole() const { return game::EnterRole{loginType, vip, userEnterType}; }
};

}  // namespace table
