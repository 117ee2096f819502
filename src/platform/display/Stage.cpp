/*
 * Turns pointer, key and frame calls into events on the display tree, and fits the design area to
 * the screen. A pointer call finds its object through hitTarget, settles over and out through
 * updateOver and sends through sendPointerEvent. The records in pointers_, entry 0 for the mouse
 * and one for each touch that is down, tie a press to its later moves, release, click and swipe;
 * the primary touch drives entry 0 as well. Listeners run inside these calls and may change the
 * tree or the records, so objects are held by shared pointers, and stage membership and touch
 * entries are checked again between sends.
 */
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace platform::display {
namespace {
// The event names of one input family, so that updateOver and the release step in pointerUp are
// written once for both. The touch flag makes sendPointerEvent build a TouchEvent instead of a
// MouseEvent.
struct Family {
  const char* down;
  const char* up;
  const char* move;
  const char* over;
  const char* out;
  const char* rollOver;
  const char* rollOut;
  const char* click;
  bool touch;
};
// Filled by position: the names must follow the field order of Family. Two swapped names would
// still compile, as they have the same type.
const Family MOUSE{MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,  MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_OVER,
                   MouseEvent::MOUSE_OUT,  MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT,   MouseEvent::CLICK,
                   false};
const Family TOUCH{TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END,       TouchEvent::TOUCH_MOVE,
                   TouchEvent::TOUCH_OVER,  TouchEvent::TOUCH_OUT,       TouchEvent::TOUCH_ROLL_OVER,
                   TouchEvent::TOUCH_ROLL_OUT, TouchEvent::TOUCH_TAP, true};

// Lists the object first, then its ancestors up to the root. The strong references keep them alive
// while listeners take the tree apart; null gives an empty chain, which updateOver uses for "over
// nothing".
std::vector<std::shared_ptr<DisplayObject>> chainOf(DisplayObject* o) {
  std::vector<std::shared_ptr<DisplayObject>> c;
  for (DisplayObject* p = o; p; p = p->parent())
    if (auto sp = p->self()) c.push_back(std::move(sp));
  return c;
}
bool inChain(const std::vector<std::shared_ptr<DisplayObject>>& c, const DisplayObject* o) {
  return std::any_of(c.begin(), c.end(), [&](const auto& x) { return x.get() == o; });
}
}  // namespace

const char* scaleModeName(StageScaleMode m) {
  switch (m) {
    case StageScaleMode::ShowAll: return "showAll";
    case StageScaleMode::NoScale: return "noScale";
    case StageScaleMode::ExactFit: return "exactFit";
    case StageScaleMode::NoBorder: return "noBorder";
  }
  // Reached only by a value outside the enumerators.
  return "showAll";
}
StageScaleMode scaleModeFromName(const std::string& n) {
  if (n == "noScale") return StageScaleMode::NoScale;
  if (n == "exactFit") return StageScaleMode::ExactFit;
  if (n == "noBorder") return StageScaleMode::NoBorder;
  return StageScaleMode::ShowAll;
}
const char* displayStateName(StageDisplayState s) {
  switch (s) {
    case StageDisplayState::Normal: return "normal";
    case StageDisplayState::FullScreen: return "fullScreen";
    case StageDisplayState::FullScreenInteractive: return "fullScreenInteractive";
  }
  return "normal";
}
StageDisplayState displayStateFromName(const std::string& n) {
  if (n == "fullScreen") return StageDisplayState::FullScreen;
  if (n == "fullScreenInteractive") return StageDisplayState::FullScreenInteractive;
  return StageDisplayState::Normal;
}

std::shared_ptr<Stage> Stage::create(core::Runtime& runtime, int designWidth, int designHeight) {
  return std::make_shared<Stage>(runtime, designWidth, designHeight);
}

// The design sides are at least 1 because screenMatrix divides by them. The screen sides copy the
// clamped members, so the design members must stay declared before them in the class.
Stage::Stage(core::Runtime& runtime, int designWidth, int designHeight)
    : runtime_(runtime),
      designWidth_(std::max(designWidth, 1)),
      designHeight_(std::max(designHeight, 1)),
      screenWidth_(designWidth_),
      screenHeight_(designHeight_) {
  // The root counts as its own stage, so the membership tests also pass when the stage itself is
  // the target.
  stage_ = this;
  // Ends with the stage; a runtime that ends first leaves it inert.
  frame_ = runtime_.subscribeFrame([this] { enterFrame(); });
}

Stage::~Stage() {
  // The frame callback captures this, so it has to end before the tree is taken down.
  frame_.reset();
  // Objects held elsewhere outlive the stage: none of them may point at it any more.
  std::function<void(DisplayObject&)> forget = [&](DisplayObject& o) {
    o.stage_ = nullptr;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
      for (const auto& ch : c->children()) forget(*ch);
  };
  forget(*this);
}

void Stage::setScaleMode(StageScaleMode m) {
  if (m == scaleMode_) return;
  // Read before the mode changes, since the stage size depends on the mode. With a 1136 x 640
  // design on a 1920 x 1080 screen, going from ShowAll to NoScale changes the size and sends the
  // resize; going from ShowAll to ExactFit keeps 1136 x 640 and sends none.
  int w = stageWidth(), h = stageHeight();
  scaleMode_ = m;
  contentChanged();
  checkResize(w, h);
}

void Stage::setAlign(std::string a) {
  if (a == align_) return;
  align_ = std::move(a);
  contentChanged();
}

void Stage::setDisplayState(StageDisplayState s) {
  if (s == displayState_) return;
  // Stored before the event, so a listener reads the new state.
  displayState_ = s;
  Event e(Event::FULLSCREEN);
  dispatchEvent(e);
}

void Stage::setColor(std::uint32_t rgb) {
  // Only the low 24 bits count: 0xFF112233 and 0x112233 are the same colour, and setting one after
  // the other does nothing.
  if ((rgb & 0xFFFFFF) == color_) return;
  color_ = rgb & 0xFFFFFF;
  contentChanged();
}

int Stage::stageWidth() const { return scaleMode_ == StageScaleMode::NoScale ? screenWidth_ : designWidth_; }
int Stage::stageHeight() const { return scaleMode_ == StageScaleMode::NoScale ? screenHeight_ : designHeight_; }

void Stage::setScreenSize(int width, int height) {
  // A side of 0 or less becomes 1, so the scales in screenMatrix stay above zero and screenToStage
  // has a matrix it can invert.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == screenWidth_ && height == screenHeight_) return;
  int w = stageWidth(), h = stageHeight();
  screenWidth_ = width;
  screenHeight_ = height;
  contentChanged();
  checkResize(w, h);
}

void Stage::setFullScreenSize(int width, int height) {
  // 0 stands for "not known": the getters then answer with the screen size.
  fullScreenWidth_ = std::max(width, 0);
  fullScreenHeight_ = std::max(height, 0);
}

void Stage::checkResize(int oldW, int oldH) {
  if (oldW == stageWidth() && oldH == stageHeight()) return;
  Event e(Event::RESIZE);
  dispatchEvent(e);
}

// For a 1136 x 640 design on a 1136 x 800 screen, the ratios are 1 and 1.25. ShowAll takes the
// smaller: the content is 640 high and, centred, starts at y = 80. NoBorder takes the larger: the
// content is 1420 wide and starts at x = -142, so both sides are cropped equally.
Matrix Stage::screenMatrix() const {
  const double sw = screenWidth_, sh = screenHeight_, dw = designWidth_, dh = designHeight_;
  double sx = 1, sy = 1;
  switch (scaleMode_) {
    case StageScaleMode::NoScale: return {};
    case StageScaleMode::ExactFit: return Matrix::scaling(sw / dw, sh / dh);
    case StageScaleMode::ShowAll: sx = sy = std::min(sw / dw, sh / dh); break;
    case StageScaleMode::NoBorder: sx = sy = std::max(sw / dw, sh / dh); break;
  }
  double cw = dw * sx, ch = dh * sy;
  auto has = [&](char c) { return align_.find(c) != std::string::npos; };
  // When both letters of an axis are present, L wins over R and T over B. The order of the letters
  // does not matter.
  double ox = has('L') ? 0 : has('R') ? sw - cw : (sw - cw) / 2;
  double oy = has('T') ? 0 : has('B') ? sh - ch : (sh - ch) / 2;
  return {sx, 0, 0, sy, ox, oy};
}

void Stage::setOrientation(const std::string& orientation) {
  if (orientation == orientation_) return;
  // A listener may drop the last outside reference to the stage; this one keeps it alive until the
  // call returns. The input calls and enterFrame do the same.
  auto hold = self();
  StageOrientationEvent changing(StageOrientationEvent::ORIENTATION_CHANGING);
  changing.beforeOrientation = orientation_;
  changing.afterOrientation = orientation;
  // A false result ends the turn here, before anything is stored.
  if (!dispatchEvent(changing)) return;
  auto turned = [](const std::string& o) { return o == "rotatedLeft" || o == "rotatedRight"; };
  // Only a change between upright and turned swaps the sides: "default" to "rotatedLeft" makes
  // 1136 x 640 into 640 x 1136, while "rotatedLeft" to "rotatedRight" leaves the size alone.
  bool swap = turned(orientation_) != turned(orientation);
  std::string before = orientation_;
  orientation_ = orientation;
  // The swap comes before the second event, so its listeners see the new screen size; in NoScale
  // mode a resize event goes out ahead of it.
  if (swap) setScreenSize(screenHeight_, screenWidth_);
  StageOrientationEvent changed(StageOrientationEvent::ORIENTATION_CHANGE);
  changed.beforeOrientation = before;
  changed.afterOrientation = orientation;
  dispatchEvent(changed);
}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& obj) {
  auto old = focus_.lock();
  if (old == obj) return;
  // Stored before both events, so a listener that calls focus() gets the new object, and one that
  // sets the same focus again returns early.
  focus_ = obj;
  // The old field's caret is hidden here because blinkCaret reaches only the focused field and
  // would leave it showing.
  if (auto* tf = dynamic_cast<TextField*>(old.get())) tf->setCaretShown(false);
  restartCaret();
  if (old && old->stage() == this) {
    FocusEvent e(FocusEvent::FOCUS_OUT);
    e.relatedObject = obj;
    old->dispatchEvent(e);
  }
  if (obj) {
    FocusEvent e(FocusEvent::FOCUS_IN);
    e.relatedObject = old;
    obj->dispatchEvent(e);
  }
}

