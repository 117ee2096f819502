/*
 * Runs the lobby screen: it is built once when it reaches the stage, then the table feed fills the
 * chooser, whose list the carousel shows. Entering a table swaps the lobby for one table host that
 * is reused for later tables, and the host's unload and change events bring the lobby back. The
 * split buttons narrow the carousel to tables with a given flag, and a timer repeats the filter
 * while a button is down. alreadyHave resets this for a new login and connects again without
 * rebuilding the screen.
 */
#include "lobby/BacVIPHallAPPMain.h"

#include <cmath>
#include <cstdio>

#include "framework/kel/Kel.h"
#include "lobby/TableController.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
#include "platform/display/Events.h"
#include "platform/display/TextField.h"

namespace lobby {

using framework::HallEvent;
using framework::Kel;
using platform::art::child;
using platform::core::Event;
using platform::core::Value;
using platform::display::MovieClip;
using platform::display::TextField;
namespace log = platform::core::log;

namespace {

// Rounds halves upward before printing: 0.125 becomes 12.5, then 13, and prints "0.13", where
// "%.2f" alone could print "0.12". NaN and infinity print as "0.00".
std::string twoDecimals(double v) {
  if (std::isnan(v) || std::isinf(v)) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::floor(v * 100 + 0.5) / 100);
  return buf;
}

}  // namespace

std::shared_ptr<BacVIPHallAPPMain> BacVIPHallAPPMain::create(HostFactory makeHost, MenuFactory makeMenu) {
  if (!makeHost) {
    makeHost = [] {
      return std::make_shared<table::BacVIPGameAppMain>(table::BacVIPGameAppMain::liveModel(), tableControllerFactory());
    };
  }
  if (!makeMenu) makeMenu = [] { return std::make_shared<VIPHallMenu>(); };
  auto lobby = std::make_shared<BacVIPHallAPPMain>(std::move(makeHost), std::move(makeMenu));
  // The lobby owns this subscription, so the handler takes a raw pointer; a shared one would make
  // the lobby keep itself alive.
  lobby->onStage_ = lobby->subscribe(platform::display::Event::ADDED_TO_STAGE, [raw = lobby.get()](Event&) { raw->init(); });
  return lobby;
}

BacVIPHallAPPMain::BacVIPHallAPPMain(HostFactory makeHost, MenuFactory makeMenu)
    : makeHost_(std::move(makeHost)), makeMenu_(std::move(makeMenu)) {}

BacVIPHallAPPMain::~BacVIPHallAPPMain() {
  if (menu_) menu_->close();
  if (host_) host_->gameStop();
}

void BacVIPHallAPPMain::init() {
  if (built_) return;
  built_ = true;
  onStage_.reset();
  auto& lib = platform::art::ArtLibrary::shared();
  bg_ = lib.create("VipBg");
  addChild(bg_);
  child<TextField>(*bg_, "userID")->setText("");
  chooser_ = MasterMenu::create();
  chooser_->setX(CHOOSER_X);
  chooser_->setY(CHOOSER_Y);
  bg_->addChild(chooser_);
  enter_ = chooser_->subscribe(MenuEvent::ENTER_GAME, [this](Event& e) { onEnter(e); });
  carousel_ = std::make_shared<PicLoop>(chooser_);
  carousel_->setX(CAROUSEL_X);
  auto strip = platform::display::Shape::create("carouselStrip");
  strip->graphics().beginFill(0xFFFFFF);
  strip->graphics().drawRect(0, 0, 840, 330);
  strip->graphics().endFill();
  strip->setX(CAROUSEL_X);
  carousel_->setMask(strip);
  // The whole strip takes swipes, not only the pictures.
  carousel_->graphics().beginFill(0x000000, 0);
  carousel_->graphics().drawRect(0, 0, 840, 330);
  carousel_->graphics().endFill();
  bg_->addChild(carousel_);

  auto on = [this](const char* name, std::function<void()> fn) {
    auto b = child<MovieClip>(*bg_, name);
    controls_.push_back(b->subscribe(platform::display::MouseEvent::CLICK, [fn = std::move(fn)](Event&) { fn(); }));
  };
  on("exitBtn", [this] { onExit(); });
  on("leftBtn", [this] { carousel_->clickLeft(); });
  on("rightBtn", [this] { carousel_->clickRight(); });
  for (int i = 0; i < 4; ++i) {
    on(SPLIT_BUTTONS[i], [this, i] { clickSplit(i); });
    splitLook(i, "up");
  }
  controls_.push_back(carousel_->subscribe(platform::display::TransformGestureEvent::GESTURE_SWIPE, [this](Event& e) {
    if (auto* s = e.as<platform::display::TransformGestureEvent>()) onSwipe(s->offsetX);
  }));
  child<MovieClip>(*bg_, "closeListBtn")->setVisible(false);
  // {100} marks that the unfiltered list is on screen. An empty list would not do: a filter that
  // lets no table through would then compare equal in filter(), and all tables would stay visible.
  kept_ = {100};
  splitTimer_.setHandler([this] { filter(); });

  cover_ = platform::display::Shape::create("loadingCover");
  cover_->graphics().beginFill(0x000000, 0.5);
  cover_->graphics().drawRect(0, 0, 1136, 640);
  cover_->graphics().endFill();
  bg_->addChild(cover_);
  // The exit stays usable while the cover waits for a feed that may never come.
  if (auto exit = bg_->getChildByName("exitBtn")) bg_->setChildIndex(exit, bg_->numChildren() - 1);
  connect();
}

