/*
 * Draws a card that bends under a drag: the fold line lies halfway between the drag's origin and
 * its present point, and two masks cut the back and the face along it. A squeezer's press
 * registers flip_, which calls flipProcess() on the frame tick, while a timer sends the two points
 * out as UPDATE events. A watcher gets such points through seeFlip(), which feeds flipProcess() in
 * small steps. Both ways share pointOrigin_ and pointMove_ and end in reset(), which covers the
 * card, or spread(), which opens it. build() must run first, and init() completes the set-up once
 * there is a stage.
 */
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
SquintCard::Point midpoint(SquintCard::Point a, SquintCard::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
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
  // The callbacks hold a bare this, so they must leave AppRun before the card goes. The checks
  // cover a card whose build() never ran.
  if (flip_) framework::AppRun::removeFunction(flip_);
  if (showFlip_) framework::AppRun::removeFunction(showFlip_);
  if (updateTimer_.tick) framework::AppRun::removeFunction(updateTimer_.tick);
}

void SquintCard::build() {
  if (!coveredCard_) coveredCard_ = Shape::create("coveredCard");
  if (!displayedCard_) displayedCard_ = Sprite::create("displayedCard");
  // The size is taken once here, and folds, sensor and spread limits all rest on it. pointCorner_
  // is the lower left corner, the one that peels.
  w_ = coveredCard_->width();
  h_ = coveredCard_->height();
  pointCorner_ = {0, h_};
  displayedCardContainer_ = Sprite::create("displayedCard_container");
  displayedCardContainer_->setMouseEnabled(false);
  displayedCardContainer_->setMouseChildren(false);
  displayedCardMask_ = Shape::create("displayedCard_mask");
  if (handPicture_) {
    hand_ = Sprite::create("hand");
    hand_->setMouseEnabled(false);
    hand_->setMouseChildren(false);
    // Puts the point three quarters across and down the picture at the hand's origin, so that
    // placeHand() lays that point on the fold. A 100 by 200 picture goes to (-75, -150).
    handPicture_->setPosition(-handPicture_->width() * 0.75, -handPicture_->height() * 0.75);
    hand_->addChild(handPicture_);
  }
  // Made once and kept, because the same handle is needed later to take each callback out of
  // AppRun.
  flip_ = framework::AppRun::callback([this] { flipProcess(); });
  showFlip_ = framework::AppRun::callback([this] { showFlip(); });
  updateTimer_.tick = framework::AppRun::callback([this] { timerTick(); });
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
  // Scales by the shorter side: a 100 by 150 card gets a shadow unit of 1 and a sensor band 50
  // wide.
  const double side = std::min(w_, h_);
  shadowUnit_ = side / 100;
  sensorWidth_ = side / 2;
  coveredCard_->setMouseEnabled(false);
  addChildAt(coveredCard_, 0);
  displayedCardContainer_->addChild(displayedCard_);
  addChildAt(displayedCardContainer_, 1);
  // The mask is still empty, so the face stays hidden until a fold draws into it.
  displayedCardContainer_->setMask(displayedCardMask_);
  // A squeezer armed before the first stage: its band was waiting for the card's size.
  if (isMostVIP_) arm();
}

// Capped by the measured size, so call it after build().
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
  updateTimer_.created = true;
  updateTimer_.sends = true;
}

void SquintCard::setShowDivision(int frames) {
  // Kept between 1 and one second's worth of frames: 30 at 24 frames a second becomes 24. The
  // lower bound matters because seeFlip() divides by it.
  showDivision_ = std::min(frames, static_cast<int>(frameRate()));
  if (showDivision_ < 1) showDivision_ = 1;
}

// ---- the squeezer's input -------------------------------------------------------------------

void SquintCard::setupSensor() {
  if (sensor_) return;
  sensor_ = Sprite::create("sensor");
  const double s = sensorWidth_;
  auto& g = sensor_->graphics();
  // The even-odd rule cancels the area both rectangles cover and leaves an L along the left and
  // bottom edges. For a 100 by 150 card with s = 50 it covers x from -25 to 25, and y from 125 to
  // 175. The fill has alpha 0, so the band is not seen, and half its width lies outside the card.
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
  updateTimer_.created = true;
  updateTimer_.sends = true;
}