std::shared_ptr<DisplayObject> Stage::hitTarget(double x, double y) {
  HitResult r = DisplayObjectContainer::hitInput({x, y}, Matrix{});
  if (r.target && r.target != this)
    if (auto sp = r.target->self()) return sp;
  // Empty space yields the stage, so a press there still has a receiver.
  return self();
}

// The button state is read from the record at the moment of sending, so callers set or clear
// p.down on purpose before or after a given send.
void Stage::sendPointerEvent(DisplayObject& target, const std::string& type, Point at, bool bubbles, bool touch,
                             const Pointer& p, const std::shared_ptr<DisplayObject>& related) {
  auto fill = [&](MouseEvent& e) {
    e.stageX = at.x;
    e.stageY = at.y;
    Point local = target.globalToLocal(at);
    e.localX = local.x;
    e.localY = local.y;
    e.buttonDown = p.down;
    e.relatedObject = related;
  };
  if (touch) {
    TouchEvent e(type, bubbles);
    fill(e);
    e.touchPointID = p.id;
    e.isPrimaryTouchPoint = p.primary;
    target.dispatchEvent(e);
  } else {
    MouseEvent e(type, bubbles);
    fill(e);
    target.dispatchEvent(e);
  }
}

// Moving from A to its sibling B inside panel P sends out and rollOut to A, then rollOver and over
// to B. P is in both chains and hears no roll event. Roll-outs go from the inside outwards,
// roll-overs from the outside inwards.
void Stage::updateOver(Pointer& p, const std::shared_ptr<DisplayObject>& target, Point at, bool touchFamily) {
  const Family& f = touchFamily ? TOUCH : MOUSE;
  auto old = p.over.lock();
  if (old == target) return;
  // Recorded before the sends, so a nested call from a listener compares with the new target and
  // does not repeat the change.
  p.over = target;
  // Both chains are taken before the first event, so a listener that moves objects does not alter
  // who is told.
  auto oldChain = chainOf(old.get());
  auto newChain = chainOf(target.get());
  if (old && old->stage() == this) {
    sendPointerEvent(*old, f.out, at, true, f.touch, p, target);
    for (const auto& o : oldChain)
      if (!inChain(newChain, o.get())) sendPointerEvent(*o, f.rollOut, at, false, f.touch, p, target);
  }
  // Tested only now because a listener of the out events may have removed the new target.
  if (target && target->stage() == this) {
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
      if (!inChain(oldChain, it->get())) sendPointerEvent(**it, f.rollOver, at, false, f.touch, p, old);
    sendPointerEvent(*target, f.over, at, true, f.touch, p, old);
  }
}

