/*
 * Turns comma-separated card text into six card clips and two point texts. Slots alternate between
 * the sides, so an even index adds to the player's sum and an odd one to the banker's. The base
 * row turns every card up from the text alone, while the squeeze-aware row also keeps the flags
 * and the face frames, so that a later tap can open a card and report the new flags. The clips and
 * texts are found in build(), which must run before any other call that touches them; create()
 * sees to that.
 */
#include "cards/BacComputerPokerPanel.h"

#include "game/BacCodes.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"
#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"

namespace cards {

using platform::core::Value;
using platform::display::MovieClip;

namespace {
// The frame of a card's face in the card clips (frame 1 is the back).
int frameOf(const game::PokerCode& card) {
  // The 1 skips the back: "S" rank 1 gives 0 + 1 + 1 = 2, "H" rank 5 gives 13 + 5 + 1 = 19, and
  // "D" rank 13 gives the last frame, 53.
  return BacComputerPokerPanel::getframe(std::string_view(&card.suit, 1)) + card.rank + 1;
}
}  // namespace

std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // Empty items are kept, because an item's index is its slot: "a,,b" gives "a", "" and "b", and
    // a trailing comma gives a last empty item.
    out.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string joinList(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma goes before each item but the first, so splitting the result gives the same items
    // back as long as none of them contains a comma.
    if (i) out += ',';
    out += items[i];
  }
  return out;
}

// ---- the plain row ----------------------------------------------------------------------------

std::shared_ptr<BacComputerPokerPanel> BacComputerPokerPanel::create(std::shared_ptr<MovieClip> pokerBg,
                                                                     std::shared_ptr<MovieClip> pokerAllMc) {
  auto panel = std::make_shared<BacComputerPokerPanel>(std::move(pokerBg), std::move(pokerAllMc));
  panel->build();
  return panel;
}

BacComputerPokerPanel::BacComputerPokerPanel(std::shared_ptr<MovieClip> pokerBg, std::shared_ptr<MovieClip> pokerAllMc)
    : pokerAllMc_(std::move(pokerAllMc)), pokerBg_(std::move(pokerBg)) {}

void BacComputerPokerPanel::build() {
  // A null argument is replaced by a newly made clip of the same name.
  if (!pokerBg_) pokerBg_ = MovieClip::create("pokerBg");
  if (!pokerAllMc_) pokerAllMc_ = MovieClip::create("pokerAllMc");
  pokerAllMc_->setPosition(GROUP_X, GROUP_Y);
  // The background goes in first so that the cards are drawn over it.
  addChild(pokerBg_);
  addChild(pokerAllMc_);
  playerpoint_ = platform::art::child<platform::display::TextField>(*pokerBg_, "playerpoint");
  bankerpoint_ = platform::art::child<platform::display::TextField>(*pokerBg_, "bankerpoint");
  for (int i = 0; i < SLOTS; ++i) {
    // Clip names count from 1 and the array from 0: pokerMcArr_[0] is "poker1".
    pokerMcArr_[i] = platform::art::child<MovieClip>(*pokerAllMc_, "poker" + std::to_string(i + 1));
    pokerMcArr_[i]->setMouseChildren(false);
  }
}

void BacComputerPokerPanel::setPokerPos(double x, double y) { pokerAllMc_->setPosition(x, y); }

int BacComputerPokerPanel::getframe(std::string_view suit) {
  if (suit == "S") return 0;
  if (suit == "H") return 13;
  if (suit == "C") return 26;
  if (suit == "D") return 39;
  // An unknown suit shares the offset of "S", so callers here parse the card first and pass only a
  // parsed suit.
  return 0;
}

std::optional<int> BacComputerPokerPanel::faceFrame(std::string_view code) {
  const auto card = game::parsePokerCode(code);
  if (!card) return std::nullopt;
  return frameOf(*card);
}

void BacComputerPokerPanel::setPoker(std::string_view poker, bool show, std::string_view, std::string_view) {
  const auto slots = splitList(poker);
  int sums[2] = {0, 0};
  for (int i = 0; i < SLOTS && i < static_cast<int>(slots.size()); ++i) {
    // An empty slot leaves its clip as it was, since this version resets nothing before it starts.
    if (slots[i].empty()) continue;
    auto& clip = *pokerMcArr_[i];
    const auto card = game::parsePokerCode(slots[i]);
    // A slot that is no card shows the back rather than some other card's face.
    clip.gotoAndStop(card ? frameOf(*card) : 1);
    // With `show` false the clip keeps its present visibility; it is not hidden.
    if (show) clip.setVisible(true);
    if (card) sums[i % 2] += game::cardPoint(card->rank);
  }
  // Only the last digit of a sum counts: 7 and 8 make 15 and show 5.
  showPoints(sums[0] % 10, sums[1] % 10);
  raisePoints(sums[0] % 10, sums[1] % 10);
}

void BacComputerPokerPanel::resetPoint() {
  playerpoint_->setText("");
  bankerpoint_->setText("");
}

void BacComputerPokerPanel::resetPoker() {
  for (auto& clip : pokerMcArr_) {
    clip->gotoAndStop(1);
    clip->setVisible(false);
  }
}

void BacComputerPokerPanel::showPoints(int playerPoint, int bankerPoint) {
  playerpoint_->setText(std::to_string(playerPoint));
  bankerpoint_->setText(std::to_string(bankerPoint));
}