void SquintCard::disarm() {
  if (sensor_) {
    detachPress();
    sensor_->setMouseEnabled(false);
  }
  updateTimer_.sends = false;
  // A drag still held ends here: with the release handler gone nothing else would end it, and
  // a watcher's card would go on folding under the local pointer, even once it is spread.
  endDrag();
}

// Ends the drag silently: no UPDATE goes out, and the fold stays as drawn until reset() or
// spread() clears it.
void SquintCard::endDrag() {
  held_ = false;
  stageRelease_.reset();
  framework::AppRun::removeFunction(flip_);
  stopTimer();
}

bool SquintCard::shownOnStage() const {
  if (!stage()) return false;
  // A hidden parent hides the card while its own visible flag stays true, so the whole chain is
  // checked.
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
    // Listens on the stage, since the finger may be lifted far from the card.
    stageRelease_ = st->subscribe(MouseEvent::MOUSE_UP, [this](platform::core::Event&) { onRelease(); });
  }
  pointOrigin_ = globalToLocal({stageX, stageY});
  held_ = true;
  framework::AppRun::addFunction(flip_);
  // The sensor reaches past the card, so a press may land at (-10, 140). The timer then waits
  // until followPointer() sees the pointer come onto the card.
  if (inside(*pointOrigin_)) startTimer();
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
  reset(Rearm::No);
  // Equal origin and move points are the release record: seeFlip() covers the watcher's card when
  // it gets them. The record is sent right here instead of waiting for the timer's next turn.
  if (pointOrigin_ && pointMove_) pointMove_ = pointOrigin_;
  checkUpdateDelayTimer();
  stopTimer();
}

void SquintCard::checkUpdateDelayTimer() {
  if (!pointOrigin_ || !pointMove_) return;
  if (!flipInfo_) flipInfo_ = FlipInfo{};
  FlipInfo& info = *flipInfo_;
  // Compares with the last point sent, not the last one drawn, so slow movement adds up until it
  // is worth a record. A new origin is sent even without such a distance.
  const bool moved = distance(*pointMove_, {info.moveX, info.moveY}) >= MOVE_STEP;
  const bool newOrigin = pointOrigin_->x != info.originX || pointOrigin_->y != info.originY;
  if (!moved && !newOrigin) return;
  info.moveX = pointMove_->x;
  info.moveY = pointMove_->y;
  info.originX = pointOrigin_->x;
  info.originY = pointOrigin_->y;
  // The event points at this card's own record, which the next update overwrites; a listener that
  // needs the values later must copy them.
  SquintCardEvent e(SquintCardEvent::UPDATE, &info);
  dispatchEvent(e);
}

// The update timer repeats at its interval from the moment it starts, like a wall-clock timer,
// but runs on the frame tick so that it ends with the card.
void SquintCard::startTimer() {
  if (!updateTimer_.created || updateTimer_.running) return;
  updateTimer_.running = true;
  updateTimer_.dueMs = nowMs() + updateDelayTime_;
  framework::AppRun::addFunction(updateTimer_.tick);
}

void SquintCard::stopTimer() {
  updateTimer_.running = false;
  framework::AppRun::removeFunction(updateTimer_.tick);
}

void SquintCard::timerTick() {
  if (!updateTimer_.running) return;
  if (held_ && !shownOnStage()) {
    endDrag();
    return;
  }
  const double now = nowMs();
  if (now < updateTimer_.dueMs) return;
  // Skips the turns that were missed, so a slow frame yields one record and not a burst: due at
  // 1000 with an interval of 200, a tick at 1450 moves the due time to 1600. The minimum of 1 lets
  // the loop end for a delay of 0.
  const double interval = std::max(1, updateDelayTime_);
  while (updateTimer_.dueMs <= now) updateTimer_.dueMs += interval;
  auto keepAlive = self();
  if (updateTimer_.sends) checkUpdateDelayTimer();
}