void Stage::dragTo(Point at) {
  auto s = drag_.lock();
  if (!s) return;
  // A dragged object that has left this stage ends the drag instead of following the pointer
  // elsewhere.
  if (s->stage() != this) {
    drag_.reset();
    return;
  }
  Point inParent = s->parent() ? s->parent()->globalToLocal(at) : at;
  double nx = inParent.x + dragOffset_.x, ny = inParent.y + dragOffset_.y;
  if (dragBounds_) {
    // std::clamp needs its upper limit to be no less than its lower one. With left 100 and right
    // 50, the upper limit is raised to 100 and x is pinned there.
    nx = std::clamp(nx, dragBounds_->left(), std::max(dragBounds_->left(), dragBounds_->right()));
    ny = std::clamp(ny, dragBounds_->top(), std::max(dragBounds_->top(), dragBounds_->bottom()));
  }
  s->setPosition(nx, ny);
}

void Stage::pointerDown(double x, double y, int touchId) {
  auto hold = self();
  const Point at{x, y};
  // A second press without a release first closes the old one at the new point, so presses and
  // releases stay paired.
  if (touchId != 0) {
    auto it = pointers_.find(touchId);
    if (it != pointers_.end() && it->second.down) pointerUp(x, y, touchId);
  } else if (pointers_[0].down) {
    pointerUp(x, y, 0);
  }
  bool primary = touchId == 0;
  if (touchId != 0) {
    // A touch is primary when no other primary touch is down. With fingers 1 and 2 down, 1 is
    // primary; lift 1 and 2 stays secondary, but a new finger 3 becomes primary. Entry 0 is left
    // out because a touch may be what holds it down.
    primary = std::none_of(pointers_.begin(), pointers_.end(),
                           [](const auto& kv) { return kv.first != 0 && kv.second.down && kv.second.primary; });
  }
  auto target = hitTarget(x, y);
  // Focus follows presses: an input field takes it, anything else clears it.
  if (primary) {
    auto* tf = dynamic_cast<TextField*>(target.get());
    const bool input = tf && tf->type() == TextFieldType::Input;
    setFocus(input ? target : nullptr);
    if (input) {
      const int index = tf->indexAtX(tf->globalToLocal(at).x);
      tf->setSelection(index, index);
      restartCaret();
    }
  }
  if (touchId != 0) {
    Pointer& t = pointers_[touchId];
    // Starts from a blank record, so nothing of an earlier touch with this id remains.
    t = Pointer{};
    t.id = touchId;
    t.primary = primary;
    t.down = true;
    t.pressed = target;
    t.swipeTarget = target;
    t.start = at;
    t.startMs = runtime_.now();
  }
  if (primary) {
    mouse_ = at;
    Pointer& m = pointers_[0];
    m.id = 0;
    m.primary = touchId == 0;
    // Runs before the button is marked down, so these over and out events still report it as up.
    updateOver(m, target, at, false);
    m.down = true;
    m.pressed = target;
    m.swipeTarget = target;
    m.start = at;
    m.startMs = runtime_.now();
    sendPointerEvent(*target, MOUSE.down, at, true, false, m);
  }
  if (touchId != 0 && inputMode_ == InputMode::TouchPoint) {
    // A mouse listener may have ended this touch, and pointerUp erases its entry, so the entry is
    // looked up again after each round of events.
    auto it = pointers_.find(touchId);
    if (it == pointers_.end()) return;
    updateOver(it->second, target, at, true);
    it = pointers_.find(touchId);
    if (it == pointers_.end()) return;
    sendPointerEvent(*target, TOUCH.down, at, true, true, it->second);
  }
}

