/*
 * Turns feed pushes into stored state for each table and mirrors only the focused one onto a
 * single shared card. setMenuObj builds the list first, setEnterObj then updates it by table key,
 * and changeFocusTable replays the stored state when the focus moves. Cover and button looks go
 * through applyCardState and setEntryState, which remember what is on screen and skip repeats. A
 * press ends in enter, which checks the gates and dispatches the request with role, key and VIP
 * level.
 */
#include "lobby/SelectMenu.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "framework/kel/Kel.h"
#include "lobby/LobbyEvents.h"
#include "lobby/portrait/Portrait.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"
#include "platform/display/Events.h"

namespace lobby {

using framework::Kel;
using platform::art::child;
using platform::core::Value;
using platform::display::MovieClip;
using platform::display::TextField;
namespace log = platform::core::log;

namespace {

constexpr double PORTRAIT_SIZE = 190;
constexpr double PORTRAIT_INSET = 5;

std::string numberText(double v) { return Value(v).toText(); }

}  // namespace

// Runs on the finished object because initArt is virtual: called from the base constructor, it
// would reach the empty hook instead of the derived one.
void SelectMenu::build() {
  if (built_) return;
  built_ = true;
  initArt();
}

void SelectMenu::initUI(const std::string&, const std::string&, int) {}
void SelectMenu::setEnterObj(const TableArray&, int, TableList&) {}

// Appends to list_ without clearing it, so a second call adds the tables again. The feed pointer
// is kept because enter looks up the VIP level in it later.
void SelectMenu::setMenuObj(std::shared_ptr<const TableArray> feed, int vipLevel) {
  feed_ = std::move(feed);
  if (!feed_) return;
  std::vector<std::shared_ptr<const TableRecord>> sorted;
  for (const auto& r : *feed_) {
    if (r) sorted.push_back(r);
  }
  // Sorts a copy of the pointers and leaves the feed in its own order, which setEnterObj relies on
  // for its positions.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return tableNumberOf(a->gameCodeName) < tableNumberOf(b->gameCodeName);
  });
  for (const auto& r : sorted) {
    // A VIP text that is not a number gives NaN, which equals no level, so that record is left
    // out.
    if (platform::core::textToNumber(r->VIP) == vipLevel) initUI(r->gameCodeName, r->key(), vipLevel);
  }
}

std::string SelectMenu::tableLabel(int tableNum) { return Kel::getDictID("V") + std::to_string(tableNum); }

void SelectMenu::changeFocusTable(int index) {
  if (index < 0 || index >= static_cast<int>(list_.size())) {
    noFocusTable();
    return;
  }
  // Must be set before the setEntryState calls below, which repaint a button only for the focused
  // table.
  focus_ = index;
  const TableInfo& t = *list_[static_cast<std::size_t>(index)];
  if (card_) {
    child<TextField>(*card_, "dealerName")->setText(t.dealerName.value_or(""));
    auto num = child<TextField>(*card_, "tableNum");
    num->setText(tableLabel(t.tableNum));
    num->setVisible(true);
  }
  if (road_ && t.roadMap) road_->setData(*t.roadMap);
  applyCardState(t.isMaster ? CardState::Mastered : t.isLock ? CardState::Locked : CardState::Normal);
  for (int i = 0; i < 4; ++i) setEntryState(index, i, t.btnStatusAry[static_cast<std::size_t>(i)]);
}

// The focus -1 matches no list index, so later pushes only store entry states and enter returns at
// once. The Locked state also hides the role buttons.
void SelectMenu::noFocusTable() {
  focus_ = -1;
  if (card_) child<TextField>(*card_, "tableNum")->setVisible(false);
  if (road_) road_->setData(std::string_view(""));
  applyCardState(CardState::Locked);
}

// The value is stored before the early return, so a push for table 2 while table 0 has the focus
// shows up once the focus moves there. look_ describes the four shared buttons rather than a
// table, and starts all true like untouched buttons.
void SelectMenu::setEntryState(int table, int roleIndex, bool on) {
  if (table < 0 || table >= static_cast<int>(list_.size()) || roleIndex < 0 || roleIndex > 3) return;
  list_[static_cast<std::size_t>(table)]->btnStatusAry[static_cast<std::size_t>(roleIndex)] = on;
  if (table != focus_ || look_[static_cast<std::size_t>(roleIndex)] == on) return;
  look_[static_cast<std::size_t>(roleIndex)] = on;
  if (!card_) return;
  if (roleIndex == TableInfo::HOST) child<TextField>(*card_, "canHaveTxt")->setVisible(on);
  auto button = child<MovieClip>(*card_, ROLE_BUTTONS[roleIndex]);
  button->setMouseEnabled(on);
  button->setMouseChildren(on);
  platform::display::ColorTransform ct;
  if (!on) ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 0.2;  // black at 0.8
  button->setColorTransform(ct);
}

