/*
 * Shows up to five table portraits in a ring and glides them one place at a time. list_ holds the
 * tables, shown_ the list indexes now visible from left to right, and slots_ the place, scale and
 * layer for each entry of shown_, so these two keep the same length. Arrows and touches set right_
 * and call step(), which changes shown_ and starts the glides; onMoveTick() then ends the move and
 * tells the chooser which table is in the centre. A list that arrives during a move waits in
 * queued_.
 */
#include "lobby/PicLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/Events.h"
#include "platform/tween/Tween.h"

namespace lobby {

using platform::tween::Property;

PicLoop::PicLoop(std::weak_ptr<SelectMenu> chooser) : chooser_(std::move(chooser)) {
  moveTimer_.setHandler([this] { onMoveTick(); });
  queueTimer_.setHandler([this] {
    if (!queued_) return;
    // Moved out first because build() resets queued_, which would destroy the list it is still
    // reading.
    TableList next = std::move(*queued_);
    queued_.reset();
    build(next, false);
  });
}

// The tweens call back into this object, and the pictures belong to shared table records that can
// outlive it.
PicLoop::~PicLoop() {
  for (const auto& t : list_) {
    if (t && t->dealerPic) platform::tween::Tweener::instance().killTweensOf(t->dealerPic.get());
  }
}

// Slots run from left to right as x, y, scale and layer. The full-size centre at x 317 has the
// highest layer for every count.
std::vector<PosInfo> PicLoop::slotsFor(std::size_t n) {
  switch (n) {
    case 0: return {};
    case 1: return {{317, 118, 1, 0}};
    case 2: return {{317, 118, 1, 1}, {505, 141, 0.75, 0}};
    case 3: return {{175, 141, 0.75, 0}, {317, 118, 1, 2}, {505, 141, 0.75, 1}};
    case 4: return {{175, 141, 0.75, 1}, {317, 118, 1, 3}, {505, 141, 0.75, 2}, {645, 155, 0.6, 0}};
    default: return {{66, 155, 0.6, 0}, {175, 141, 0.75, 2}, {317, 118, 1, 4}, {505, 141, 0.75, 3}, {645, 155, 0.6, 1}};
  }
}

// Puts list entry 0 in the centre with its predecessors wrapped round to the left: seven tables
// give 5, 6, 0, 1, 2.
std::vector<std::size_t> PicLoop::orderFor(std::size_t n) {
  switch (n) {
    case 0: return {};
    case 1: return {0};
    case 2: return {0, 1};
    case 3: return {2, 0, 1};
    case 4: return {3, 0, 1, 2};
    default: return {n - 2, n - 1, 0, 1, 2};
  }
}

std::size_t PicLoop::centreSlot() const { return shown_.size() >= 5 ? 2 : shown_.size() >= 3 ? 1 : 0; }

std::optional<std::size_t> PicLoop::centre() const {
  if (shown_.empty()) return std::nullopt;
  return shown_[centreSlot()];
}

// A list arriving in mid-move replaces one already waiting. skipRefocus is not stored with it: a
// queued list is built with refocusing.
void PicLoop::updatePic(const TableList& list, bool skipRefocus) {
  if (!moveFinished_) {
    queued_ = list;
    return;
  }
  build(list, skipRefocus);
}

void PicLoop::build(const TableList& list, bool skipRefocus) {
  queued_.reset();
  queueTimer_.stop();
  // Done while list_ still holds the old tables. glide() switched smoothing off, and a killed
  // glide cannot be relied on to restore it.
  for (std::size_t i = 0; i < list_.size(); ++i) {
    platform::tween::Tweener::instance().killTweensOf(pic(i).get());
    setSmoothing(i, true);
  }
  list_ = list;
  removeChildren();
  touches_.clear();
  slots_.clear();
  shown_.clear();
  auto chooser = chooser_.lock();
  if (list_.empty()) {
    if (chooser) chooser->noFocusTable();
    return;
  }
  for (std::size_t i = 0; i < list_.size(); ++i) {
    const auto& p = pic(i);
    // With more than five tables, entry 3 is the next to come in from the right of the starting
    // order, so it waits on that side.
    p->setX(i == 3 ? WAIT_RIGHT_X : WAIT_LEFT_X);
    p->setY(WAIT_Y);
    p->setScale(WAIT_SCALE);
    p->setName(std::to_string(list_[i]->tableNum));
    touches_.push_back(p->subscribe(platform::display::MouseEvent::CLICK, [this, i](platform::core::Event&) { touch(i); }));
    addChild(p);
  }
  slots_ = slotsFor(list_.size());
  shown_ = orderFor(list_.size());
  // Turns the ring until the table numbered focusNum_ is in the centre. With tables 1 to 6 and
  // focus 3, two shifts change 4, 5, 0, 1, 2 into 0, 1, 2, 3, 4, whose centre is entry 2. If the
  // number is absent, a full turn ends where it began, with entry 0 focused.
  if (!skipRefocus) {
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (list_[shown_[centreSlot()]]->tableNum == focusNum_) break;
      shiftLeftNow();
    }
    focus_ = shown_[centreSlot()];
    focusNum_ = list_[focus_]->tableNum;
    focusChooser();
  }
  for (std::size_t s = 0; s < shown_.size(); ++s) {
    const auto& p = pic(shown_[s]);
    p->setX(slots_[s].x);
    p->setY(slots_[s].y);
    p->setScale(slots_[s].scale);
  }
  stackShown();
}

void PicLoop::shiftLeftNow() {
  const std::size_t n = list_.size();
  if (n > 5) {
    const std::size_t next = (shown_.back() + 1) % n;
    pic(next)->setX(WAIT_RIGHT_X);
    shown_.push_back(next);
    shown_.erase(shown_.begin());
  } else {
    std::rotate(shown_.begin(), shown_.begin() + 1, shown_.end());
  }
}

