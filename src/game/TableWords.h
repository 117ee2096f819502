#pragma once
// Two closed sets of words of a table, read once into enums by the table model so that the view
// compares values, not texts. The words themselves stay what the server and the lobby send.

#include <optional>
#include <string>
#include <string_view>

#include "game/EnterRole.h"

namespace game {

// The round's phase, from a round status word.
enum class RoundPhase {
  None,     // no round status yet, or a word outside the four (a connection or final-bet status)
  Initing,  // "initing"
  Betting,  // "betting"
  Dealing,  // "dealing"
  Waiting,  // "waiting"
};

inline RoundPhase roundPhaseOf(std::string_view word) {
  if (word == "initing") return RoundPhase::Initing;
  if (word == "betting") return RoundPhase::Betting;
  if (word == "dealing") return RoundPhase::Dealing;
  if (word == "waiting") return RoundPhase::Waiting;
  return RoundPhase::None;
}

inline RoundPhase roundPhaseOf(const std::string& word) { return roundPhaseOf(std::string_view(word)); }

inline RoundPhase roundPhaseOf(const std::optional<std::string>& word) {
  return word ? roundPhaseOf(std::string_view(*word)) : RoundPhase::None;
}

// The status word of a phase; "" for None.
inline const char* wordOf(RoundPhase phase) {
  switch (phase) {
    case RoundPhase::Initing: return "initing";
    case RoundPhase::Betting: return "betting";
    case RoundPhase::Dealing: return "dealing";
    case RoundPhase::Waiting: return "waiting";
    case RoundPhase::None: break;
  }
  return "";
}

// The player's role at the table, from the role record's userEnterType.
enum class TableRole {
  Unnamed,   // no role, or a word the table does not know
  Left,      // "": the model was torn down, the table left
  Observer,  // "Observer" (logs in "upSeat")
  Seat,      // "Seat"
  Master,    // "Master"
  Host,      // "Host"
};

inline TableRole tableRoleOf(const EnterRole& role) {
  if (!role.userEnterType) return TableRole::Unnamed;
  const std::string& word = *role.userEnterType;
  if (word.empty()) return TableRole::Left;
  if (word == "Observer") return TableRole::Observer;
  if (word == "Seat") return TableRole::Seat;
  if (word == "Master") return TableRole::Master;
  if (word == "Host") return TableRole::Host;
  return TableRole::Unnamed;
}

// Master and host hold the table's extra commands (change dealer and road box, deal, fly deal).
inline bool holdsMasterCommands(TableRole role) { return role == TableRole::Master || role == TableRole::Host; }

}  // namespace game