void Stage::pointerWheel(double x, double y, int delta) {
  if (delta == 0) return;
  auto hold = self();
  const Point at{x, y};
  auto target = hitTarget(x, y);
  mouse_ = at;
  Pointer& m = pointers_[0];
  // The wheel can turn without a move before it, for instance after the content changed under the
  // pointer, so the over state is settled first.
  updateOver(m, target, at, false);
  if (!target) return;
  MouseEvent e(MouseEvent::MOUSE_WHEEL, true);
  e.stageX = at.x;
  e.stageY = at.y;
  const Point local = target->globalToLocal(at);
  e.localX = local.x;
  e.localY = local.y;
  e.buttonDown = m.down;
  e.delta = delta;
  target->dispatchEvent(e);
}

void Stage::pointerMove(double x, double y, int touchId) {
  auto hold = self();
  const Point at{x, y};
  bool primary = touchId == 0;
  if (touchId != 0) {
    auto it = pointers_.find(touchId);
    if (it == pointers_.end() || !it->second.down) return;  // a touch moves only while it is down
    primary = it->second.primary;
  }
  // Found before dragTo moves anything: the target is what lay under the pointer before the
  // dragged object followed.
  auto target = hitTarget(x, y);
  if (primary) {
    mouse_ = at;
    dragTo(at);
    Pointer& m = pointers_[0];
    updateOver(m, target, at, false);
    auto pressed = m.down ? m.pressed.lock() : nullptr;
    auto dest = pressed && pressed->stage() == this ? pressed : (m.down ? self() : target);
    if (dest) sendPointerEvent(*dest, MOUSE.move, at, true, false, m);
  }
  if (touchId != 0 && inputMode_ == InputMode::TouchPoint) {
    auto it = pointers_.find(touchId);
    if (it == pointers_.end()) return;
    updateOver(it->second, target, at, true);
    it = pointers_.find(touchId);
    if (it == pointers_.end()) return;
    auto pressed = it->second.pressed.lock();
    auto dest = pressed && pressed->stage() == this ? pressed : self();
    if (dest) sendPointerEvent(*dest, TOUCH.move, at, true, true, it->second);
  }
}

