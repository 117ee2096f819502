#include "demo/PlayerRoad.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanel.h"
#include "cards/SquintCard.h"
#include "demo/Screen.h"
#include "lobby/VIPBacAppDemo.h"
#include "platform/core/Log.h"
#include "platform/media/audio/Audio.h"
#include "platform/core/Settings.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "roads/view/BacVIPAPP_RoadMap.h"

namespace demo {

namespace {

using platform::display::DisplayObject;

std::string text(Driver& d, const char* name) {
  auto* field = dynamic_cast<platform::display::TextField*>(findByName(d.stage(), name).get());
  return field ? field->text() : "";
}

// The alert box on the screen: its message field, or nullptr when no alert shows.
std::shared_ptr<DisplayObject> alertBox(Driver& d) { return findShown(d.stage(), "f_alertText"); }
std::string alertText(Driver& d) {
  auto* field = dynamic_cast<platform::display::TextField*>(alertBox(d).get());
  return field ? field->text() : "";
}

// An alert on the screen ends the step that waits: the player would stop there too.
bool alerted(Driver& d) {
  if (!alertBox(d)) return false;
  d.fail("the alert \"" + alertText(d) + "\" showed instead");
  return true;
}

bool loginViewShown(Driver& d) {
  return findShown(d.stage(), "f_idInput") && findShown(d.stage(), "f_pwdInput") &&
         findShown(d.stage(), "f_vipEenterBtn");
}

bool typeLogin(Driver& d, const RoadOptions& o) {
  auto id = findShown(d.stage(), "f_idInput");
  auto pwd = findShown(d.stage(), "f_pwdInput");
  if (!id || !typeInto(d.stage(), *id, o.account)) {
    d.fail("the account field did not take the focus");
    return false;
  }
  if (!pwd || !typeInto(d.stage(), *pwd, o.password)) {
    d.fail("the password field did not take the focus");
    return false;
  }
  return true;
}

bool tapEnter(Driver& d) {
  auto enter = findShown(d.stage(), "f_vipEenterBtn");
  if (enter && tap(d.stage(), *enter)) return true;
  d.fail("the enter button could not be tapped");
  return false;
}

// Past the login: the login view and the cover that dims the screen during a login are gone.
bool loggedIn(shell::Entry& entry) {
  const auto& ui = entry.main()->ui();
  return entry.main()->stateName() == "s_game" && ui && !shown(*ui->loginView) && (!ui->cover || !shown(*ui->cover));
}

void addLogin(std::vector<Step>& steps, shell::Entry& entry, const RoadOptions& o) {
  Step start;
  start.name = "start";
  start.awaited = "the login view (f_idInput, f_pwdInput, f_vipEenterBtn)";
  start.limitMs = o.startLimitMs;
  start.done = [](Driver& d) { return !alerted(d) && loginViewShown(d); };
  start.report = [](Driver&) { return std::string("the login view shows"); };
  start.snapshot = "01-login-view.png";
  steps.push_back(std::move(start));

  Step typing;
  typing.name = "typing";
  typing.awaited = "the typed account and password in their fields";
  typing.limitMs = o.stepLimitMs;
  typing.act = [o](Driver& d) { typeLogin(d, o); };
  typing.done = [o](Driver& d) {
    return text(d, "f_idInput") == o.account && text(d, "f_pwdInput").size() == o.password.size();
  };
  typing.report = [o](Driver&) {
    return "typed account " + o.account + " and a password of " + std::to_string(o.password.size()) + " characters";
  };
  typing.snapshot = "02-login-typed.png";
  steps.push_back(std::move(typing));

  Step login;
  login.name = "login";
  login.awaited = "the login view giving way to the game";
  login.limitMs = o.stepLimitMs;
  login.act = [](Driver& d) { tapEnter(d); };
  login.done = [&entry](Driver& d) { return !alerted(d) && loggedIn(entry); };
  login.report = [o](Driver&) { return o.account + " logged in"; };
  login.snapshot = "03-logged-in.png";
  steps.push_back(std::move(login));
}

std::string shownText(Driver& d, const char* name) {
  auto* field = dynamic_cast<platform::display::TextField*>(findShown(d.stage(), name).get());
  return field ? field->text() : "";
}

std::size_t tablesListed(shell::Entry& entry) {
  const auto& ui = entry.main()->ui();
  auto* game = ui ? dynamic_cast<lobby::VIPBacAppDemo*>(ui->game.get()) : nullptr;
  if (!game || !game->lobby() || !game->lobby()->chooser()) return 0;
  return game->lobby()->chooser()->getGameListArr().size();
}

// The lobby once the VIP hall's feed has filled it: the player's name and balance on the top bar,
// the loading cover gone and the card of the focused table with its number.
void addLobby(std::vector<Step>& steps, shell::Entry& entry, const RoadOptions& o, const std::string& name,
              const std::string& snapshot) {
  Step lobby;
  lobby.name = name;
  lobby.awaited = "the lobby filled from the feed (userID, creditTxt, a table card)";
  lobby.limitMs = o.stepLimitMs;
  lobby.done = [&entry](Driver& d) {
    if (alerted(d)) return false;
    return loggedIn(entry) && !shownText(d, "userID").empty() && !shownText(d, "creditTxt").empty() &&
           !findShown(d.stage(), "loadingCover") && !shownText(d, "tableNum").empty() && tablesListed(entry) > 0;
  };
  lobby.report = [&entry](Driver& d) {
    d.notes["balance"] = shownText(d, "creditTxt");
    d.notes["table"] = shownText(d, "tableNum");
    return shownText(d, "userID") + " is in the lobby, balance " + shownText(d, "creditTxt") + ", " +
           std::to_string(tablesListed(entry)) + " tables, " + shownText(d, "tableNum") + " in front (dealer " +
           shownText(d, "dealerName") + ")";
  };
  lobby.snapshot = snapshot;
  steps.push_back(std::move(lobby));
}

std::shared_ptr<DisplayObject> enabledShown(Driver& d, const char* name) {
  auto b = findShown(d.stage(), name);
  return b && b->mouseEnabled() ? b : nullptr;
}

// Whether most of a rectangle of the screen is lit (not the black of a video area with no frame).
bool lit(Driver& d, double x, double y, double w, double h) {
  platform::render::Renderer r(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  r.render(d.stage());
  int bright = 0, all = 0;
  for (int py = static_cast<int>(y); py < static_cast<int>(y + h); py += 4)
    for (int px = static_cast<int>(x); px < static_cast<int>(x + w); px += 4) {
      const std::uint32_t p = r.pixel(px, py);
      ++all;
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 120) ++bright;
    }
  return all > 0 && bright * 5 > all;
}

double money(const std::string& text) {
  std::string digits;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  return digits.empty() ? -1 : std::strtod(digits.c_str(), nullptr);
}

void addSeat(std::vector<Step>& steps, const RoadOptions& o) {
  Step enter;
  enter.name = "table";
  enter.awaited = "the table screen (the bet areas, commitBtn, the credit)";
  enter.limitMs = o.stepLimitMs;
  enter.act = [](Driver& d) {
    for (const char* role : {"seatEnter", "hostEnter"}) {
      if (auto b = enabledShown(d, role)) {
        d.notes["role"] = role;
        tap(d.stage(), *b);
        return;
      }
    }
    d.fail("no role button of the front table could be tapped");
  };
  enter.done = [](Driver& d) {
    return findShown(d.stage(), "area1") && findShown(d.stage(), "commitBtn") && !shownText(d, "credit").empty();
  };
  enter.report = [](Driver& d) {
    // The table's name and round fill in with its first update, which may come later.
    return "entered " + d.notes["table"] + " as " + (d.notes["role"] == "seatEnter" ? "a seated player" : "the host") +
           ", credit " + shownText(d, "credit");
  };
  enter.snapshot = "05-table.png";
  steps.push_back(std::move(enter));

  Step chips;
  chips.name = "chips";
  chips.awaited = "the chosen chips in the tray";
  chips.limitMs = o.stepLimitMs;
  // The chooser opens once the table has told the player's record, which on a slow machine can come
  // after the table screen showed: the chips are picked whenever it shows, once.
  static const auto pick = [](Driver& d) {
    if (d.counts["chips picked"] || !findShown(d.stage(), "saveChipBtn")) return;
    ++d.counts["chips picked"];
    for (const char* n : {"chipbtnS100", "chipbtnS500"})
      if (auto b = findShown(d.stage(), n)) tap(d.stage(), *b);
    if (auto save = findShown(d.stage(), "saveChipBtn")) tap(d.stage(), *save);
  };
  chips.act = [](Driver& d) { pick(d); };
  chips.done = [](Driver& d) {
    pick(d);
    if (auto close = findShown(d.stage(), "f_exit")) {
      // Once: the box fades out after the tap, and a tap on the fading box would start it again.
      if (!d.counts["alert closed"]++) tap(d.stage(), *close);
      return false;
    }
    if (findShown(d.stage(), "settingUI")) {
      if (++d.counts["chip taps"] % 10 == 1)
        if (auto exit = findShown(d.stage(), "exitBtn")) tap(d.stage(), *exit);
      return false;
    }
    return findShown(d.stage(), "customChipUI") && findShown(d.stage(), "100");
  };
  chips.report = [](Driver&) { return std::string("chips 100 and 500 in the tray"); };
  chips.snapshot = "06-chips.png";
  steps.push_back(std::move(chips));

  if (o.video) {
    Step video;
    video.name = "video";
    video.awaited = "the dealer's video in its area";
    video.limitMs = 20000;
    video.act = [](Driver& d) { d.counts["video from"] = d.runtime().now(); };
    video.done = [](Driver& d) {
      // The first decoded picture on a shown video surface, then the screen itself: rendering it
      // costs about a frame, so once a picture is there the area is looked at every tenth frame.
      if (!d.counts["video seen"]) {
        auto surface = findIf(
            d.stage(),
            [](const DisplayObject& shown) {
              auto* v = dynamic_cast<const platform::display::VideoSurface*>(&shown);
              return v && v->videoWidth() > 0;
            },
            true);
        if (!surface) return false;
        d.counts["video seen"] = 1;
        d.counts["video at"] = d.runtime().now();
        d.counts["video sound"] = static_cast<std::int64_t>(platform::media::Audio::shared().streamFramesWritten());
      } else if (++d.counts["video frames"] % 10) {
        return false;
      }
      return lit(d, 13.5, 60, 544, 306);
    };
    video.report = [](Driver& d) {
      return "the dealer's video plays, its first picture " +
             std::to_string(d.counts["video at"] - d.counts["video from"]) + " ms after the chips, with " +
             std::to_string(d.counts["video sound"]) + " samples of its sound in the mixer by then";
    };
    video.snapshot = "07-video.png";
    steps.push_back(std::move(video));
  }

}

// Once the round takes bets: 300 on banker (three chips of 100), committed. Returns whether it
// was placed this frame.
bool placeBet(Driver& d) {
  if (shownText(d, "message_txt") != "请下注") return false;
  auto chip = findShown(d.stage(), "100");
  auto banker = findShown(d.stage(), "area1");
  auto commit = findShown(d.stage(), "commitBtn");
  if (!chip || !banker || !commit) return false;
  d.notes["credit before"] = shownText(d, "credit");
  tap(d.stage(), *chip);
  for (int i = 0; i < 3; ++i) tap(d.stage(), *banker);
  tap(d.stage(), *commit);
  d.counts["placed"] = 1;
  return true;
}

// Whether the table's credit shows the committed bet taken, which it does once the server has
// booked it.
bool betTaken(Driver& d) {
  return findShown(d.stage(), "credit") &&
         money(shownText(d, "credit")) == money(d.notes["credit before"]) - 300;
}

// The squeeze card this client may drag now: shown on the squeeze panel in the squeezer's mode
// and not yet open.
std::shared_ptr<cards::SquintCard> squeezeCard(Driver& d) {
  for (const char* name : {"miPoker1", "miPoker2"}) {
    auto card = std::dynamic_pointer_cast<cards::SquintCard>(findShown(d.stage(), name));
    if (card && card->isMostVIP() && card->sensor() && card->sensor()->mouseEnabled()) return card;
  }
  return nullptr;
}

// A finger's stroke that opens a squeeze card: taken at the middle of the edge it is lifted by
// and drawn straight across, a little past the far edge.
std::pair<platform::display::Point, platform::display::Point> openingStroke(const cards::SquintCard& card) {
  return {{10, card.cardHeight() / 2}, {card.cardWidth() + 20, card.cardHeight() / 2}};
}

const cards::MiPokerPanel* squeezePanel(Driver& d) {
  for (const char* name : {"miPoker1", "miPoker2"})
    if (auto card = findShown(d.stage(), name))
      if (auto* panel = dynamic_cast<const cards::MiPokerPanel*>(card->parent())) return panel;
  return nullptr;
}

// The lights of the result on the screen, by area number.
std::vector<int> litAreas(Driver& d) {
  std::vector<int> lit;
  findIf(
      d.stage(),
      [&lit](const DisplayObject& o) {
        const std::string& name = o.name();
        if (name.size() > 3 && name.compare(0, 3, "ltb") == 0) {
          const int area = std::atoi(name.c_str() + 3);
          if (area >= 1 && area <= 13) lit.push_back(area);
        }
        return false;
      },
      true);
  std::sort(lit.begin(), lit.end());
  lit.erase(std::unique(lit.begin(), lit.end()), lit.end());
  return lit;
}

std::string areaName(int area) {
  switch (area) {
    case 1: return "banker";
    case 2: return "player";
    case 3: return "tie";
    case 4: return "banker pair";
    case 5: return "player pair";
    case 6: return "big";
    case 7: return "small";
    case 12: return "either pair";
    case 13: return "perfect pair";
    default: return "area " + std::to_string(area);
  }
}

std::string areaNames(const std::vector<int>& areas) {
  std::string names;
  for (int a : areas) names += (names.empty() ? "" : ", ") + areaName(a);
  return names;
}

// The hands on the table's road map (its road string, one item a hand); -1 when no road map shows.
long long roadHands(Driver& d) {
  auto map = findIf(
      d.stage(), [](const DisplayObject& o) { return dynamic_cast<const roads::BacVIPAPP_RoadMap*>(&o) != nullptr; },
      true);
  auto* road = dynamic_cast<const roads::BacVIPAPP_RoadMap*>(map.get());
  if (!road || !shown(*road)) return -1;
  const std::string& items = road->roads().saveRoad();
  return items.empty() ? 0 : 1 + std::count(items.begin(), items.end(), ',');
}

// The house gives the squeeze to the biggest stake on banker or player: this seat's bet. Each
// card offered is taken at its lower left corner and drawn across it, a frame per move as a
// finger does, until it opens; the step holds once the server's reveal flags show the side's
// two cards open for every seat while the squeeze still runs.
void addSqueeze(std::vector<Step>& steps) {
  constexpr int MOVES = 10;
  Step squeeze;
  squeeze.name = "squeeze";
  squeeze.awaited = "the squeeze offered to this seat and the side's two cards turned open by touch";
  squeeze.limitMs = 60000;
  squeeze.act = [](Driver& d) { d.counts["hands before"] = roadHands(d); };
  squeeze.done = [](Driver& d) {
    if (alerted(d)) return false;
    if (long long& part = d.counts["drag part"]; part > 0) {
      auto card = std::dynamic_pointer_cast<cards::SquintCard>(findShown(d.stage(), d.notes["drag card"]));
      if (!card) {
        part = 0;
        return false;
      }
      const auto [from, to] = openingStroke(*card);
      dragPart(d.stage(), *card, from, to, static_cast<int>(part), MOVES);
      if (part++ > MOVES) {
        part = 0;
        ++d.counts["drags"];
        if (!card->sensor()->mouseEnabled()) ++d.counts["opened"];
      }
      return false;
    }
    const cards::MiPokerPanel* panel = squeezePanel(d);
    if (panel && !panel->tmpWho().empty()) {
      d.notes["side"] = panel->tmpWho();
      const auto flags = cards::splitList(panel->tmpPokerShow());
      const std::size_t first = panel->tmpWho() == "player" ? 0 : 1;
      if (d.counts["opened"] >= 2 && flags.size() == 6 && flags[first] == "Y" && flags[first + 2] == "Y") return true;
    }
    if (auto card = squeezeCard(d)) {
      d.notes["drag card"] = card->name();
      const auto [from, to] = openingStroke(*card);
      dragPart(d.stage(), *card, from, to, 0, MOVES);
      d.counts["drag part"] = 1;
      return false;
    }
    if (!litAreas(d).empty()) {
      d.fail(d.counts["drags"] ? "the round was settled before the squeezed cards showed open (" +
                                     std::to_string(d.counts["drags"]) + " drags, " +
                                     std::to_string(d.counts["opened"]) + " cards opened)"
                               : "the round was settled without a squeeze for this seat (the simulator squeezes "
                                 "only with --squeeze-seconds above 0)");
    }
    return false;
  };
  squeeze.report = [](Driver& d) {
    return "squeezed the " + d.notes["side"] + "'s two cards open by touch (" + std::to_string(d.counts["drags"]) +
           " drags); the server shows them open to every seat";
  };
  squeeze.snapshot = "10-squeeze.png";
  steps.push_back(std::move(squeeze));
}

// The voices that start from the result on (the points, the winner, the next betting), as the
// sound facility's channels coming on; called every frame of the steps that listen.
void listen(Driver& d) {
  const auto playing = static_cast<long long>(platform::media::Audio::shared().activeChannels());
  if (playing > d.counts["channels"]) d.counts["voices"] += playing - d.counts["channels"];
  d.counts["channels"] = playing;
}

// The round's result on the screen: the lights agree with the hand points shown, and the road map
// has the hand.
void addResult(std::vector<Step>& steps) {
  Step result;
  result.name = "result";
  result.awaited = "the result lights with the hand points, and the hand on the road map";
  result.limitMs = 60000;
  result.act = [](Driver& d) {
    d.counts["channels"] = static_cast<long long>(platform::media::Audio::shared().activeChannels());
    d.counts["voices"] = 0;
  };
  result.done = [](Driver& d) {
    listen(d);
    if (alerted(d)) return false;
    const std::vector<int> lit = litAreas(d);
    const std::string player = shownText(d, "playerpoint"), banker = shownText(d, "bankerpoint");
    if (lit.empty() || player.empty() || banker.empty() || roadHands(d) <= d.counts["hands before"]) return false;
    const int p = std::atoi(player.c_str()), b = std::atoi(banker.c_str());
    const int winner = b > p ? 1 : p > b ? 2 : 3;
    if (std::count(lit.begin(), lit.end(), winner) != 1 || std::count_if(lit.begin(), lit.end(), [](int a) {
          return a <= 3;
        }) != 1) {
      d.fail("the lights show " + areaNames(lit) + " for player " + player + " against banker " + banker);
      return false;
    }
    return true;
  };
  result.report = [](Driver& d) {
    const long long hands = roadHands(d);
    return "player " + shownText(d, "playerpoint") + ", banker " + shownText(d, "bankerpoint") + ": the lights show " +
           areaNames(litAreas(d)) + "; the road map has " + std::to_string(hands) + (hands == 1 ? " hand" : " hands");
  };
  result.snapshot = "11-result.png";
  steps.push_back(std::move(result));
}

void addRound(std::vector<Step>& steps, const RoadOptions& o) {
  Step bet;
  bet.name = "bet";
  bet.awaited = "the bet of 300 on banker confirmed and taken from the credit";
  bet.limitMs = 60000;
  bet.done = [](Driver& d) {
    if (!d.counts["placed"]) {
      placeBet(d);
      return false;
    }
    if (alerted(d)) return false;
    return betTaken(d);
  };
  bet.report = [](Driver& d) {
    d.notes["round"] = shownText(d, "roundNO");
    d.notes["credit after bet"] = shownText(d, "credit");
    return "bet 300 on banker accepted, credit " + shownText(d, "credit");
  };
  bet.snapshot = "08-bet.png";
  steps.push_back(std::move(bet));

  // The betting closes and the cards are dealt; a host deals with the deal button when the
  // round waits for it.
  Step cards;
  cards.name = "cards";
  cards.awaited = "the betting closed and the cards dealt";
  cards.limitMs = 60000;
  cards.act = [](Driver& d) { d.counts["cards from"] = d.runtime().now(); };
  cards.done = [](Driver& d) {
    if (alerted(d)) return false;
    // The squeezer's panel may open over the table before the message line moves on (the dealer
    // deals once the betting time is up).
    if (squeezePanel(d)) {
      d.notes["closed"] = "the squeeze panel opened";
      return true;
    }
    const std::string message = shownText(d, "message_txt");
    // Past the betting notice and the committed total ("总下注 ..."), the line follows the dealing.
    if (!message.empty() && message != "请下注" && message.rfind("总下注", 0) != 0) {
      d.notes["closed"] = message;
      return true;
    }
    if (d.runtime().now() - d.counts["cards from"] > 3000 && !d.counts["dealt"]) {
      if (auto caption = findText(d.stage(), "发牌")) {
        if (auto* button = caption->parent(); button && tap(d.stage(), *button)) d.counts["dealt"] = 1;
      }
    }
    return false;
  };
  cards.report = [](Driver& d) {
    const std::string seen = d.notes["closed"] == "the squeeze panel opened"
                                 ? d.notes["closed"]
                                 : "the message line says \"" + d.notes["closed"] + "\"";
    return std::string(d.counts["dealt"] ? "dealt by the host's deal button; " : "") + seen;
  };
  cards.snapshot = "09-cards.png";
  steps.push_back(std::move(cards));

  addSqueeze(steps);
  addResult(steps);

  Step next;
  next.name = "next round";
  next.awaited = "the round settled and the next round's betting";
  next.limitMs = 90000;
  next.done = [](Driver& d) {
    listen(d);
    if (alerted(d)) return false;
    return shownText(d, "message_txt") == "请下注" && !shownText(d, "roundNO").empty() &&
           shownText(d, "roundNO") != d.notes["round"];
  };
  next.report = [](Driver& d) {
    const double change = money(shownText(d, "credit")) - money(d.notes["credit after bet"]);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", change);
    return "round " + d.notes["round"] + " settled (" + buf + " back), credit " + shownText(d, "credit") +
           "; round " + shownText(d, "roundNO") + " takes bets; " + std::to_string(d.counts["voices"]) +
           " voices since the result";
  };
  next.snapshot = "12-next-round.png";
  steps.push_back(std::move(next));

  Step leave;
  leave.name = "leave";
  leave.awaited = "the lobby again after the table's exit, with the balance of the table";
  leave.limitMs = o.stepLimitMs;
  leave.act = [](Driver& d) {
    d.notes["table credit"] = shownText(d, "credit");
    auto exit = findShown(d.stage(), "exitBtn");
    if (!exit || !tap(d.stage(), *exit)) d.fail("the table's exit button could not be tapped");
  };
  leave.done = [](Driver& d) {
    if (alerted(d)) return false;
    return !findShown(d.stage(), "commitBtn") && !shownText(d, "creditTxt").empty() &&
           money(shownText(d, "creditTxt")) == money(d.notes["table credit"]);
  };
  leave.report = [](Driver& d) { return "back in the lobby, balance " + shownText(d, "creditTxt"); };
  leave.snapshot = "13-lobby-after.png";
  steps.push_back(std::move(leave));
}

void addLogout(std::vector<Step>& steps, shell::Entry& entry, const RoadOptions& o) {
  Step out;
  out.name = "logout";
  out.awaited = "the login view after the lobby's exit";
  out.limitMs = o.stepLimitMs;
  out.act = [](Driver& d) {
    auto exit = findShown(d.stage(), "exitBtn");
    if (!exit || !tap(d.stage(), *exit)) d.fail("the lobby's exit button could not be tapped");
  };
  out.done = [&entry](Driver& d) {
    return !alerted(d) && entry.main()->stateName() == "s_loginView" && loginViewShown(d);
  };
  out.report = [](Driver&) { return std::string("logged out, the login view shows again"); };
  out.snapshot = "99-logged-out.png";
  steps.push_back(std::move(out));
}

// The bet the fault strikes: committed, with no wait for its reply. Its line is the cue for
// whoever runs the road to stop the simulator.
void addBetSent(std::vector<Step>& steps) {
  Step sent;
  sent.name = "bet sent";
  sent.awaited = "the bet of 300 on banker committed while the round takes bets";
  sent.limitMs = 60000;
  sent.done = [](Driver& d) { return !alerted(d) && placeBet(d); };
  sent.report = [](Driver& d) {
    return "bet 300 on banker committed, credit " + d.notes["credit before"] + " before it";
  };
  sent.snapshot = "fault-0-bet-sent.png";
  steps.push_back(std::move(sent));
}

// The simulator goes away under the client (killed by whoever runs the road) and comes back: the
// player sees one alert and the login view, closes the alert and logs in again, retrying while the
// simulator is still down, and no second alert of the lost connection follows. The committed bet
// counts as confirmed only if the credit showed it taken before the table went away; otherwise
// the player was told of the loss by the alert, with no confirmation.
void addFault(std::vector<Step>& steps, shell::Entry& entry, const RoadOptions& o) {
  Step lost;
  lost.name = "connection lost";
  lost.awaited = "an alert and the login view after the simulator went away";
  lost.limitMs = o.faultLimitMs;
  lost.done = [](Driver& d) {
    if (!d.counts["bet confirmed"] && betTaken(d)) {
      d.counts["bet confirmed"] = 1;
      d.notes["credit after bet"] = shownText(d, "credit");
    }
    return alertBox(d) && loginViewShown(d);
  };
  lost.report = [](Driver& d) {
    d.notes["fault alert"] = alertText(d);
    const std::string fate = d.counts["bet confirmed"]
                                 ? "confirmed before the loss, credit " + d.notes["credit after bet"]
                                 : "not confirmed: no reply before the loss, reported by the alert";
    return "the alert \"" + alertText(d) + "\" showed over the login view; the bet of 300 on banker was " + fate;
  };
  lost.snapshot = "fault-1-alert.png";
  steps.push_back(std::move(lost));

  // One attempt after another, a second apart, until one gets in: each refused one shows an
  // alert, which the player closes before trying again.
  Step again;
  again.name = "login again";
  again.awaited = "a login that gets in once the simulator is back";
  again.limitMs = o.faultLimitMs;
  again.act = [](Driver& d) {
    d.counts["tries"] = 0;
    d.counts["next try"] = d.runtime().now();
  };
  again.done = [&entry, o](Driver& d) {
    if (loggedIn(entry)) return true;
    if (auto box = alertBox(d)) {
      if (auto close = findShown(d.stage(), "f_exit"); close && d.counts["closing"] == 0) {
        tap(d.stage(), *close);
        d.counts["closing"] = 1;
        ++d.counts["alerts closed"];
      }
      return false;
    }
    if (d.counts["closing"]) {
      d.counts["closing"] = 0;
      d.counts["next try"] = d.runtime().now() + 1000;
    }
    if (entry.main()->stateName() != "s_loginView" || !loginViewShown(d) || d.runtime().now() < d.counts["next try"])
      return false;
    ++d.counts["tries"];
    d.counts["next try"] = d.runtime().now() + o.stepLimitMs;
    if (typeLogin(d, o)) tapEnter(d);
    return false;
  };
  again.report = [o](Driver& d) {
    const long long tries = d.counts["tries"];
    return o.account + " logged in again at try " + std::to_string(tries);
  };
  again.snapshot = "fault-2-back.png";
  steps.push_back(std::move(again));

  Step quiet;
  quiet.name = "after the fault";
  quiet.awaited = "3 s with no alert after logging in again";
  quiet.limitMs = 5000;
  quiet.act = [](Driver& d) { d.counts["quiet from"] = d.runtime().now(); };
  quiet.done = [](Driver& d) {
    if (alertBox(d)) {
      d.fail("a second alert \"" + alertText(d) + "\" showed after logging in again");
      return false;
    }
    return d.runtime().now() - d.counts["quiet from"] >= 3000;
  };
  quiet.report = [](Driver& d) {
    return "one alert in all (\"" + d.notes["fault alert"] + "\"), none after logging in again";
  };
  steps.push_back(std::move(quiet));
}

// Once the player is back in the lobby after the fault: the balance shows that nothing was lost,
// being either the credit before the bet (the stake of the round that ended with the simulator
// came back) or that credit less the stake (the stake is still booked for its round).
void addNothingLost(std::vector<Step>& steps) {
  Step kept;
  kept.name = "nothing lost";
  kept.awaited = "the balance after the fault accounting for the bet";
  kept.limitMs = 5000;
  kept.done = [](Driver& d) {
    const double before = money(d.notes["credit before"]), now = money(d.notes["balance"]);
    if (now != before && now != before - 300) {
      d.fail("the balance " + d.notes["balance"] + " is neither the credit before the bet (" +
             d.notes["credit before"] + ") nor that less the stake of 300");
      return false;
    }
    return true;
  };
  kept.report = [](Driver& d) {
    return money(d.notes["balance"]) == money(d.notes["credit before"])
               ? "balance " + d.notes["balance"] + ", the credit before the bet: the stake of 300 came back with its round"
               : "balance " + d.notes["balance"] + ": the stake of 300 stays booked for its round";
  };
  steps.push_back(std::move(kept));
}

}  // namespace

std::vector<Step> playerRoad(shell::Entry& entry, const RoadOptions& o) {
  std::vector<Step> steps;
  addLogin(steps, entry, o);
  addLobby(steps, entry, o, "lobby", "04-lobby.png");
  addSeat(steps, o);
  if (o.fault) {
    addBetSent(steps);
    addFault(steps, entry, o);
    addLobby(steps, entry, o, "lobby again", "fault-3-lobby.png");
    addNothingLost(steps);
  } else {
    addRound(steps, o);
  }
  addLogout(steps, entry, o);
  return steps;
}

std::unique_ptr<Driver> startFromSettings(platform::core::Runtime& runtime, platform::display::Stage& stage,
                                          shell::Entry& entry, const platform::core::Settings& settings,
                                          bool headless) {
  RoadOptions road;
  road.account = settings.get("demo-account", road.account);
  road.password = settings.get("demo-password", road.password);
  road.fault = settings.flag("demo-fault");
  Driver::Options options;
  options.outDir = settings.get("demo-out", "build/demo");
  options.quitWhenDone = headless;
  auto steps = playerRoad(entry, road);
  // A shorter road, that ends (and stays) on the screen of the named step.
  if (settings.has("demo-until")) {
    const std::string until = settings.get("demo-until");
    auto last = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.name == until; });
    if (last == steps.end()) platform::core::log::error("demo: demo-until names no step: " + until);
    else steps.erase(last + 1, steps.end());
  }
  return std::make_unique<Driver>(runtime, stage, std::move(steps), options);
}

int exitStatus(Driver& driver) {
  if (driver.failed()) return 1;
  if (!driver.finished()) {
    driver.fail("the run ended first");
    return 1;
  }
  return 0;
}

}  // namespace demo
