/*
 * Maps a lobby role name to its session record by exact, case-sensitive match, so "Master" yields
 * an empty record.
 */
#include "table/EnterInfo.h"

namespace table {

EnterInfo EnterInfo::fromRoleName(const std::string& roleName) {
  if (roleName == "observer") return {"upSeat", "2", OBSERVER};
  if (roleName == "seat") return {"downSeat", "2", SEAT};
  if (roleName == "master") return {"downSeat", "3", MASTER};
  if (roleName == "host") return {"downSeat", "2", HOST};
  return {};
}

}  // namespace table