void Stage::pointerUp(double x, double y, int touchId) {
  auto hold = self();
  const Point at{x, y};
  bool primary = touchId == 0;
  Pointer touch;
  if (touchId != 0) {
    auto it = pointers_.find(touchId);
    if (it == pointers_.end() || !it->second.down) return;
    touch = it->second;
    primary = touch.primary;
    // The record is copied and erased before events go out, so a listener that presses the same id
    // again starts a new record.
    pointers_.erase(it);
  }
  auto target = hitTarget(x, y);
  // Ends one press: the up event, then the mouse's swipe, then the click. The record is cleared
  // first, so the up event reports the button as released.
  auto releases = [&](Pointer& p, const Family& f) {
    auto pressed = p.pressed.lock();
    p.down = false;
    p.pressed.reset();
    bool onStage = pressed && pressed->stage() == this;
    auto dest = onStage ? pressed : self();
    if (dest) sendPointerEvent(*dest, f.up, at, true, f.touch, p);
    // The mouse has no touch track of its own: its drag is the swipe, and a swipe that was
    // heard is what the drag meant, so it is not a click as well.
    if (touchId == 0 && inputMode_ == InputMode::Gesture && swipe(p, at)) return;
    if (!onStage) return;
    auto* pc = dynamic_cast<DisplayObjectContainer*>(pressed.get());
    // Pressing a button and releasing over its child is a click on the button; pressing the child
    // and releasing over the button is not.
    bool over = target == pressed || (pc && pc->contains(target.get()));
    // The up event or the swipe may have taken the object off the stage, hence the second test.
    if (over && pressed->stage() == this) sendPointerEvent(*pressed, f.click, at, true, f.touch, p);
  };
  if (primary) {
    mouse_ = at;
    dragTo(at);
    Pointer& m = pointers_[0];
    // False for a touch whose mouse press has already ended; such a touch sends no second mouse
    // release.
    if (m.down) {
      updateOver(m, target, at, false);
      releases(pointers_[0], MOUSE);
    } else if (touchId == 0) {
      updateOver(m, target, at, false);
    }
  }
  if (touchId == 0) return;
  if (inputMode_ == InputMode::TouchPoint) {
    updateOver(touch, target, at, true);
    releases(touch, TOUCH);
    // The finger is gone: it is over nothing any more.
    updateOver(touch, nullptr, at, true);
  }
  // By now a primary touch has sent its mouse release and click: only a drag by the mouse itself
  // gives up its click for a swipe.
  if (inputMode_ == InputMode::Gesture) swipe(touch, at);
}

