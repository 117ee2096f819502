/*
 * Pointer handlers and the frame step share the wanted_ flag and two stopwatches. addTip only
 * stores an entry; the next step attaches the listeners, which look the entry up by name at each
 * event, so replaced text or colours need no new listeners. onEnter sets wanted_, restarts the
 * hide stopwatch and places the box, then update fills it and slides it. The step turns wanted_
 * into fades once the show delay has passed.
 */
#include "framework/utils/Tip.h"

#include <algorithm>

#include "platform/display/Stage.h"
#include "platform/display/TextMeasurer.h"
#include "platform/tween/Tween.h"

namespace framework {

using platform::display::DisplayObject;
using platform::display::MouseEvent;
using platform::display::Point;
using platform::tween::Property;

Tip::Tip(const std::shared_ptr<platform::display::DisplayObjectContainer>& container)
    : box_(platform::display::TextField::create("tipText")),
      holder_(platform::display::Sprite::create("tipHolder")),
      container_(container) {
  box_->setBorder(true);
  box_->setBackground(true);
  box_->setAutoSize(platform::display::TextFieldAutoSize::Center);
  box_->setWordWrap(false);
  box_->setSelectable(false);
  box_->setAlpha(0);
  box_->setVisible(false);
  // The layer ignores the pointer, so a box sliding under it does not take the pointer from the
  // object being explained.
  holder_->setMouseEnabled(false);
  holder_->setMouseChildren(false);
  holder_->setAlpha(0.8);
  holder_->addChild(box_);
  if (container) container->addChild(holder_);
  // A raised edge that keeps only its black shadow side: the box seems to float.
  setKnockout(false);
  step_ = AppRun::callback([this] { step(); });
  AppRun::addFunction(step_);
}

Tip::~Tip() {
  AppRun::removeFunction(step_);
  attached_.clear();
  if (holder_->parent()) holder_->parent()->removeChild(holder_.get());
}

void Tip::setKnockout(bool on) {
  auto shadow = platform::display::Filter::dropShadow(0.9, 45, 0x000000, 0.9, 5, 5, 5);
  shadow.knockout = on;
  // The step asks for the same state on frame after frame during a fade; the filters are set only
  // when they change.
  if (box_->filters().size() == 1 && box_->filters()[0] == shadow) return;
  box_->setFilters({shadow});
}

void Tip::addTip(const std::shared_ptr<DisplayObject>& object, const std::string& tipText, std::uint32_t tipTextColor,
                 std::uint32_t tipTextBackgroundColor, std::uint32_t tipTextBorderColor) {
  if (!object) return;
  Entry e;
  e.visible = true;
  e.displayObject = object;
  e.tipText = tipText;
  e.tipTextColor = tipTextColor;
  e.tipTextBackgroundColor = tipTextBackgroundColor;
  e.tipTextBorderColor = tipTextBorderColor;
  // Makes the next step call attach again, so a different object registered under the same name
  // gets its own listeners.
  e.addEventListener = false;
  tipObj_[object->name()] = std::move(e);
}

void Tip::removeTip(const DisplayObject& object) {
  // The entry and its listeners stay, so that a later enter finds the entry hidden and clears
  // wanted_. Calling addTip again makes it visible.
  if (auto it = tipObj_.find(object.name()); it != tipObj_.end()) it->second.visible = false;
}

void Tip::attach(const std::shared_ptr<DisplayObject>& object) {
  // Forget objects that are gone, so that a new object at the same address is not mistaken.
  attached_.erase(std::remove_if(attached_.begin(), attached_.end(), [](const Attached& a) { return a.object.expired(); }),
                  attached_.end());
  for (const auto& a : attached_)
    if (a.raw == object.get()) return;  // already listening: nothing doubles
  Attached a{object, object.get(), {}};
  // The handlers capture a plain pointer, so the listeners do not keep the object alive.
  DisplayObject* o = object.get();
  auto on = [this, o](void (Tip::*handler)(DisplayObject&, const MouseEvent&)) {
    return [this, o, handler](platform::core::Event& e) {
      if (auto* me = e.as<MouseEvent>()) (this->*handler)(*o, *me);
    };
  };
  a.listeners.push_back(object->subscribe(MouseEvent::MOUSE_OVER, on(&Tip::onEnter)));
  a.listeners.push_back(object->subscribe(MouseEvent::MOUSE_OUT, on(&Tip::onLeave)));
  a.listeners.push_back(object->subscribe(MouseEvent::MOUSE_MOVE, on(&Tip::update)));
  a.listeners.push_back(object->subscribe(MouseEvent::MOUSE_DOWN, on(&Tip::update)));
  attached_.push_back(std::move(a));
}

void Tip::fade(double alpha, double seconds) { platform::tween::Tweener::instance().to(box_, seconds, {{Property::Alpha, alpha}}); }

void Tip::step() {
  for (auto& [name, entry] : tipObj_) {
    if (entry.addEventListener) continue;
    if (auto o = entry.displayObject.lock()) attach(o);
    // Set even when the object is already gone, so a dead entry is not tried again on each frame.
    entry.addEventListener = true;
  }
  if (wanted_ && autoHide_.runTime()) wanted_ = false;
  // A new stopwatch has period 0, so this gate is open until onEnter restarts it. If the pointer
  // leaves after 200 ms, wanted_ is already false when the 500 ms are over and alpha is still 0,
  // so no tip appears.
  if (showDelay_.runTime()) {
    if (wanted_ && box_->alpha() < 1) {
      setKnockout(false);
      // fadeIn_ lets each fade start once; without it every frame would start the tween afresh
      // while alpha is still on its way.
      if (!fadeIn_) {
        fadeIn_ = true;
        fade(1, 0.5);
      }
    } else if (!wanted_ && box_->alpha() > 0) {
      // The box goes at once; its shadow fades.
      setKnockout(true);
      if (fadeIn_) {
        fadeIn_ = false;
        fade(0, 1);
      }
    }
    box_->setVisible(box_->alpha() != 0);
  }
}

void Tip::onEnter(DisplayObject& object, const MouseEvent& e) {
  auto it = tipObj_.find(object.name());
  if (it == tipObj_.end()) return;
  const Entry& entry = it->second;
  // Entering an object with a hidden entry or empty text also dismisses a tip left over from
  // another object.
  if (!entry.visible || entry.tipText.empty()) {
    wanted_ = false;
    return;
  }
  // A tip still showing or fading takes the new text at once.
  if (box_->alpha() <= 0) showDelay_.setTime(SHOW_DELAY_MS);
  wanted_ = true;
  autoHide_.setTime(AUTO_HIDE_MS);
  const double plain = platform::display::TextMeasurer::current()->measure(entry.tipText, {}, 0).width;
  // With the default limit of 150, a text exactly 150 wide stays on one line.
  if (plain > textMaxWidth) {
    box_->setWordWrap(true);
    box_->setWidth(textMaxWidth);
  } else {
    box_->setWordWrap(false);
  }
  // This first placement matters beyond looks: update picks its edge case from where the box
  // stands.
  if (auto c = container_.lock()) {
    Point p = c->globalToLocal({e.stageX, e.stageY});
    box_->setPosition(p.x - box_->width() / 2, p.y - box_->height() - 10);
  }
  // Comes last because update stops early unless wanted_ is set.
  update(object, e);
}

void Tip::onLeave(DisplayObject& object, const MouseEvent& e) {
  wanted_ = false;
  // With wanted_ false this only brings the layer to the front; no new slide starts, and the text
  // stays as it was while the box fades.
  update(object, e);
}

void Tip::update(DisplayObject& object, const MouseEvent& e) {
  auto c = container_.lock();
  if (!c) return;
  // Keeps the tip above siblings added later; the index test avoids adding the layer again on
  // every pointer move.
  if (c->getChildIndex(holder_) != c->numChildren() - 1) c->addChild(holder_);
  if (!wanted_) return;
  auto it = tipObj_.find(object.name());
  if (it == tipObj_.end()) return;
  const Entry& entry = it->second;
  box_->setMouseEnabled(false);
  box_->setText(entry.tipText);
  box_->setTextColor(entry.tipTextColor);
  box_->setBackgroundColor(entry.tipTextBackgroundColor);
  box_->setBorderColor(entry.tipTextBorderColor);

  const platform::display::Stage* stage = c->stage();
  const double W = stage ? stage->stageWidth() : platform::display::Stage::DESIGN_WIDTH;
  // The current position, possibly midway through a slide, and not the target. An edge is
  // therefore handled once the box has crossed it.
  const double x = box_->x(), y = box_->y(), w = box_->width(), h = box_->height();
  const Point p = c->globalToLocal({e.stageX, e.stageY});
  double tx, ty;
  // Corners are tested before single edges, since the plain x tests below would also match them
  // and place the box above the pointer, off the top. At the top the box goes beside the pointer
  // instead: to its right here, to its left in the right corner.
  if (x < 0 && y < 0) {
    tx = p.x + 10;
    ty = 0;
  } else if (x > W - w && y < 0) {
    tx = p.x - w - 10;
    ty = 0;
  } else if (x < 0) {
    tx = 0;
    ty = p.y - h - 10;
  } else if (x > W - w) {
    // With W 800 and w 100, a box at x 720 is past 700 and is brought back to 700, its right side
    // on the stage edge.
    tx = W - w;
    ty = p.y - h - 10;
  } else if (y < 0) {
    tx = p.x + 10;
    ty = 0;
  } else {
    // Away from the edges the box is centred above the pointer: with w 100 and h 20, a pointer at
    // (300, 200) gives (250, 170).
    tx = p.x - w / 2;
    ty = p.y - h - 10;
  }
  platform::tween::TweenOptions slide;
  slide.ease = platform::tween::Ease::SineInOut;
  platform::tween::Tweener::instance().to(box_, 0.2, {{Property::X, tx}, {Property::Y, ty}}, slide);
}

}  // namespace framework
