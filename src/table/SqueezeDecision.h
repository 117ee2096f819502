#pragma once
// Who squeezes and who watches: the controller's decision at a "dealing" round update that
// carries cards, as a value, with no screen. The controller gathers the facts (the role, the
// update's squeeze flag, whether this client is the seat the server named), takes the decision
// and applies it to the dealt-card display, the squeeze panel and the message line.
//
//   role            squeezer                     watcher         nobody squeezes
//   seated player   Squeezer, "MIING" on line    Watcher         Idle
//   observer        Idle                         Watcher         Idle
//   master or host  Squeezer, panel always       MasterIdle      MasterIdle

#include <string>
#include <vector>

#include "game/IVIPModel.h"
#include "game/TableWords.h"

namespace table {

// The squeeze panel's mode, as its setter takes it.
enum class SqueezeMode {
  None,    // "": not armed
  Drag,    // "v": this client drags the cards, its drags go out
  Replay,  // "noV": this client replays the drags pushed to it
};
const char* wordOf(SqueezeMode mode);

// The step list that runs.
enum class SqueezeSteps { Squeezer, Watcher, Idle, MasterIdle };

// Whether the squeeze panel is shown by the steps.
enum class PanelShow {
  Hide,
  Show,
  // Shown unless a toolbar panel is open; then it is left as it was.
  UnlessToolPanelOpen,
};

// What the message line gets from the steps.
enum class LineWord { Nothing, Miing, Show };

struct SqueezeFacts {
  game::TableRole role = game::TableRole::Unnamed;
  bool squeezing = false;   // the update's miing is 1
  bool keyman = false;      // this client is the seat the update names
  bool cardDealt = true;    // the card string holds a card (",,,,," holds none: no watcher panel)
};

struct SqueezeDecision {
  SqueezeSteps steps = SqueezeSteps::Idle;
  SqueezeMode mode = SqueezeMode::None;  // the mode the panel is armed in; None disarms it
  bool tappable = false;                 // the dealt cards open by a tap
  PanelShow panel = PanelShow::Hide;
  bool countdown = false;                // the panel shows the squeeze countdown
  LineWord line = LineWord::Nothing;     // said by the steps

  bool operator==(const SqueezeDecision&) const = default;
};

SqueezeDecision decideSqueeze(const SqueezeFacts& facts);

// The squeezer named by an update: whether it is this client, and its name as announced ("***"
// and the name from its fourth character on).
struct Squeezer {
  bool keyman = false;
  std::string announced = "***";
};
Squeezer squeezerOf(const std::vector<game::SeatEntry>& seats, const std::string& miname, const std::string& ownName);

// What the message line says at the end of a "dealing" update, with or without cards.
enum class DealingLine {
  Nothing,
  Announce,  // "WIATING_MASTERMAN", the squeezer's name, "MI" and the side
  Show,      // "SHOW"
};
DealingLine dealingLine(const Squeezer& squeezer, bool panelShown);

// The dictionary id of the squeezed side ("player", "banker"), "" for none.
const char* sideId(const std::string& mitype);

}  // namespace table