void PicLoop::stackShown() {
  for (std::size_t s = 0; s < shown_.size(); ++s) {
    const int top = numChildren() - 1;
    setChildIndex(pic(shown_[s]), std::clamp(slots_[s].layer, 0, top));
  }
}

// In a ring of five or fewer, the picture at one end crosses the whole strip to the other. Giving
// it the lower of the two end layers makes it pass behind. With two tables one end is the centre
// itself, so they are left alone.
void PicLoop::exchangeEndLayers() {
  if (shown_.size() < 3) return;
  PosInfo& first = slots_.front();
  PosInfo& last = slots_.back();
  const bool swap = right_ ? first.layer < last.layer : first.layer > last.layer;
  if (!swap) return;
  std::swap(first.layer, last.layer);
  swapChildren(pic(shown_.front()).get(), pic(shown_.back()).get());
}

// Ignored while a move is running. With seven tables showing 5, 6, 0, 1, 2, a step to the right
// brings in 4 and sends out 2, leaving 6 in the centre.
void PicLoop::step() {
  if (!moveFinished_ || list_.empty()) return;
  const std::size_t n = list_.size();
  if (n <= 5) {
    exchangeEndLayers();
    if (right_) std::rotate(shown_.rbegin(), shown_.rbegin() + 1, shown_.rend());
    else std::rotate(shown_.begin(), shown_.begin() + 1, shown_.end());
  } else if (right_) {
    const std::size_t prev = (shown_.front() + n - 1) % n;
    // A waiting picture may be parked on either side, so it is first put on the side it enters
    // from.
    pic(prev)->setX(WAIT_LEFT_X);
    shown_.insert(shown_.begin(), prev);
    const std::size_t leaving = shown_.back();
    shown_.pop_back();
    glide(leaving, WAIT_RIGHT_X, WAIT_Y, WAIT_SCALE);
  } else {
    const std::size_t next = (shown_.back() + 1) % n;
    pic(next)->setX(WAIT_RIGHT_X);
    shown_.push_back(next);
    const std::size_t leaving = shown_.front();
    shown_.erase(shown_.begin());
    glide(leaving, WAIT_LEFT_X, WAIT_Y, WAIT_SCALE);
  }
  focus_ = shown_[centreSlot()];
  focusNum_ = list_[focus_]->tableNum;
  moveFinished_ = false;
  moveTimer_.reset();
  moveTimer_.start();
  for (std::size_t s = 0; s < shown_.size(); ++s) glide(shown_[s], slots_[s].x, slots_[s].y, slots_[s].scale);
}

void PicLoop::glide(std::size_t i, double x, double y, double scale) {
  // A portrait smoothed at every scale of a glide costs more than the rest of the lobby's frame:
  // it glides unsmoothed and is smoothed again where it stops.
  setSmoothing(i, false);
  platform::tween::TweenOptions o;
  o.onComplete = [this, i, table = std::weak_ptr<TableInfo>(list_[i])] {
    // The index may belong to another table by the time the glide ends, so the record is compared
    // as well.
    if (i < list_.size() && list_[i] == table.lock()) setSmoothing(i, true);
  };
  platform::tween::to(pic(i), TWEEN_SECONDS, {{Property::X, x}, {Property::Y, y}, {Property::Scale, scale}}, std::move(o));
}

void PicLoop::setSmoothing(std::size_t i, bool on) {
  if (auto b = std::dynamic_pointer_cast<platform::display::Bitmap>(list_[i]->portrait)) b->setSmoothing(on);
}

void PicLoop::onMoveTick() {
  // Second half of a touch on an outermost picture: the first move is cut short at its first tick
  // and another step follows the same way. The chooser hears only of the final centre.
  if (secondStep_) {
    secondStep_ = false;
    moveFinished_ = true;
    step();
    return;
  }
  const int tick = moveTimer_.currentCount();
  // Layers change part way through the glide rather than at its start.
  if (tick == 2) stackShown();
  if (tick == 4) {
    moveFinished_ = true;
    focusChooser();
    if (queued_) {
      queueTimer_.reset();
      queueTimer_.start();
    }
  }
}

// The carousel may hold a filtered list, so the centre table is looked up by identity in the
// chooser's full list and that position is reported.
void PicLoop::focusChooser() {
  auto chooser = chooser_.lock();
  auto c = centre();
  if (!chooser || !c) return;
  const auto& all = chooser->getGameListArr();
  auto it = std::find(all.begin(), all.end(), list_[*c]);
  if (it != all.end()) chooser->changeFocusTable(static_cast<int>(it - all.begin()));
}

// Moves nothing now; the next build() that refocuses centres table number 1, or entry 0 if there
// is none.
void PicLoop::reSetFocusNum() {
  focus_ = 0;
  focusNum_ = 1;
}

void PicLoop::clickLeft() {
  if (list_.empty()) return;
  right_ = true;
  step();
}

void PicLoop::clickRight() {
  if (list_.empty()) return;
  right_ = false;
  step();
}

void PicLoop::touch(std::size_t listIndex) {
  if (listIndex >= list_.size()) return;
  // A glide taken over in mid-flight can end a rounding error off its slot (a picture coming in
  // from the left waiting place lands at 175.00000000000003), which would read as the wrong side
  // or as off the centre: the place is read at a twentieth of a pixel.
  const double x = std::round(pic(listIndex)->x() * 20) / 20;
  if (x == CENTRE_X) return;
  right_ = x <= 175;
  // The outermost slots are two places from the centre: a picture at 645 goes to 505 and then on
  // to 317.
  if (x == 66 || x == 645) secondStep_ = true;
  step();
}

}  // namespace lobby
