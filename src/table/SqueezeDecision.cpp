#include "table/SqueezeDecision.h"

namespace table {

using game::TableRole;

namespace {

// The text from its fourth character on (characters, not bytes: names may be Chinese).
std::string fromFourthCharacter(const std::string& name) {
  std::size_t i = 0;
  for (int chars = 0; chars < 3 && i < name.size(); ++chars) {
    ++i;
    while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
  }
  return name.substr(i);
}

SqueezeDecision squeezer(bool masterOrHost) {
  SqueezeDecision d;
  d.steps = SqueezeSteps::Squeezer;
  d.mode = SqueezeMode::Drag;
  d.tappable = true;
  // The master's panel shows even over an open toolbar panel; a seat's waits for it to close.
  d.panel = masterOrHost ? PanelShow::Show : PanelShow::UnlessToolPanelOpen;
  d.countdown = masterOrHost;
  d.line = masterOrHost ? LineWord::Nothing : LineWord::Miing;
  return d;
}

SqueezeDecision watcher(bool cardDealt) {
  SqueezeDecision d;
  d.steps = SqueezeSteps::Watcher;
  d.mode = SqueezeMode::Replay;
  d.panel = cardDealt ? PanelShow::UnlessToolPanelOpen : PanelShow::Hide;
  return d;
}

SqueezeDecision idle(bool masterOrHost) {
  SqueezeDecision d;
  d.steps = masterOrHost ? SqueezeSteps::MasterIdle : SqueezeSteps::Idle;
  d.countdown = masterOrHost;
  d.line = LineWord::Show;
  return d;
}

}  // namespace

const char* wordOf(SqueezeMode mode) {
  switch (mode) {
    case SqueezeMode::Drag: return "v";
    case SqueezeMode::Replay: return "noV";
    case SqueezeMode::None: break;
  }
  return "";
}

SqueezeDecision decideSqueeze(const SqueezeFacts& f) {
  const bool squeezes = f.squeezing && f.keyman;
  const bool watches = f.squeezing && !f.keyman;
  // An observer never squeezes; a master or host never watches; every other role is a seat.
  if (f.role == TableRole::Observer) return watches ? watcher(f.cardDealt) : idle(false);
  if (game::holdsMasterCommands(f.role)) return squeezes ? squeezer(true) : idle(true);
  if (squeezes) return squeezer(false);
  return watches ? watcher(f.cardDealt) : idle(false);
}

Squeezer squeezerOf(const std::vector<game::SeatEntry>& seats, const std::string& miname, const std::string& ownName) {
  if (miname.empty()) return {};
  std::string name;
  for (const auto& seat : seats)
    if (seat.userID == miname) {
      name = seat.userName;
      break;
    }
  // Only a named seat squeezes: a seat the list does not hold, or a player without a name, never.
  return {!name.empty() && name == ownName, "***" + fromFourthCharacter(name)};
}

DealingLine dealingLine(const Squeezer& s, bool panelShown) {
  if (s.announced != "***" && !s.keyman && panelShown) return DealingLine::Announce;
  return panelShown ? DealingLine::Nothing : DealingLine::Show;
}

const char* sideId(const std::string& mitype) {
  if (mitype == "player") return "PLAYER_POKER";
  if (mitype == "banker") return "BANKER_POKER";
  return "";
}

}  // namespace table