bool Stage::swipe(const Pointer& p, Point at) {
  double dx = at.x - p.start.x, dy = at.y - p.start.y;
  bool quick = runtime_.now() - p.startMs <= SWIPE_MAX_MS;
  double ox = 0, oy = 0;
  // From (100, 200), ending at (180, 230) is a swipe to the right: 80 is at least 30 and at least
  // twice 30. Ending at (180, 250) is none, as 80 is less than twice 50 and 50 less than twice 80.
  if (std::abs(dx) >= SWIPE_MIN_DISTANCE && std::abs(dx) >= 2 * std::abs(dy)) ox = dx > 0 ? 1 : -1;
  else if (std::abs(dy) >= SWIPE_MIN_DISTANCE && std::abs(dy) >= 2 * std::abs(dx)) oy = dy > 0 ? 1 : -1;
  if (!quick || (ox == 0 && oy == 0)) return false;
  auto st = p.swipeTarget.lock();
  if (!st || st->stage() != this) st = self();
  bool heard = false;
  // Looks for a listener on the object and its ancestors, the path a bubbling event takes. The
  // event is sent either way; the answer only tells pointerUp whether to drop the click.
  for (DisplayObject* o = st.get(); o && !heard; o = o->parent())
    heard = o->hasEventListener(TransformGestureEvent::GESTURE_SWIPE);
  TransformGestureEvent e(TransformGestureEvent::GESTURE_SWIPE, true);
  e.offsetX = ox;
  e.offsetY = oy;
  // The event carries the point where the track began, not where it ended.
  e.stageX = p.start.x;
  e.stageY = p.start.y;
  Point local = st->globalToLocal(p.start);
  e.localX = local.x;
  e.localY = local.y;
  st->dispatchEvent(e);
  return heard;
}

void Stage::keyDown(std::uint32_t keyCode, std::uint32_t charCode, KeyModifiers mods) {
  auto hold = self();
  auto f = focus();
  std::shared_ptr<DisplayObject> dest = f && f->stage() == this ? f : self();
  KeyboardEvent e(KeyboardEvent::KEY_DOWN);
  e.keyCode = keyCode;
  e.charCode = charCode;
  e.shiftKey = mods.shift;
  e.ctrlKey = mods.ctrl;
  // A listener that cancels the event also stops Tab and the editing below.
  if (!dest->dispatchEvent(e)) return;
  if (keyCode == Keyboard::TAB && !mods.ctrl) {
    if (auto next = nextInputField(mods.shift)) {
      setFocus(next);
      next->selectAll();
      restartCaret();
    }
    // Tab ends here even when there is no input field, so it does not reach userKey.
    return;
  }
  auto* tf = dynamic_cast<TextField*>(dest.get());
  if (!tf || tf->type() != TextFieldType::Input) return;
  if (mods.ctrl) {
    // With Ctrl held, the other keys are not passed on as editing keys.
    if (keyCode == Keyboard::A) tf->selectAll();
  } else {
    tf->userKey(keyCode);
  }
  restartCaret();
}

void Stage::keyUp(std::uint32_t keyCode, std::uint32_t charCode, KeyModifiers mods) {
  auto hold = self();
  auto f = focus();
  std::shared_ptr<DisplayObject> dest = f && f->stage() == this ? f : self();
  KeyboardEvent e(KeyboardEvent::KEY_UP);
  e.keyCode = keyCode;
  e.charCode = charCode;
  e.shiftKey = mods.shift;
  e.ctrlKey = mods.ctrl;
  dest->dispatchEvent(e);
}