// cardState_ starts as None, so the first real state is always applied, even Normal, which is what
// first shows the role buttons.
void SelectMenu::applyCardState(CardState s) {
  if (s == cardState_) return;
  cardState_ = s;
  ++cardChanges_;
  const bool normal = s == CardState::Normal;
  if (cover_) {
    cover_->setVisible(!normal);
    auto text = child<TextField>(*cover_, "MasterTxt");
    if (s == CardState::Mastered) text->setText(Kel::getDictID("MASTER"));
    text->setVisible(s == CardState::Mastered);
  }
  if (card_) {
    for (const char* b : ROLE_BUTTONS) child<MovieClip>(*card_, b)->setVisible(normal);
  }
}

void SelectMenu::showBarriers() {
  if (!card_) return;
  child<TextField>(*card_, "barrierTxt")->setText(barrier_ ? numberText(*barrier_) : "");
  child<TextField>(*card_, "barrierPriTxt")->setText(barrierPri_ ? numberText(*barrierPri_) : "");
}

// The checks run in order: range and focus, then the open flag, which stops each role, then the
// privilege, which an observer does not need.
void SelectMenu::enter(int roleIndex) {
  if (roleIndex < 0 || roleIndex > 3 || focus_ < 0 || focus_ >= static_cast<int>(list_.size())) return;
  const std::string key = list_[static_cast<std::size_t>(focus_)]->name;
  const std::string button = ROLE_BUTTONS[roleIndex];
  // Drops the five letters of "Enter": "masterEnter" becomes "master".
  const std::string role = button.substr(0, button.size() - 5);
  if (feed_) {
    // Searches from the end, so the last record of a table wins, just as later records overwrite
    // earlier ones in setEnterObj. Without a match or a numeric VIP, lastVip_ keeps its earlier
    // value, at first 0.
    for (auto it = feed_->rbegin(); it != feed_->rend(); ++it) {
      if (*it && (*it)->key() == key) {
        const double v = platform::core::textToNumber((*it)->VIP);
        if (!std::isnan(v)) lastVip_ = v;
        break;
      }
    }
  }
  if (!entryOpen_) {
    Kel::createAlert(Kel::getDictID("NOT_YET_OPEN"), "", framework::Close::Shown, framework::Modal::Yes, 0);
    return;
  }
  if (!vipPrivilege_ && role != "observer") {
    Kel::createAlert(Kel::getDictID("NO_PRIVILEGE"), "", framework::Close::Shown, framework::Modal::Yes, 0);
    return;
  }
  MenuEvent e(MenuEvent::ENTER_GAME,
              Value::object({{"name", role}, {"gTypeCode", key}, {"vip", lastVip_}}));
  dispatchEvent(e);
}

// ---- MasterMenu ---------------------------------------------------------------------------------

std::shared_ptr<MasterMenu> MasterMenu::create() {
  auto m = std::make_shared<MasterMenu>();
  m->build();
  return m;
}

void MasterMenu::initArt() {
  auto& lib = platform::art::ArtLibrary::shared();
  card_ = lib.create("VipTable");
  addChild(card_);
  for (int i = 0; i < 4; ++i) {
    auto b = child<MovieClip>(*card_, ROLE_BUTTONS[i]);
    // Hidden until applyCardState first sets Normal.
    b->setVisible(false);
    buttonSubs_.push_back(b->subscribe(platform::display::MouseEvent::CLICK, [this, i](platform::core::Event&) { enter(i); }));
  }
  road_ = roads::SimpleRoadMap::create();
  if (auto slot = card_->getChildByName("roadSlot")) {
    road_->setX(slot->x());
    road_->setY(slot->y());
  }
  card_->addChild(road_);
  cover_ = lib.create("Mastered");
  cover_->setVisible(false);
  addChild(cover_);
  auto canHave = child<TextField>(*card_, "canHaveTxt");
  canHave->setText(Kel::getDictID("可包桌"));
}

void MasterMenu::initUI(const std::string& tableName, const std::string& key, int) {
  auto t = std::make_shared<TableInfo>();
  t->name = key;
  t->tableNum = tableNumberOf(tableName);
  t->dealerPic = platform::art::ArtLibrary::shared().create("picFrame");
  t->dealerPic->setName(std::to_string(t->tableNum));
  list_.push_back(std::move(t));
}