// ---- the fold ----------------------------------------------------------------------------

bool SquintCard::lockedAtEdge(Point v, double len) const {
  const double a = lockSpecialAngle_;
  const double s2 = sensorWidth_ / 2;
  const Point& o = *pointOrigin_;
  const double fromHorizontal = degrees(std::acos(std::min(1.0, std::abs(v.x) / len)));
  const double fromVertical = degrees(std::acos(std::min(1.0, std::abs(v.y) / len)));
  if (o.x <= s2 && v.x <= 0 && fromHorizontal < a) return true;
  if (o.x >= w_ - s2 && v.x >= 0 && fromHorizontal < a) return true;
  if (o.y <= s2 && v.y <= 0 && fromVertical < a) return true;
  if (o.y >= h_ - s2 && v.y >= 0 && fromVertical < a) return true;
  return false;
}

// With a point given this is a replay step and the pointer is ignored; without one it follows the
// live pointer.
void SquintCard::flipProcess(std::optional<Point> to) {
  if (!pointOrigin_) pointOrigin_ = Point{};
  if (!pointMove_) pointMove_ = Point{};
  if (to) {
    pointMove_ = *to;
  } else if (!followPointer()) {
    return;
  }
  const Point o = *pointOrigin_, m = *pointMove_;
  const Point v{m.x - o.x, m.y - o.y};
  const double len = std::hypot(v.x, v.y);
  if (len <= 1) return;
  if (lockedAtEdge(v, len)) {
    reset(Rearm::No);
    return;
  }
  prepareMasks();
  // Which way the card bends follows from the drag's direction.
  if (v.y < 0 && v.x <= 0) {
    foldUp(o, m);
  } else if (v.x > 0 && v.y >= 0) {
    foldRight(o, m);
  } else if (v.x > 0 && v.y < 0) {
    peelCorner(o, m, v);
  } else {
    // What is left here is a drag with v.x <= 0 and v.y >= 0, towards the lower left, for which
    // there is no fold.
    reset(Rearm::No);
    return;
  }
  placeHand();
  pointRuler_ = midpoint(shadowLeftEnd_, shadowRightEnd_);
  // Only a live drag of the squeezer can open the card here. A replayed point never does, however
  // far it goes: a watcher's card opens when spread() is called from outside.
  if (isMostVIP_ && !to && reachesSpread(v)) {
    spread();
    return;
  }
  drawShadow();
}

// Returns true when pointMove_ has changed enough for the fold to be drawn again.
bool SquintCard::followPointer() {
  // The squeeze was hidden under the finger (its time ran out, its panel closed): the drag ends
  // there, without a release, and can no longer open the card.
  if (held_ && !shownOnStage()) {
    endDrag();
    return false;
  }
  const Point pointer{mouseX(), mouseY()};
  // A press beside the card starts its drag where the pointer first comes onto it.
  if (!inside(*pointOrigin_)) {
    if (!inside(pointer)) return false;
    pointOrigin_ = pointer;
    startTimer();
  }
  if (distance(pointer, *pointMove_) <= MOVE_STEP) return false;
  pointMove_ = pointer;
  return true;
}

void SquintCard::prepareMasks() {
  if (!coveredCardMask_) {
    coveredCardMask_ = Shape::create("coveredCard_mask");
    addChild(coveredCardMask_);
    coveredCard_->setMask(coveredCardMask_);
  }
  // spread() takes this mask off the container and out of the display list, so both are put back
  // before the next fold.
  if (!contains(displayedCardMask_.get())) addChild(displayedCardMask_);
  if (displayedCardContainer_->mask() != displayedCardMask_) displayedCardContainer_->setMask(displayedCardMask_);
  if (!shadow_) {
    shadow_ = Shape::create("shadow");
    shadow_->setMouseEnabled(false);
    addChild(shadow_);
  }
  coveredCardMask_->graphics().clear();
  displayedCardMask_->graphics().clear();
  shadow_->graphics().clear();
}