// Listeners are hooked before the balance is asked for and before the menu connects, so an answer
// given at once is not lost. A hall that is absent or of another type gives null: the menu then
// connects with an empty address and session id.
void BacVIPHallAPPMain::connect() {
  hall_ = std::dynamic_pointer_cast<shell::Hall>(Kel::hall());
  balance_.reset();
  if (hall_) {
    balance_ = hall_->subscribe(HallEvent::ON_UPDATE_BALANCE, [this](Event& e) { onBalance(e); });
    hall_->updateBalance();
  } else {
    log::warn("lobby: no lobby connection to ask for the balance");
  }
  menu_ = makeMenu_();
  feed_ = menu_->subscribe(VIPHallMenuEvent::SEND_GAMEINFO, [this](Event& e) { onFeed(e); });
  openSelect_ = menu_->subscribe(VIPHallMenuEvent::OPEN_SELECT, [this](Event& e) { onOpenSelect(e); });
  menu_->connect(hall_ ? hall_->ip() : "", hall_ ? hall_->sid() : "");
}

void BacVIPHallAPPMain::alreadyHave() {
  if (!built_) return;
  if (host_) {
    // A session left running would go on betting out of sight under the new login.
    host_->gameStop();
    if (contains(host_)) removeChild(host_);
  }
  showLobby();
  chooser_->setIsRMB("Y");
  // onBalance keeps the old line when a reply cannot be read, so without this the former login's
  // balance could stay on show.
  child<TextField>(*bg_, "creditTxt")->setText("");
  carousel_->reSetFocusNum();
  // Stopped, not restarted: no filter is active after a new login.
  splitTimer_.stop();
  kept_ = {100};
  carousel_->updatePic(chooser_->getGameListArr(), false);
  for (int i = 0; i < 4; ++i) splitLook(i, "up");
  split_.clear();
  feed_.reset();
  openSelect_.reset();
  // Unhooked first, so the old connection's last words reach nobody.
  if (menu_) menu_->close();
  child<TextField>(*bg_, "userID")->setText("");
  connect();
}

std::string BacVIPHallAPPMain::userText() const { return bg_ ? child<TextField>(*bg_, "userID")->text() : ""; }
std::string BacVIPHallAPPMain::creditText() const { return bg_ ? child<TextField>(*bg_, "creditTxt")->text() : ""; }

// The name is written before the balance is checked, so it changes even when the balance line does
// not. With the sign "$" a balance of 12.5 shows as "$ 12.50"; without a sign the text starts with
// the space.
void BacVIPHallAPPMain::onBalance(Event& e) {
  auto* h = e.as<HallEvent>();
  if (!h) return;
  const Value& r = h->data;
  child<TextField>(*bg_, "userID")->setText(r.get("LoginName").isNone() ? "" : r.get("LoginName").toText());
  const double balance = r.get("Balance").toNumber();
  // A balance that reads as no number would show as "0.00", which the player would take for an
  // empty account: the line keeps the last balance read.
  if (!std::isfinite(balance)) {
    log::warn("lobby: the balance reply carries no readable balance ('" + r.get("Balance").toText().substr(0, 40) +
              "'); the balance line stays as it was");
    return;
  }
  const std::string sign = r.get("currencyPic").isNone() ? "" : r.get("currencyPic").toText();
  child<TextField>(*bg_, "creditTxt")->setText(sign + " " + twoDecimals(balance));
}

void BacVIPHallAPPMain::onFeed(Event& e) {
  auto* f = e.as<VIPHallMenuEvent>();
  if (!f || !f->tables) return;
  // Only the first feed sets the menu, fills the carousel and lifts the cover. setEnterObj runs
  // for that feed as well, and after it, because it is given the list the chooser holds once the
  // menu is set.
  if (firstFeedPending_) {
    firstFeedPending_ = false;
    chooser_->setMenuObj(f->tables, LOBBY_VIP_LEVEL);
    carousel_->updatePic(chooser_->getGameListArr());
    cover_->setVisible(false);
  }
  chooser_->setEnterObj(*f->tables, LOBBY_VIP_LEVEL, chooser_->getGameListArr());
}