// The list passed in must be list_ itself, since focus_ and setEntryState use the same indices
// into list_. A table without a record in this feed keeps its state.
void MasterMenu::setEnterObj(const TableArray& feed, int, TableList& list) {
  // The feed's positions by table key, in array order: each table then visits its own records
  // in that order without a walk over the whole feed, so a push costs what its tables hold.
  std::unordered_map<std::string, std::vector<std::size_t>> positions;
  positions.reserve(feed.size());
  for (std::size_t pos = 0; pos < feed.size(); ++pos)
    if (feed[pos]) positions[feed[pos]->key()].push_back(pos);
  for (std::size_t ti = 0; ti < list.size(); ++ti) {
    TableInfo& table = *list[ti];
    const bool isFocus = static_cast<int>(ti) == focus_;
    const auto found = positions.find(table.name);
    if (found == positions.end()) continue;
    for (const std::size_t pos : found->second) {
      const TableRecord& r = *feed[pos];
      // A missing road becomes the text "null", so it still differs from the unset roadMap of a
      // new table and is stored once.
      const std::string road = r.roadmap.value_or("null");
      if (road != table.roadMap) {
        table.roadMap = road;
        if (isFocus && road_) road_->setData(road);
      }
      table.isMaster = wholeNumberOf(r.single) != 0;
      table.isLock = wholeNumberOf(r.lock) != 0;
      const double credit = r.credit;
      const double barrier = platform::core::textToNumber(r.barrier);
      // One pair for the whole chooser: a table with the same barrier keeps the pair's barrierPri.
      if (!barrier_ || barrier != *barrier_) {
        // Both values are set together, so the dereferences in the credit checks below have a
        // value from the first record on.
        barrier_ = barrier;
        barrierPri_ = platform::core::textToNumber(r.barrierPri);
        showBarriers();
      }
      // Only the focused table stops at a cover, and its entry states then stay as they were.
      // Other tables reach the last branch even when locked or mastered, and just store theirs.
      if (isFocus && table.isLock) {
        applyCardState(CardState::Locked);
      } else if (isFocus && table.isMaster) {
        applyCardState(CardState::Mastered);
      } else {
        if (isFocus) applyCardState(CardState::Normal);
        const auto sit = r.sit;
        const auto slash = sit.find('/');
        // "3/7" gives 3 and 7: seat and observer on, master and host off. "0/7" turns on only
        // master and host, "7/7" only observer. Without a slash the whole text is the first number
        // and the second is 0.
        const int a = wholeNumberOf(sit.substr(0, slash));
        const int b = slash == std::string::npos ? 0 : wholeNumberOf(sit.substr(slash + 1));
        const int t = static_cast<int>(ti);
        setEntryState(t, TableInfo::SEAT, !(a == b || a == 0));
        setEntryState(t, TableInfo::OBSERVER, a != 0);
        setEntryState(t, TableInfo::MASTER, !(a > 0));
        setEntryState(t, TableInfo::HOST, !(a > 0));
        // The credit checks only switch roles off, so they must follow the seat rules above. For
        // "0/7" with barrier 1000 and barrierPri 300, a credit of 500 closes master but leaves
        // host on, and 200 closes both. Observer does not depend on credit.
        if (credit < *barrier_) setEntryState(t, TableInfo::MASTER, false);
        if (credit < *barrierPri_) {
          setEntryState(t, TableInfo::SEAT, false);
          setEntryState(t, TableInfo::HOST, false);
        }
      }
      if (r.dealerName != table.dealerName) {
        table.dealerName = r.dealerName;
        if (isFocus && card_) {
          child<TextField>(*card_, "dealerName")->setText(r.dealerName);
          auto num = child<TextField>(*card_, "tableNum");
          num->setText(tableLabel(table.tableNum));
          num->setVisible(true);
        }
      }
      // An unseen position reads as empty text and so differs from a real portrait. The text is
      // recorded before decoding, so a portrait that fails is not decoded again on every push,
      // only once its text changes.
      if (r.portrait != drawn_[pos] && !r.dealerName.empty() && !r.portrait.empty()) {
        drawn_[pos] = r.portrait;
        drawPortrait(table, r.portrait);
      }
    }
  }
}

// When decoding fails, the table keeps the picture it had.
void MasterMenu::drawPortrait(TableInfo& table, const std::string& base64) {
  auto picture = decodePortrait(base64);
  if (!picture) {
    log::warn("lobby: a dealer portrait of table " + std::to_string(table.tableNum) + " was not shown: " +
              picture.error().describe());
    return;
  }
  auto bitmap = platform::display::Bitmap::create(picture.value(), true);
  bitmap->setX(PORTRAIT_INSET);
  bitmap->setY(PORTRAIT_INSET);
  // Each axis is scaled on its own to fill the square: a 380 by 95 picture gets 0.5 and 2, so its
  // proportions can change.
  bitmap->setScaleX(PORTRAIT_SIZE / picture.value()->width());
  bitmap->setScaleY(PORTRAIT_SIZE / picture.value()->height());
  // The new picture replaces the old one, so a table that changes dealers keeps one picture.
  if (table.portrait) table.dealerPic->removeChild(table.portrait);
  if (auto frame = table.dealerPic->getChildByName("frame")) {
    // Takes the frame's index, which puts the picture directly beneath it. The index is read after
    // the old picture is removed, because that removal can shift it.
    table.dealerPic->addChildAt(bitmap, table.dealerPic->getChildIndex(frame));
  } else {
    table.dealerPic->addChild(bitmap);
  }
  table.portrait = bitmap;
  table.dealerPic->setCacheAsBitmap(true);
}

}  // namespace lobby