// The strip below a horizontal fold line, halfway between origin and move point, turns up over it.
void SquintCard::foldUp(Point o, Point m) {
  auto& back = coveredCardMask_->graphics();
  auto& face = displayedCardMask_->graphics();
  // Example: h_ = 150 with a drag from y = 150 to 90 gives fy = 120 and d = 30. The back keeps 0
  // to 90 and the face shows from 90 to 120. The half turn about (w_, 240) brings the face's y =
  // 150 to 90, so its bottom edge ends up at the pointer's height.
  const double fy = (o.y + m.y) / 2, d = h_ - fy;
  back.beginFill(0xFF0000);
  back.drawRect(0, 0, w_, h_ - 2 * d);
  back.endFill();
  displayedCard_->setPosition(0, 0);
  displayedCardContainer_->setPosition(w_, 2 * fy);
  displayedCardContainer_->setRotation(180);
  face.beginFill(0xFF0000);
  face.drawRect(0, h_ - 2 * d, w_, d);
  face.endFill();
  shadowLeftEnd_ = {0, fy};
  shadowRightEnd_ = {w_, fy};
  pointSymmetry_ = pointHand_ = {0, h_ - 2 * d};
}

// The strip left of a vertical fold line, halfway between origin and move point, turns over to
// the right.
void SquintCard::foldRight(Point o, Point m) {
  auto& back = coveredCardMask_->graphics();
  auto& face = displayedCardMask_->graphics();
  // Example: w_ = 100 with a drag from x = 0 to 60 gives fx = 30. The back keeps 60 to 100, and
  // the face, moved to -40 without a turn, shows its rightmost 30 between 30 and 60.
  const double fx = (o.x + m.x) / 2, d = fx;
  back.beginFill(0xFF0000);
  back.drawRect(2 * fx, 0, w_ - 2 * d, h_);
  back.endFill();
  displayedCard_->setPosition(0, 0);
  displayedCardContainer_->setPosition(2 * fx - w_, 0);
  displayedCardContainer_->setRotation(0);
  face.beginFill(0xFF0000);
  face.drawRect(fx, 0, d, h_);
  face.endFill();
  shadowLeftEnd_ = {fx, 0};
  shadowRightEnd_ = {fx, h_};
  pointSymmetry_ = pointHand_ = {2 * fx, h_};
}

namespace {
// The corner peel's fold line, the perpendicular bisector of origin and move point (the points p
// with v . p = c), where it crosses the left edge and the bottom edge, and the lower left
// corner's mirror image in it.
struct CornerFold {
  double c;
  SquintCard::Point symmetry, borderX, borderY;
};

// borderX lies on the left edge and borderY on the bottom edge. With h = 150, o = (0, 150) and m =
// (40, 110), v is (40, -40), c is -4400 and k is 0.5: the mirrored corner is (40, 110) and the
// borders are (0, 110) and (40, 150). Neither division is by zero, because a peel has v.x > 0 and
// v.y < 0.
CornerFold cornerFold(SquintCard::Point o, SquintCard::Point m, SquintCard::Point v, double h) {
  const double len2 = v.x * v.x + v.y * v.y;
  const double c = v.x * (o.x + m.x) / 2 + v.y * (o.y + m.y) / 2;
  const double k = (c - v.y * h) / len2;
  return {c, {2 * v.x * k, h + 2 * v.y * k}, {0, c / v.y}, {(c - v.y * h) / v.x, h}};
}
}  // namespace

