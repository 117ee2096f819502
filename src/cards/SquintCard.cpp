#include "cards/SquintCard.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"

namespace cards {

using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::FillRule;
using platform::display::MouseEvent;
using platform::display::Shape;
using platform::display::Sprite;

namespace {
double distance(SquintCard::Point a, SquintCard::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
double degrees(double radians) { return radians * 180.0 / M_PI; }
}  // namespace

std::shared_ptr<SquintCard> SquintCard::create(std::shared_ptr<DisplayObject> coveredCard,
                                               std::shared_ptr<platform::display::DisplayObjectContainer> displayedCard,
                                               std::shared_ptr<DisplayObject> hand) {
  auto card = std::make_shared<SquintCard>(std::move(coveredCard), std::move(displayedCard), std::move(hand));
  card->build();
  return card;
}

SquintCard::SquintCard(std::shared_ptr<DisplayObject> coveredCard,
                       std::shared_ptr<platform::display::DisplayObjectContainer> displayedCard,
                       std::shared_ptr<DisplayObject> hand)
    : coveredCard_(std::move(coveredCard)), displayedCard_(std::move(displayedCard)), handPicture_(std::move(hand)) {}

SquintCard::~SquintCard() {
  if (flip_) framework::AppRun::removeFunction(flip_);
  if (showFlip_) framework::AppRun::removeFunction(showFlip_);
  if (timer_) framework::AppRun::removeFunction(timer_);
}

void SquintCard::build() {
  if (!coveredCard_) coveredCard_ = Shape::create("coveredCard");
  if (!displayedCard_) displayedCard_ = Sprite::create("displayedCard");
  w_ = coveredCard_->width();
  h_ = coveredCard_->height();
  point_corner_ = {0, h_};
  displayedCard_container_ = Sprite::create("displayedCard_container");
  displayedCard_container_->setMouseEnabled(false);
  displayedCard_container_->setMouseChildren(false);
  displayedCard_mask_ = Shape::create("displayedCard_mask");
  if (handPicture_) {
    hand_ = Sprite::create("hand");
    hand_->setMouseEnabled(false);
    hand_->setMouseChildren(false);
    handPicture_->setPosition(-handPicture_->width() * 0.75, -handPicture_->height() * 0.75);
    hand_->addChild(handPicture_);
  }
  flip_ = framework::AppRun::callback([this] { flipProcess(); });
  showFlip_ = framework::AppRun::callback([this] { showFlip(); });
  timer_ = framework::AppRun::callback([this] { timerTick(); });
  if (stage()) {
    init();
  } else {
    addedToStage_ = subscribe(Event::ADDED_TO_STAGE, [this](platform::core::Event&) {
      if (!initialised_) init();
    });
  }
}

void SquintCard::init() {
  if (initialised_) return;
  initialised_ = true;
  const double side = std::min(w_, h_);
  shadow_divid_unit_ = side / 100;
  sensor_width_ = side / 2;
  coveredCard_->setMouseEnabled(false);
  addChildAt(coveredCard_, 0);
  displayedCard_container_->addChild(displayedCard_);
  addChildAt(displayedCard_container_, 1);
  displayedCard_container_->setMask(displayedCard_mask_);
  // A squeezer armed before the first stage: its band was waiting for the card's size.
  if (isMostVIP_) arm();
}

void SquintCard::setSpreadLevel(int level) { spreadLevel_ = std::min<double>(level, std::min(w_, h_)); }

void SquintCard::setLockSpecialAngle(int degrees) { lockSpecialAngle_ = std::min(degrees, 90); }

void SquintCard::setIsMostVIP(bool squeezer) {
  isMostVIP_ = squeezer;
  if (squeezer) {
    if (initialised_) arm();
  } else {
    disarm();
  }
}

void SquintCard::setUpdateDelayTime(int ms) {
  updateDelayTime_ = ms;
  timerCreated_ = true;
  timerTickAttached_ = true;
}

void SquintCard::setShowDivision(int frames) {
  showDivision_ = std::min(frames, static_cast<int>(frameRate()));
  if (showDivision_ < 1) showDivision_ = 1;
}

// ---- the squeezer's input -------------------------------------------------------------------

void SquintCard::setupSensor() {
  if (sensor_) return;
  sensor_ = Sprite::create("sensor");
  const double s = sensor_width_;
  auto& g = sensor_->graphics();
  g.beginFill(0x000000, 0, FillRule::EvenOdd);
  g.drawRect(-s / 2, -s / 2, w_ + s, h_ + s);
  g.drawRect(s / 2, -s / 2, w_, h_);
  g.endFill();
  addChildAt(sensor_, std::min(2, numChildren()));
}

void SquintCard::arm() {
  setupSensor();
  sensor_->setMouseEnabled(true);
  attachPress();
  timerCreated_ = true;
  timerTickAttached_ = true;
}

void SquintCard::disarm() {
  if (sensor_) {
    detachPress();
    sensor_->setMouseEnabled(false);
  }
  timerTickAttached_ = false;
  // A drag still held ends here: with the release handler gone nothing else would end it, and
  // a watcher's card would go on folding under the local pointer, even once it is spread.
  endDrag();
}

void SquintCard::endDrag() {
  held_ = false;
  stageRelease_.reset();
  framework::AppRun::removeFunction(flip_);
  stopTimer();
}

bool SquintCard::shownOnStage() const {
  if (!stage()) return false;
  for (const DisplayObject* o = this; o; o = o->parent())
    if (!o->visible()) return false;
  return true;
}

void SquintCard::attachPress() {
  if (!sensor_) return;
  press_ = sensor_->subscribe(MouseEvent::MOUSE_DOWN, [this](platform::core::Event& e) {
    if (auto* m = e.as<MouseEvent>()) onPress(m->stageX, m->stageY);
  });
}

void SquintCard::detachPress() { press_.reset(); }

void SquintCard::onPress(double stageX, double stageY) {
  if (auto* st = stage()) {
    stageRelease_ = st->subscribe(MouseEvent::MOUSE_UP, [this](platform::core::Event&) { onRelease(); });
  }
  point_origin_ = globalToLocal({stageX, stageY});
  held_ = true;
  framework::AppRun::addFunction(flip_);
  if (inside(*point_origin_)) startTimer();
}

void SquintCard::onRelease() {
  // A release is this card's only when its own drag is held: a tap elsewhere after a reset must
  // not send the last drag's release again.
  if (!held_) {
    stageRelease_.reset();
    return;
  }
  // A card whose squeeze was taken off the screen under the finger sends no release either.
  if (!shownOnStage()) {
    endDrag();
    return;
  }
  // The release record's listener may drop the last reference to this card.
  auto keepAlive = self();
  held_ = false;
  stageRelease_.reset();
  framework::AppRun::removeFunction(flip_);
  reset(true);
  if (point_origin_ && point_move_) point_move_ = point_origin_;
  checkUpdateDelayTimer();
  stopTimer();
}

void SquintCard::checkUpdateDelayTimer() {
  if (!point_origin_ || !point_move_) return;
  if (!_flipInfo) _flipInfo = FlipInfo{};
  FlipInfo& info = *_flipInfo;
  const bool moved = distance(*point_move_, {info.moveX, info.moveY}) >= MOVE_STEP;
  const bool newOrigin = point_origin_->x != info.originX || point_origin_->y != info.originY;
  if (!moved && !newOrigin) return;
  info.moveX = point_move_->x;
  info.moveY = point_move_->y;
  info.originX = point_origin_->x;
  info.originY = point_origin_->y;
  SquintCardEvent e(SquintCardEvent::UPDATE, &info);
  dispatchEvent(e);
}

// The update timer repeats at its interval from the moment it starts, like a wall-clock timer,
// but runs on the frame tick so that it ends with the card.
void SquintCard::startTimer() {
  if (!timerCreated_ || timerRunning_) return;
  timerRunning_ = true;
  timerDue_ = nowMs() + updateDelayTime_;
  framework::AppRun::addFunction(timer_);
}

void SquintCard::stopTimer() {
  timerRunning_ = false;
  framework::AppRun::removeFunction(timer_);
}

void SquintCard::timerTick() {
  if (!timerRunning_) return;
  if (held_ && !shownOnStage()) {
    endDrag();
    return;
  }
  const double now = nowMs();
  if (now < timerDue_) return;
  const double interval = std::max(1, updateDelayTime_);
  while (timerDue_ <= now) timerDue_ += interval;
  auto keepAlive = self();
  if (timerTickAttached_) checkUpdateDelayTimer();
}

// ---- the fold ----------------------------------------------------------------------------

bool SquintCard::lockedAtEdge(Point v, double len) const {
  const double a = lockSpecialAngle_;
  const double s2 = sensor_width_ / 2;
  const Point& o = *point_origin_;
  const double fromHorizontal = degrees(std::acos(std::min(1.0, std::abs(v.x) / len)));
  const double fromVertical = degrees(std::acos(std::min(1.0, std::abs(v.y) / len)));
  if (o.x <= s2 && v.x <= 0 && fromHorizontal < a) return true;
  if (o.x >= w_ - s2 && v.x >= 0 && fromHorizontal < a) return true;
  if (o.y <= s2 && v.y <= 0 && fromVertical < a) return true;
  if (o.y >= h_ - s2 && v.y >= 0 && fromVertical < a) return true;
  return false;
}

void SquintCard::flipProcess(std::optional<Point> to) {
  if (!point_origin_) point_origin_ = Point{};
  if (!point_move_) point_move_ = Point{};
  if (!to) {
    // The squeeze was hidden under the finger (its time ran out, its panel closed): the drag
    // ends there, without a release, and can no longer open the card.
    if (held_ && !shownOnStage()) {
      endDrag();
      return;
    }
    const Point pointer{mouseX(), mouseY()};
    if (!inside(*point_origin_)) {
      if (!inside(pointer)) return;
      point_origin_ = pointer;
      startTimer();
    }
    if (distance(pointer, *point_move_) <= MOVE_STEP) return;
    point_move_ = pointer;
  } else {
    point_move_ = *to;
  }
  const Point o = *point_origin_, m = *point_move_;
  const Point v{m.x - o.x, m.y - o.y};
  vector_current_ = v;
  vector_current_len_ = std::hypot(v.x, v.y);
  if (vector_current_len_ <= 1) return;
  if (lockedAtEdge(v, vector_current_len_)) {
    reset(true);
    return;
  }

  if (!coveredCard_mask_) {
    coveredCard_mask_ = Shape::create("coveredCard_mask");
    addChild(coveredCard_mask_);
    coveredCard_->setMask(coveredCard_mask_);
  }
  if (!contains(displayedCard_mask_.get())) addChild(displayedCard_mask_);
  if (displayedCard_container_->mask() != displayedCard_mask_) displayedCard_container_->setMask(displayedCard_mask_);
  if (!shadow_) {
    shadow_ = Shape::create("shadow");
    shadow_->setMouseEnabled(false);
    addChild(shadow_);
  }
  auto& back = coveredCard_mask_->graphics();
  auto& face = displayedCard_mask_->graphics();
  back.clear();
  face.clear();
  shadow_->graphics().clear();

  if (v.y < 0 && v.x <= 0) {
    // The strip below a horizontal fold line turns up over it.
    const double fy = (o.y + m.y) / 2, d = h_ - fy;
    back.beginFill(0xFF0000);
    back.drawRect(0, 0, w_, h_ - 2 * d);
    back.endFill();
    displayedCard_->setPosition(0, 0);
    displayedCard_container_->setPosition(w_, 2 * fy);
    displayedCard_container_->setRotation(180);
    face.beginFill(0xFF0000);
    face.drawRect(0, h_ - 2 * d, w_, d);
    face.endFill();
    point_fold_borderX_ = {0, fy};
    leftEndPoint_shadow_ = {0, fy};
    rightEndPoint_shadow_ = {w_, fy};
    point_symmetry_ = point_hand_ = {0, h_ - 2 * d};
  } else if (v.x > 0 && v.y >= 0) {
    // The strip left of a vertical fold line turns over to the right.
    const double fx = (o.x + m.x) / 2, d = fx;
    back.beginFill(0xFF0000);
    back.drawRect(2 * fx, 0, w_ - 2 * d, h_);
    back.endFill();
    displayedCard_->setPosition(0, 0);
    displayedCard_container_->setPosition(2 * fx - w_, 0);
    displayedCard_container_->setRotation(0);
    face.beginFill(0xFF0000);
    face.drawRect(fx, 0, d, h_);
    face.endFill();
    point_fold_borderY_ = {fx, 0};
    leftEndPoint_shadow_ = {fx, 0};
    rightEndPoint_shadow_ = {fx, h_};
    point_symmetry_ = point_hand_ = {2 * fx, h_};
  } else if (v.x > 0 && v.y < 0) {
    // The corner peel: the fold line is the perpendicular bisector of origin and move point.
    const double len2 = v.x * v.x + v.y * v.y;
    const double c = v.x * (o.x + m.x) / 2 + v.y * (o.y + m.y) / 2;
    const double k = (c - v.y * h_) / len2;
    const Point sym{2 * v.x * k, h_ + 2 * v.y * k};
    const Point bx{0, c / v.y};
    const Point by{(c - v.y * h_) / v.x, h_};
    point_symmetry_ = sym;
    point_fold_borderX_ = bx;
    point_fold_borderY_ = by;
    back.beginFill(0xFF0000, 1, FillRule::EvenOdd);
    back.drawRect(0, 0, w_, h_);
    back.moveTo(point_corner_.x, point_corner_.y);
    back.lineTo(by.x, by.y);
    back.lineTo(sym.x, sym.y);
    back.lineTo(bx.x, bx.y);
    back.lineTo(point_corner_.x, point_corner_.y);
    back.endFill();
    face.beginFill(0xFF0000);
    face.moveTo(bx.x, bx.y);
    face.lineTo(sym.x, sym.y);
    face.lineTo(by.x, by.y);
    face.lineTo(bx.x, bx.y);
    face.endFill();
    displayedCard_->setPosition(-displayedCard_->width(), -displayedCard_->height());
    displayedCard_container_->setPosition(sym.x, sym.y);
    const double edge = std::hypot(sym.x - by.x, sym.y - by.y);
    const double cosine = edge > 0 ? std::clamp((sym.x - by.x) / edge, -1.0, 1.0) : 1.0;
    displayedCard_container_->setRotation(-degrees(std::acos(cosine)));
    leftEndPoint_shadow_ = bx.y <= 0 ? Point{c / v.x, 0} : bx;
    rightEndPoint_shadow_ = by.x >= w_ ? Point{w_, (c - v.x * w_) / v.y} : by;
    point_hand_ = sym;
  } else {
    reset(true);
    return;
  }

  if (hand_) {
    addChild(hand_);
    hand_->setPosition(point_hand_.x, point_hand_.y);
    hand_->setRotation(displayedCard_container_->rotation() - 20);
  }

  const Point& p1 = leftEndPoint_shadow_;
  const Point& p2 = rightEndPoint_shadow_;
  point_ruler_ = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  if (isMostVIP_ && !to) {
    const double l = spreadLevel_;
    const Point& r = point_ruler_;
    bool spreads = false;
    if (v.x < 0 && v.y < 0) spreads = r.x < l || r.y < l;
    else if (v.x > 0 && v.y > 0) spreads = r.x > w_ - l || r.y > h_ - l;
    else if (v.x < 0 && v.y > 0) spreads = r.x < l || r.y > h_ - l;
    else if (v.x > 0 && v.y < 0) spreads = r.x > w_ - l || r.y < l;
    else if (v.x == 0 && v.y < 0) spreads = r.y < l;
    else if (v.x == 0 && v.y > 0) spreads = r.y > h_ - l;
    else if (v.x < 0 && v.y == 0) spreads = r.x < l;
    else if (v.x > 0 && v.y == 0) spreads = r.x > w_ - l;
    if (spreads) {
      spread();
      return;
    }
  }
  drawShadow();
}

void SquintCard::drawShadow() {
  auto& g = shadow_->graphics();
  const Point& s = point_symmetry_;
  const double u = shadow_divid_unit_;
  auto step = [](double from, double to) { return (to - from) / (std::abs(to - from) + 1); };
  const Point& p1 = leftEndPoint_shadow_;
  const Point& p2 = rightEndPoint_shadow_;
  const Point d1{step(p1.x, s.x), step(p1.y, s.y)};
  const Point d2{step(p2.x, s.x), step(p2.y, s.y)};
  for (int i = 0; i < shadow_divide_; ++i) {
    const double t = (i - 1) * u;
    g.lineStyle(2.5 * u, 0x000000, 0.05 * (shadow_divide_ - i) / shadow_divide_);
    g.moveTo(p1.x + t * d1.x, p1.y + t * d1.y);
    g.lineTo(p2.x + t * d2.x, p2.y + t * d2.y);
  }
  g.lineStyle();
}

// ---- the watcher's replay -------------------------------------------------------------------

void SquintCard::seeFlip(double originX, double originY, double moveX, double moveY) {
  if (!displayedCard_container_->mask()) return;
  if (moveX == originX && moveY == originY) {
    stopReplay();
    reset(true);
    return;
  }
  if (!point_origin_) point_origin_ = Point{};
  if (!point_move_) point_move_ = Point{};
  if (point_origin_->x != originX || point_origin_->y != originY) {
    point_move_ = Point{originX, originY};
    point_origin_ = Point{originX, originY};
  }
  point_division_ = {(moveX - point_move_->x) / showDivision_, (moveY - point_move_->y) / showDivision_};
  division_count_ = 1;
  framework::AppRun::addFunction(showFlip_);
}

void SquintCard::showFlip() {
  const Point next{point_move_->x + point_division_.x, point_move_->y + point_division_.y};
  flipProcess(next);
  ++division_count_;
  if (division_count_ > showDivision_) stopReplay();
}

void SquintCard::stopReplay() { framework::AppRun::removeFunction(showFlip_); }

// ---- covered and open -----------------------------------------------------------------------

void SquintCard::reset(bool keep) {
  if (coveredCard_mask_) {
    auto& g = coveredCard_mask_->graphics();
    g.clear();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, w_, h_);
    g.endFill();
  }
  displayedCard_container_->setMask(displayedCard_mask_);
  displayedCard_mask_->graphics().clear();
  if (shadow_) shadow_->graphics().clear();
  if (!isMostVIP_) stopReplay();
  // A reset that re-arms the card starts a new squeeze: a drag still held from the last one
  // ends without a release.
  if (!keep) endDrag();
  if (!keep && isMostVIP_ && sensor_) {
    attachPress();
    if (auto* st = stage()) {
      stageRelease_ = st->subscribe(MouseEvent::MOUSE_UP, [this](platform::core::Event&) { onRelease(); });
    }
    sensor_->setMouseEnabled(true);
  }
  removeHand();
}

void SquintCard::spread() {
  if (coveredCard_mask_) coveredCard_mask_->graphics().clear();
  if (shadow_) shadow_->graphics().clear();
  displayedCard_->setPosition(0, 0);
  displayedCard_container_->setPosition(0, 0);
  displayedCard_container_->setRotation(0);
  displayedCard_container_->setMask(nullptr);
  if (contains(displayedCard_mask_.get())) removeChild(displayedCard_mask_.get());
  if (isMostVIP_) {
    held_ = false;
    framework::AppRun::removeFunction(flip_);
    detachPress();
    stageRelease_.reset();
    if (sensor_) sensor_->setMouseEnabled(false);
    SquintCardEvent e(SquintCardEvent::SPREAD);
    // A listener may drop the last reference to this card.
    auto keepAlive = self();
    dispatchEvent(e);
    stopTimer();
  } else {
    stopReplay();
  }
  removeHand();
}

void SquintCard::removeHand() {
  if (hand_ && hand_->parent() == this) removeChild(hand_.get());
}

double SquintCard::nowMs() const {
  auto* rt = platform::core::Runtime::current();
  return rt ? static_cast<double>(rt->now()) : 0;
}

double SquintCard::frameRate() const {
  if (auto* st = stage()) return st->frameRate();
  auto* rt = platform::core::Runtime::current();
  return rt ? rt->frameRate() : 30;
}

}  // namespace cards
