/*
 * Runs the squeeze of one side's cards with two foldable cards on a background. setPoker() picks
 * the side, sets the faces and spreads the cards whose flags are already open. Each card's events
 * come back here: a spread is merged into a delayed report of the flags, and a drag goes out at
 * once as a record, which sendMiPokerMovie() can replay on another panel. The open button spreads
 * both cards and reports without the delay. A side's third card has no widget of its own and takes
 * over the first one.
 */
#include "cards/MiPokerPanel.h"

#include <cmath>

#include "cards/BacComputerPokerPanel.h"
#include "framework/kel/Kel.h"
#include "game/BacCodes.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"

namespace cards {

using platform::core::Value;
using platform::display::MovieClip;

namespace {
// The squeezed sides by the names the round gives them.
struct SideName {
  // One row of a table read both ways: setPoker() finds the side by its name, tmpWho() the name by
  // its side. Side::None has no row, so an unknown name leaves the side at None and None reads as
  // "".
  MiPokerPanel::Side side;
  std::string_view name;
};
constexpr SideName kSideNames[] = {{MiPokerPanel::Side::Player, "player"}, {MiPokerPanel::Side::Banker, "banker"}};
}  // namespace

std::shared_ptr<MiPokerPanel> MiPokerPanel::create() {
  auto panel = std::make_shared<MiPokerPanel>();
  panel->build();
  return panel;
}

void MiPokerPanel::build() {
  // The parts come first, because resetPoker() and initAddListen() use them without a null check;
  // afterBuild() comes last, when parts and listeners are in place.
  buildParts();
  resetPoker();
  initAddListen();
  side_ = Side::None;
  allOpen_ = false;
  afterBuild();
}

void MiPokerPanel::takeBackground(std::shared_ptr<MovieClip> bg) {
  mcBg_ = std::move(bg);
  addChild(mcBg_);
  whoPokerTxt_ = platform::art::child<platform::display::TextField>(*mcBg_, "whoPokerTxt");
  openPokerBtn_ = platform::art::child<MovieClip>(*mcBg_, "openPokerBtn");
  // Its label must not take the pointer for the button while the button is locked.
  openPokerBtn_->setMouseChildren(false);
}

std::shared_ptr<SquintCard> MiPokerPanel::makeCard(const std::string& name, std::shared_ptr<MovieClip>& back,
                                                   std::shared_ptr<MovieClip>& face) {
  auto& art = platform::art::ArtLibrary::shared();
  // Both clips are also handed back through the reference parameters: the panel later sets the
  // face's frame and the back's arrows itself.
  back = art.create("BackPoker");
  face = art.create("MiPoker");
  // Both stay still while the fold moves over them every frame: drawn from cached images.
  back->setCacheAsBitmap(true);
  face->setCacheAsBitmap(true);
  auto finger = art.create("FigerLeftPic");
  finger->setCacheAsBitmap(true);
  auto card = SquintCard::create(back, face, finger);
  card->setName(name);
  // The listeners capture a plain pointer, so that a card's own listener does not hold a shared
  // reference to that card.
  SquintCard* raw = card.get();
  listeners_.push_back(card->subscribe(SquintCardEvent::SPREAD, [this, raw](platform::core::Event&) {
    checkSquintCardEvent(*raw);
  }));
  listeners_.push_back(card->subscribe(SquintCardEvent::UPDATE, [this, raw](platform::core::Event& e) {
    // An update event that carries no fold data is ignored.
    if (auto* ev = e.as<SquintCardEvent>(); ev && ev->updateInfo) checkSquintCardEvent2(*raw, *ev->updateInfo);
  }));
  return card;
}

void MiPokerPanel::addCover() {
  mcCover_ = platform::display::Sprite::create("mcCover");
  const auto bounds = mcBg_->getBounds(mcBg_.get());
  // The fill has alpha 0: the cover is meant to take the pointer, not to be seen.
  mcCover_->graphics().beginFill(0x000000, 0);
  mcCover_->graphics().drawRect(bounds.x, bounds.y, bounds.width, bounds.height);
  mcCover_->graphics().endFill();
  mcCover_->setVisible(false);
  addChild(mcCover_);
}

// The order of adding is the drawing order: background, cards, then the cover, which has to lie
// above both cards to shield them.
void MiPokerPanel::buildParts() {
  takeBackground(platform::art::ArtLibrary::shared().create("MiPokerBg"));
  miPoker1_ = makeCard("miPoker1", backPoker1_, poker1_);
  miPoker1_->setScale(0.9);
  miPoker1_->setPosition(230.05, 165);
  addChild(miPoker1_);
  miPoker2_ = makeCard("miPoker2", backPoker2_, poker2_);
  miPoker2_->setScale(0.9);
  miPoker2_->setPosition(600, 165);
  addChild(miPoker2_);
  addCover();
}

void MiPokerPanel::initAddListen() {
  listeners_.push_back(openPokerBtn_->subscribe(platform::display::MouseEvent::CLICK,
                                                [this](platform::core::Event&) { onOpenPoker(); }));
  // These buttons are optional in the art; those present are hidden.
  for (const char* name : {"rotationPokerBtn_L", "rotationPokerBtn_R", "resetBtn"}) {
    if (auto b = mcBg_->getChildByName(name)) b->setVisible(false);
  }
}

// ---- modes and resets -----------------------------------------------------------------------

void MiPokerPanel::setMiPokerVIP(std::string_view mode) {
  const bool watcher = mode == WATCHER_MODE;
  for (auto* card : {miPoker1_.get(), miPoker2_.get()}) {
    card->setSpreadLevel(SPREAD_LEVEL);
    card->setLockSpecialAngle(LOCK_ANGLE);
    card->setIsMostVIP(!watcher);
    // A watcher only replays drags and so gets the division setting; a card that can be dragged
    // here gets the delay between its updates instead.
    if (watcher) card->setShowDivision(SHOW_DIVISION);
    else card->setUpdateDelayTime(SEND_DELAY_MS);
  }
  if (!arrowsFollowMode_) return;
  for (auto* back : {backPoker1_.get(), backPoker2_.get()}) {
    for (const char* arrow : {"arrow1", "arrow2"}) {
      if (auto a = back->getChildByName(arrow)) a->setVisible(!watcher);
    }
  }
}

// Clears the flags and hides the faces and the cover. What was opened, the card list and a waiting
// report are left alone.
void MiPokerPanel::resetPoker() {
  tmpPokerShow_.clear();
  mcCover_->setVisible(false);
  poker1_->setVisible(false);
  poker2_->setVisible(false);
}

// Forgets which of the two cards were opened, which setPoker() reads to decide whether the open
// button is usable.
void MiPokerPanel::resetMiPoker() { opened_ = {}; }

void MiPokerPanel::resetMiPoker2() {
  miPoker1_->reset(SquintCard::Rearm::Yes);
  miPoker2_->reset(SquintCard::Rearm::Yes);
}

void MiPokerPanel::resetTmpData() { side_ = Side::None; }

std::string MiPokerPanel::tmpWho() const {
  for (const auto& s : kSideNames)
    if (s.side == side_) return std::string(s.name);
  return "";
}

// A mark other than 1 reads the first card. The text "undefined" is also what the drag records
// carry for a card not yet opened.
std::string MiPokerPanel::arleadyShow(int mark) const { return opened_[mark == 1 ? 1 : 0] ? "Y" : "undefined"; }

void MiPokerPanel::setOpenBtnStatus(bool shown) { openPokerBtn_->setVisible(shown); }

void MiPokerPanel::setOpenLook(bool enabled) {
  openPokerBtn_->setAlpha(enabled ? 1 : 0.5);
  openPokerBtn_->setMouseEnabled(enabled);
}

bool MiPokerPanel::openButtonEnabled() const { return openPokerBtn_->mouseEnabled(); }

// The face clip has no back frame, so a card's frame is one less than in the dealt-card row: "H"
// rank 5 is 13 + 5 = 18 here and 19 there. Faces end at 39 + 13 = 52, and text that is no card
// gets 53.
int MiPokerPanel::getAllFrame(std::string_view code) {
  const auto card = game::parsePokerCode(code);
  if (!card) return 53;
  return BacComputerPokerPanel::getframe(std::string_view(&card->suit, 1)) + card->rank;
}

// ---- showing the side's cards ---------------------------------------------------------------

bool MiPokerPanel::dealt(int position) const {
  return position >= 0 && position < static_cast<int>(tmpPoker_.size()) && !tmpPoker_[position].empty();
}

// Index in the dealing order of this side's card `nth`, counted from 0: the player has 0, 2 and 4,
// the banker 1, 3 and 5. Without a side it is -1, which dealt() and flagAt() accept as "nothing
// there".
int MiPokerPanel::sidePosition(int nth) const {
  if (side_ == Side::None) return -1;
  return 2 * nth + (side_ == Side::Banker ? 1 : 0);
}

std::string MiPokerPanel::flagAt(const std::vector<std::string>& flags, int position) {
  // A missing flag reads as "", which is neither "Y" nor "N"; tests for "N" therefore fail on a
  // list that is too short.
  return position >= 0 && position < static_cast<int>(flags.size()) ? flags[position] : std::string();
}

void MiPokerPanel::setPoker(std::string_view poker, std::string_view pokerShow, std::string_view seconds,
                            std::string_view who, std::string_view) {
  resetPoker();
  side_ = Side::None;
  for (const auto& s : kSideNames)
    if (s.name == who) side_ = s.side;
  const bool bothOpen = arleadyShow(0) == "Y" && arleadyShow(1) == "Y";
  // The button works only while seconds remain and at least one of the two cards is unopened.
  setOpenLook(!bothOpen && Value(seconds).toNumber() > 0);
  // The flags must be stored before showSide() runs: spreading a card that is already open leads
  // to checkSquintCardEvent(), which compares with them and then finds nothing new to report.
  tmpPokerShow_ = std::string(pokerShow);
  const auto flags = splitList(pokerShow);
  // A new hand, or the first four cards open with a third card to come.
  if (flagAt(flags, 3) == "Y" || pokerShow == "N,N,N,N,N,N") resetMiPoker();
  tmpPoker_ = splitList(poker);
  if (side_ == Side::Player) whoPokerTxt_->setText(framework::Kel::getDictID("PLAYER_POKER"));
  else if (side_ == Side::Banker) whoPokerTxt_->setText(framework::Kel::getDictID("BANKER_POKER"));
  else whoPokerTxt_->setText("");
  showSide(flags);
}

void MiPokerPanel::showFace(int position, MovieClip& face, SquintCard& card, const std::vector<std::string>& flags) {
  // Without a card the face stays hidden, as resetPoker() left it.
  if (!dealt(position)) return;
  face.gotoAndStop(getAllFrame(tmpPoker_[position]));
  face.setVisible(true);
  if (flagAt(flags, position) == "Y") card.spread();
}

void MiPokerPanel::showThirdCard(int position, const std::vector<std::string>& flags) {
  // Covered once, when this third card first arrives: covering it on every round update would
  // cut a watcher's replay short and turn an opened card face down again.
  auto card = std::make_pair(side_, tmpPoker_[position]);
  if (thirdCardCovered_ != card) {
    thirdCardCovered_ = std::move(card);
    miPoker1_->reset(SquintCard::Rearm::Yes);
  }
  showFace(position, *poker1_, *miPoker1_, flags);
}

void MiPokerPanel::showSide(const std::vector<std::string>& flags) {
  if (side_ == Side::None) return;
  const int first = sidePosition(0), second = sidePosition(1), third = sidePosition(2);
  // Once the third card is dealt it alone is shown, on the first widget, and the second widget is
  // hidden.
  if (!dealt(third)) {
    thirdCardCoveredReset();
    miPoker1_->setVisible(true);
    miPoker2_->setVisible(true);
    showFace(first, *poker1_, *miPoker1_, flags);
    showFace(second, *poker2_, *miPoker2_, flags);
  } else {
    miPoker1_->setVisible(true);
    miPoker2_->setVisible(false);
    showThirdCard(third, flags);
  }
}

// ---- reports --------------------------------------------------------------------------------

void MiPokerPanel::checkSquintCardEvent(SquintCard& card) {
  const bool second = &card == miPoker2_.get();
  // Recorded even when no report follows, since the drag records and the open button depend on it.
  opened_[second ? 1 : 0] = true;
  // Builds on the flags that already wait for the report, so that two cards opened before the
  // server has echoed the first are both reported.
  std::vector<std::string> flags = tmpSendMiPoker_ ? *tmpSendMiPoker_ : splitList(tmpPokerShow_);
  auto set = [&flags](int position) {
    if (static_cast<int>(flags.size()) <= position) flags.resize(position + 1);
    flags[position] = "Y";
  };
  if (side_ != Side::None) {
    const int first = sidePosition(0), secondPos = sidePosition(1), third = sidePosition(2);
    // The first widget stands for the first or the third card, and the flags tell which. For the
    // banker with "Y,Y,Y,Y,N,N" and a third card dealt, position 1 is already "Y", so position 5
    // is set and the list becomes "Y,Y,Y,Y,N,Y".
    if (second) set(secondPos);
    else if (flagAt(flags, first) == "N") set(first);
    else if (flagAt(flags, third) == "N" && dealt(third)) set(third);
  }
  // Flags equal to the round's own need no report, and while allOpen_ is set onOpenPoker() sends
  // its own.
  if (joinList(flags) != tmpPokerShow_ && !allOpen_) {
    // A round update shows an opened card open again, which raises its spread once more: that
    // adds nothing to the report already waiting, which keeps its time (else the updates, a
    // second apart, would hold it back until the squeeze is over).
    if (tmpSendMiPoker_ && *tmpSendMiPoker_ == flags) return;
    tmpSendMiPoker_ = flags;
    sendMiPokerTime_.setTimeToPerform(SEND_DELAY_MS, [this] { sendWaitingFlags(); });
  }
}

void MiPokerPanel::sendWaitingFlags() {
  sendMiPokerTime_.clear();
  if (!tmpSendMiPoker_) return;
  Value list = Value::array();
  for (const auto& f : *tmpSendMiPoker_) list.push(Value(f));
  // Emptied before the event goes out, so that a listener calling back into the panel no longer
  // finds this report waiting.
  tmpSendMiPoker_.reset();
  framework::VideoGameEvent e(framework::VideoGameEvent::ON_OPEN_POKER, Value::object({{"pokershow", list}}));
  dispatchEvent(e);
}

void MiPokerPanel::checkSquintCardEvent2(SquintCard& card, const FlipInfo& info) {
  // The name and the four coordinates are the keys sendMiPokerMovie() reads, so both methods must
  // change together.
  Value record = Value::object({{"pokerName", Value(card.name())},
                                {"originX", Value(info.originX)},
                                {"originY", Value(info.originY)},
                                {"moveX", Value(info.moveX)},
                                {"moveY", Value(info.moveY)},
                                {"openOk", Value(0)},
                                {"arleadyShow1", Value(arleadyShow(1))},
                                {"arleadyShow", Value(arleadyShow(0))}});
  // While the open button spreads both cards, their movement is not relayed.
  if (allOpen_) return;
  framework::VideoGameEvent e(framework::VideoGameEvent::SEND_MIPOKER_INFO, record);
  dispatchEvent(e);
}

void MiPokerPanel::sendMiPokerMovie(const Value& record) {
  const double ox = record.get("originX").toNumber(), oy = record.get("originY").toNumber();
  const double mx = record.get("moveX").toNumber(), my = record.get("moveY").toNumber();
  // A relayed value that is no finite number says nothing about where the finger is.
  if (!std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(mx) || !std::isfinite(my)) return;
  // Any name other than "miPoker2" moves the first card.
  auto& card = record.get("pokerName").toText() == "miPoker2" ? *miPoker2_ : *miPoker1_;
  card.seeFlip(ox, oy, mx, my);
}

void MiPokerPanel::onOpenPoker() {
  // Set around the two spreads, so that events raised during them neither queue flags nor send
  // drag records.
  allOpen_ = true;
  // The cover stays up after this method returns, until resetPoker() hides it.
  mcCover_->setVisible(true);
  miPoker2_->spread();
  miPoker1_->spread();
  const auto flags = splitList(tmpPokerShow_);
  const bool player = side_ == Side::Player, banker = side_ == Side::Banker;
  std::vector<std::string> open;
  // A fourth flag of "N" means the first four cards are still to be opened. Otherwise it is about
  // third cards, position 4 for the player and 5 for the banker: a player with "Y,Y,Y,Y,N,N" and
  // position 4 dealt reports "Y,Y,Y,Y,Y,N". A player without a third card while the banker has one
  // matches no case, so the list stays empty and nothing is sent.
  if (flagAt(flags, 3) == "N") open = {"Y", "Y", "Y", "Y", "N", "N"};
  else if (player && dealt(4)) open = {"Y", "Y", "Y", "Y", "Y", "N"};
  else if (banker && dealt(4) && dealt(5)) open = {"Y", "Y", "Y", "Y", "Y", "Y"};
  else if (banker && dealt(5)) open = {"Y", "Y", "Y", "Y", "N", "Y"};
  else if (!dealt(4) && !dealt(5)) open = {"Y", "Y", "Y", "Y", "N", "N"};
  // Nothing left to open: a report would only repeat the flags, or send none at all.
  if (!open.empty() && joinList(open) != tmpPokerShow_) {
    Value list = Value::array();
    for (const auto& f : open) list.push(Value(f));
    framework::VideoGameEvent e(framework::VideoGameEvent::ON_OPEN_POKER, Value::object({{"pokershow", list}}));
    dispatchEvent(e);
  }
  allOpen_ = false;
}

}  // namespace cards