void Stage::textInput(const std::string& text) {
  auto f = focus();
  // Unlike keys, text has no fallback to the stage: without a focused input field it is dropped.
  if (!f || f->stage() != this) return;
  if (auto* tf = dynamic_cast<TextField*>(f.get()); tf && tf->type() == TextFieldType::Input) {
    tf->userInput(text);
    restartCaret();
  }
}

std::shared_ptr<TextField> Stage::nextInputField(bool backwards) {
  std::vector<std::shared_ptr<TextField>> fields;
  std::function<void(DisplayObjectContainer&)> walk = [&](DisplayObjectContainer& c) {
    for (const auto& child : c.children()) {
      // A hidden container is skipped with all its contents.
      if (!child->visible()) continue;
      if (auto tf = std::dynamic_pointer_cast<TextField>(child); tf && tf->type() == TextFieldType::Input)
        fields.push_back(std::move(tf));
      else if (auto* sub = dynamic_cast<DisplayObjectContainer*>(child.get())) walk(*sub);
    }
  };
  walk(*this);
  if (fields.empty()) return nullptr;
  auto f = focus();
  auto it = std::find(fields.begin(), fields.end(), f);
  // The focus is empty or not among the fields shown: start from the matching end.
  if (it == fields.end()) return backwards ? fields.back() : fields.front();
  const auto i = static_cast<std::size_t>(it - fields.begin()), n = fields.size();
  // Wraps at both ends. With three fields, back from 0 gives (0 + 3 - 1) % 3 = 2, and on from 2
  // gives 0. Adding n first keeps the unsigned index from going below zero.
  return fields[backwards ? (i + n - 1) % n : (i + 1) % n];
}

void Stage::restartCaret() {
  caretSince_ = runtime_.now();
  blinkCaret();
}

void Stage::blinkCaret() {
  auto* tf = dynamic_cast<TextField*>(focus_.lock().get());
  if (!tf || tf->type() != TextFieldType::Input) return;
  // Whole periods are counted: 0 to 529 ms gives 0 (shown), 530 to 1059 gives 1 (hidden), 1060
  // gives 2 (shown). A restart therefore shows the caret at once. A field that left the stage with
  // the focus has it hidden.
  const bool on = tf->stage() == this && ((runtime_.now() - caretSince_) / CARET_BLINK_MS) % 2 == 0;
  tf->setCaretShown(on);
}

bool Stage::wantsHandCursor() const {
  auto it = pointers_.find(0);
  if (it == pointers_.end()) return false;
  auto o = it->second.over.lock();
  // Climbs through the parents, so the pointer over a child of a button sprite counts too.
  for (DisplayObject* p = o.get(); p; p = p->parent())
    if (auto* s = dynamic_cast<Sprite*>(p); s && s->buttonMode() && s->useHandCursor()) return true;
  return false;
}

void Stage::enterFrame() {
  auto hold = self();
  blinkCaret();
  // Both lists are complete before anything runs: listeners may create or destroy objects, which
  // must not disturb the walk over the live ones. What they create waits for the next frame.
  std::vector<std::shared_ptr<MovieClip>> clips;
  std::vector<std::shared_ptr<DisplayObject>> listeners;
  detail::forEachLiveObject([&](DisplayObject& o) {
    // The flag set by MovieClip's constructor makes the static_cast valid and spares a
    // dynamic_cast on each object.
    if (o.movieClip_ && static_cast<MovieClip&>(o).isPlaying())
      if (auto sp = std::static_pointer_cast<MovieClip>(o.self())) clips.push_back(std::move(sp));
    if (o.hasEventListener(Event::ENTER_FRAME))
      if (auto sp = o.self()) listeners.push_back(std::move(sp));
  });
  for (auto& c : clips) c->advanceFrame();
  for (auto& o : listeners) {
    Event e(Event::ENTER_FRAME);
    // The qualified name calls the base dispatcher's version directly, bypassing an override in
    // the display classes. Each listener gets a fresh event, so what one does to it does not reach
    // the next.
    o->core::EventDispatcher::dispatchEvent(e);
  }
}

}  // namespace platform::display