void SquintCard::peelCorner(Point o, Point m, Point v) {
  auto& back = coveredCardMask_->graphics();
  auto& face = displayedCardMask_->graphics();
  const CornerFold f = cornerFold(o, m, v, h_);
  const Point &sym = f.symmetry, &bx = f.borderX, &by = f.borderY;
  pointSymmetry_ = sym;
  // The even-odd rule cuts the four-cornered area out of the full back: the lifted corner and the
  // place where its mirror image lies. The face mask then fills just the mirrored triangle.
  back.beginFill(0xFF0000, 1, FillRule::EvenOdd);
  back.drawRect(0, 0, w_, h_);
  back.moveTo(pointCorner_.x, pointCorner_.y);
  back.lineTo(by.x, by.y);
  back.lineTo(sym.x, sym.y);
  back.lineTo(bx.x, bx.y);
  back.lineTo(pointCorner_.x, pointCorner_.y);
  back.endFill();
  face.beginFill(0xFF0000);
  face.moveTo(bx.x, bx.y);
  face.lineTo(sym.x, sym.y);
  face.lineTo(by.x, by.y);
  face.lineTo(bx.x, bx.y);
  face.endFill();
  // Puts the face's lower right corner at the container's origin, so the container can be set on
  // the mirrored corner and turned about it.
  displayedCard_->setPosition(-displayedCard_->width(), -displayedCard_->height());
  displayedCardContainer_->setPosition(sym.x, sym.y);
  const double edge = std::hypot(sym.x - by.x, sym.y - by.y);
  // The angle lays the face's bottom edge from sym to by: with sym = (40, 110) and by = (40, 150)
  // the cosine is 0 and the turn is -90. The clamp keeps rounding from pushing acos out of its
  // range, and an edge of length 0 gives no turn.
  const double cosine = edge > 0 ? std::clamp((sym.x - by.x) / edge, -1.0, 1.0) : 1.0;
  displayedCardContainer_->setRotation(-degrees(std::acos(cosine)));
  // The shadow runs along the fold line inside the card: cut at the top or the right edge where
  // the line leaves it there.
  shadowLeftEnd_ = bx.y <= 0 ? Point{f.c / v.x, 0} : bx;
  shadowRightEnd_ = by.x >= w_ ? Point{w_, (f.c - v.x * w_) / v.y} : by;
  pointHand_ = sym;
}

void SquintCard::placeHand() {
  if (!hand_) return;
  addChild(hand_);
  hand_->setPosition(pointHand_.x, pointHand_.y);
  hand_->setRotation(displayedCardContainer_->rotation() - 20);
}

// Compares the middle of the fold line with the edge the drag heads for, so a larger level opens
// the card sooner. With w_ = 100 and a level of 80, a drag straight right opens once the fold
// passes x = 20, which from x = 0 means a pointer past 40.
bool SquintCard::reachesSpread(Point v) const {
  const double l = spreadLevel_;
  const Point& r = pointRuler_;
  if (v.x < 0 && v.y < 0) return r.x < l || r.y < l;
  if (v.x > 0 && v.y > 0) return r.x > w_ - l || r.y > h_ - l;
  if (v.x < 0 && v.y > 0) return r.x < l || r.y > h_ - l;
  if (v.x > 0 && v.y < 0) return r.x > w_ - l || r.y < l;
  if (v.x == 0 && v.y < 0) return r.y < l;
  if (v.x == 0 && v.y > 0) return r.y > h_ - l;
  if (v.x < 0 && v.y == 0) return r.x < l;
  if (v.x > 0 && v.y == 0) return r.x > w_ - l;
  return false;
}

void SquintCard::drawShadow() {
  auto& g = shadow_->graphics();
  const Point& s = pointSymmetry_;
  const double u = shadowUnit_;
  // Gives a step of just under 1 towards the target, 40/41 for a distance of 40, and 0 when there
  // is no distance. The lines thus walk from the fold towards the mirrored corner, each fainter
  // than the one before.
  auto step = [](double from, double to) { return (to - from) / (std::abs(to - from) + 1); };
  const Point& p1 = shadowLeftEnd_;
  const Point& p2 = shadowRightEnd_;
  const Point d1{step(p1.x, s.x), step(p1.y, s.y)};
  const Point d2{step(p2.x, s.x), step(p2.y, s.y)};
  for (int i = 0; i < SHADOW_DIVIDE; ++i) {
    const double t = (i - 1) * u;
    g.lineStyle(2.5 * u, 0x000000, 0.05 * (SHADOW_DIVIDE - i) / SHADOW_DIVIDE);
    g.moveTo(p1.x + t * d1.x, p1.y + t * d1.y);
    g.lineTo(p2.x + t * d2.x, p2.y + t * d2.y);
  }
  g.lineStyle();
}