void BacComputerPokerPanel::raisePoints(int playerPoint, int bankerPoint) {
  framework::VideoGameEvent e(framework::VideoGameEvent::PLAY_POINT_MP3,
                          Value::object({{"p_point", Value(playerPoint)}, {"b_point", Value(bankerPoint)}}));
  dispatchEvent(e);
}

// ---- the squeeze-aware row ------------------------------------------------------------------

std::shared_ptr<BacComputerVIP> BacComputerVIP::create(std::shared_ptr<MovieClip> pokerBg,
                                                       std::shared_ptr<MovieClip> pokerAllMc, TapMarkers tapMarkers) {
  auto panel = std::make_shared<BacComputerVIP>(std::move(pokerBg), std::move(pokerAllMc), tapMarkers);
  panel->build();
  return panel;
}

BacComputerVIP::BacComputerVIP(std::shared_ptr<MovieClip> pokerBg, std::shared_ptr<MovieClip> pokerAllMc,
                               TapMarkers tapMarkers)
    : BacComputerPokerPanel(std::move(pokerBg), std::move(pokerAllMc)), tapMarkers_(tapMarkers) {}

void BacComputerVIP::setPoker(std::string_view poker, bool, std::string_view pokerShow, std::string_view who) {
  // The whole row is cleared first, so a slot that is now empty ends hidden and a closed card is
  // already on its back.
  resetPoker();
  resetPoint();
  allFrameArr_.fill(std::nullopt);
  // The caller's flags replace the stored ones, including any "Y" that a tap has set since the
  // last call.
  pokerShowArr_ = splitList(pokerShow);
  tmpWho_ = std::string(who);
  const auto slots = splitList(poker);
  int sums[2] = {0, 0};
  for (int i = 0; i < SLOTS && i < static_cast<int>(slots.size()); ++i) {
    if (slots[i].empty()) continue;
    auto& clip = *pokerMcArr_[i];
    const auto card = game::parsePokerCode(slots[i]);
    // The frame is kept for closed cards too; OnOpenPoker() later turns the card with it, without
    // parsing the text again.
    if (card) allFrameArr_[i] = frameOf(*card);
    // A flag list that is too short leaves the remaining cards closed, unless `who` is empty,
    // which opens them all.
    const bool open = (i < static_cast<int>(pokerShowArr_.size()) && pokerShowArr_[i] == "Y") || who.empty();
    if (open) {
      clip.gotoAndStop(allFrameArr_[i].value_or(1));
      clip.setUseHandCursor(false);
      if (card) sums[i % 2] += game::cardPoint(card->rank);
    }
    clip.setVisible(true);
  }
  showPoints(sums[0] % 10, sums[1] % 10);
  // The first call with a given card string only records it; the next call with the same string
  // announces the points. An empty string is recorded but not announced.
  if (!tmpPoker_ || *tmpPoker_ != poker) {
    tmpPoker_ = std::string(poker);
  } else if (!poker.empty()) {
    raisePoints(sums[0] % 10, sums[1] % 10);
  }
}

void BacComputerVIP::initAddListen() {
  for (int i = 0; i < SLOTS; ++i) {
    auto& clip = pokerMcArr_[i];
    // A slot that still holds its subscription is left alone, so a repeated call does not make one
    // tap count twice.
    if (!taps_[i]) {
      taps_[i] = clip->subscribe(platform::display::MouseEvent::CLICK,
                                 [this, i](platform::core::Event&) { OnOpenPoker(i + 1); });
    }
    clip->setButtonMode(true);
    clip->setUseHandCursor(true);
  }
  tappable_ = true;
  showMarkers(true);
}

void BacComputerVIP::closeAddListen() {
  for (int i = 0; i < SLOTS; ++i) {
    // Emptying the subscription also lets initAddListen() subscribe this slot again, as it tests
    // for exactly that.
    taps_[i].reset();
    pokerMcArr_[i]->setButtonMode(false);
    pokerMcArr_[i]->setUseHandCursor(false);
  }
  tappable_ = false;
  showMarkers(false);
}

void BacComputerVIP::showMarkers(bool on) {
  if (tapMarkers_ == TapMarkers::Hidden) return;
  for (auto& clip : pokerMcArr_) {
    if (auto marker = clip->getChildByName("clickPokerbtn")) marker->setVisible(on);
  }
}

void BacComputerVIP::OnOpenPoker(int slot) {
  if (slot < 1 || slot > SLOTS) return;
  const int i = slot - 1;
  pokerMcArr_[i]->gotoAndStop(allFrameArr_[i].value_or(1));
  // The gap is padded with empty strings, which sendOpenPoker() reports as "N": with the single
  // flag "N", a tap on card 4 reports N,N,N,Y,N,N. The point texts are not recomputed here.
  if (static_cast<int>(pokerShowArr_.size()) <= i) pokerShowArr_.resize(i + 1);
  pokerShowArr_[i] = "Y";
  sendOpenPoker();
}

void BacComputerVIP::sendOpenPoker() {
  // The report always carries six flags; a list the server sent short is read as closed.
  Value flags = Value::array();
  for (int i = 0; i < SLOTS; ++i) {
    const bool open = i < static_cast<int>(pokerShowArr_.size()) && pokerShowArr_[i] == "Y";
    flags.push(Value(open ? "Y" : "N"));
  }
  framework::VideoGameEvent e(framework::VideoGameEvent::ON_OPEN_POKER, Value::object({{"pokershow", flags}}));
  dispatchEvent(e);
}

}  // namespace cards