void BacVIPHallAPPMain::onOpenSelect(Event& e) {
  auto* o = e.as<VIPHallMenuEvent>();
  if (!o) return;
  if (!o->data.get("vipPrivilege").isUndefined()) chooser_->setVipPrivilege(o->data.get("vipPrivilege").toText());
  if (!o->data.get("isRMB").isUndefined()) chooser_->setIsRMB(o->data.get("isRMB").toText());
}

void BacVIPHallAPPMain::onEnter(Event& e) {
  auto* m = e.as<MenuEvent>();
  if (!m) return;
  const std::string key = m->data.get("gTypeCode").toText();
  const std::string role = m->data.get("name").toText();
  // The first four characters are the game type and the rest the table code: "300112" splits into
  // "3001" and "12", and "3001" alone gives an empty code.
  const std::string gameType = key.substr(0, 4);
  const std::string tableCode = key.size() > 4 ? key.substr(4) : "";
  // Only baccarat tables open here; the lobby stays on the screen for any other.
  if (gameType != "3001") {
    log::warn("lobby: table " + key + " is of game type " + gameType + ", which this lobby does not open");
    return;
  }
  if (bg_->parent()) removeChild(bg_);
  if (!host_) {
    host_ = makeHost_();
    unload_ = host_->subscribe(table::BacVIPGameAppMain::UNLOAD_VIPGAME, [this](Event&) { onUnload(); });
    change_ = host_->subscribe(table::BacVIPGameAppMain::CHANGE_VIPGAME, [this](Event&) { onChange(); });
  } else {
    host_->gameStop();
  }
  addChild(host_);
  host_->setVisible(true);
  host_->gameStart("3001", tableCode, role);
}

// The host is stopped and taken off the screen but kept for the next table. The balance is asked
// for again, as play may have changed it.
void BacVIPHallAPPMain::onUnload() {
  if (hall_) hall_->updateBalance();
  host_->gameStop();
  if (contains(host_)) removeChild(host_);
  showLobby();
}

// Unlike onUnload this only hides the table: its game is not stopped, so onEnter stops it before
// starting the next one.
void BacVIPHallAPPMain::onChange() {
  host_->setVisible(false);
  showLobby();
  child<MovieClip>(*bg_, "closeListBtn")->setVisible(true);
}

void BacVIPHallAPPMain::showLobby() { addChild(bg_); }

void BacVIPHallAPPMain::onExit() { Kel::unloadGame(); }

// Swiping right acts as the left button and swiping left as the right one; a vertical swipe has
// offsetX 0 and does nothing.
void BacVIPHallAPPMain::onSwipe(double offsetX) {
  if (offsetX == 1) carousel_->clickLeft();
  else if (offsetX == -1) carousel_->clickRight();
}

void BacVIPHallAPPMain::splitLook(int index, const char* frame) {
  child<MovieClip>(*bg_, SPLIT_BUTTONS[index])->gotoAndStop(frame);
}

// The frame label is the button's state, and at most one button is down. Pressing another moves
// the choice; pressing the one that is down lifts it and shows the full list again.
void BacVIPHallAPPMain::clickSplit(int index) {
  if (index < 0 || index > 3) return;
  carousel_->reSetFocusNum();
  auto button = child<MovieClip>(*bg_, SPLIT_BUTTONS[index]);
  if (button->currentLabel() != "down") {
    splitTimer_.reset();
    for (int i = 0; i < 4; ++i) splitLook(i, "up");
    splitLook(index, "down");
    split_ = SPLIT_BUTTONS[index];
    filter();
    splitTimer_.start();
  } else {
    splitLook(index, "up");
    carousel_->updatePic(chooser_->getGameListArr(), false);
    kept_ = {100};
    splitTimer_.stop();
    split_.clear();
  }
}

// Keeps the tables that are neither master nor locked and have the flag of the pressed button. If
// tables 0, 1 and 3 have it and 1 is locked, the result is {0, 3}. A tick that finds the same
// positions as kept_ returns before updatePic, so the carousel is not refilled while the set stays
// the same.
void BacVIPHallAPPMain::filter() {
  int index = -1;
  for (int i = 0; i < 4; ++i) {
    if (split_ == SPLIT_BUTTONS[i]) index = i;
  }
  if (index < 0) return;
  const TableList& all = chooser_->getGameListArr();
  std::vector<std::size_t> keep;
  TableList tables;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const TableInfo& t = *all[i];
    if (!t.isMaster && !t.isLock && t.btnStatusAry[static_cast<std::size_t>(index)]) {
      keep.push_back(i);
      tables.push_back(all[i]);
    }
  }
  // Compared as their comma-joined text, as the stored list is.
  if (keep == kept_) return;
  kept_ = keep;
  carousel_->updatePic(tables, false);
}

}  // namespace lobby