// ---- the watcher's replay -------------------------------------------------------------------

void SquintCard::seeFlip(double originX, double originY, double moveX, double moveY) {
  // Without a mask the card is spread, so a record that arrives late cannot fold it again.
  if (!displayedCardContainer_->mask()) return;
  if (moveX == originX && moveY == originY) {
    stopReplay();
    reset(Rearm::No);
    return;
  }
  if (!pointOrigin_) pointOrigin_ = Point{};
  if (!pointMove_) pointMove_ = Point{};
  if (pointOrigin_->x != originX || pointOrigin_->y != originY) {
    // A new origin is a new drag, so the replay starts there and not at the last drag's end.
    pointMove_ = Point{originX, originY};
    pointOrigin_ = Point{originX, originY};
  }
  // Steps from wherever the replay has got to, so a record that comes in mid-run bends on without
  // a jump. From x = 0 to 60 in 30 divisions is 2 a frame.
  replayStep_ = {(moveX - pointMove_->x) / showDivision_, (moveY - pointMove_->y) / showDivision_};
  replayCount_ = 1;
  framework::AppRun::addFunction(showFlip_);
}

void SquintCard::showFlip() {
  const Point next{pointMove_->x + replayStep_.x, pointMove_->y + replayStep_.y};
  flipProcess(next);
  // The count starts at 1 and stops above showDivision_, so a full run makes exactly that many
  // steps.
  ++replayCount_;
  if (replayCount_ > showDivision_) stopReplay();
}

void SquintCard::stopReplay() { framework::AppRun::removeFunction(showFlip_); }

// ---- covered and open -----------------------------------------------------------------------

void SquintCard::reset(Rearm rearm) {
  if (coveredCardMask_) {
    auto& g = coveredCardMask_->graphics();
    g.clear();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, w_, h_);
    g.endFill();
  }
  displayedCardContainer_->setMask(displayedCardMask_);
  displayedCardMask_->graphics().clear();
  if (shadow_) shadow_->graphics().clear();
  // For a watcher this also ends a replay whose step ran into a locked edge or a direction without
  // a fold.
  if (!isMostVIP_) stopReplay();
  // A reset that re-arms the card starts a new squeeze: a drag still held from the last one
  // ends without a release.
  if (rearm == Rearm::Yes) endDrag();
  if (rearm == Rearm::Yes && isMostVIP_ && sensor_) {
    attachPress();
    if (auto* st = stage()) {
      // Has to follow endDrag(), which drops this subscription. With no drag held, onRelease()
      // merely lets go of it, and the next press subscribes anew.
      stageRelease_ = st->subscribe(MouseEvent::MOUSE_UP, [this](platform::core::Event&) { onRelease(); });
    }
    sensor_->setMouseEnabled(true);
  }
  removeHand();
}

void SquintCard::spread() {
  if (coveredCardMask_) coveredCardMask_->graphics().clear();
  if (shadow_) shadow_->graphics().clear();
  displayedCard_->setPosition(0, 0);
  displayedCardContainer_->setPosition(0, 0);
  displayedCardContainer_->setRotation(0);
  displayedCardContainer_->setMask(nullptr);
  // No longer a mask, the shape could be drawn as a red patch over the face if it stayed in the
  // display list.
  if (contains(displayedCardMask_.get())) removeChild(displayedCardMask_.get());
  if (isMostVIP_) {
    // Input is shut off before the event goes out, so a listener that calls reset() with
    // Rearm::Yes keeps the handlers it has just attached. A watcher's card opens without an event.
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
  // Without a runtime the clock stands at 0, and a timer with a positive delay does not fall due.
  return rt ? static_cast<double>(rt->now()) : 0;
}

double SquintCard::frameRate() const {
  // setShowDivision() may be called before the card has a stage, hence the runtime's rate and then
  // 30 as fallbacks.
  if (auto* st = stage()) return st->frameRate();
  auto* rt = platform::core::Runtime::current();
  return rt ? rt->frameRate() : 30;
}

}  // namespace cards
