#pragma once
// The three role values of one table session that the table model reads: the login mode
// ("upSeat" for an observer, else "downSeat"), the VIP value sent as the login's limit id ("3" or
// "2") and the role ("Observer", "Seat", "Master" or "Host"). A role the table does not know
// leaves all three absent. The table host builds it from its own role record.

#include <optional>
#include <string>

namespace game {

struct EnterRole {
  std::optional<std::string> loginType;
  std::optional<std::string> vip;
  std::optional<std::string> userEnterType;
};

}  // namespace game
