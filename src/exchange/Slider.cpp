/*
 * Keeps a whole amount between 0 and a maximum in step with a knob on a track. Arrow presses and
 * setters change the amount and then place the knob from it; dragging or pressing the bar moves
 * the knob first and reads the amount back. Both paths end by announcing amount and maximum on the
 * panel. A step on the frame loop repeats a held arrow.
 */
#include "exchange/Slider.h"

#include <algorithm>
#include <cmath>

#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"

namespace exchange {

namespace display = platform::display;
using platform::art::child;

Slider::~Slider() {
  if (step_) framework::AppRun::removeFunction(step_);
}

std::shared_ptr<Slider> Slider::create(PanelRef panel) {
  auto s = std::make_shared<Slider>(std::move(panel));
  s->build();
  return s;
}

void Slider::build() {
  setName("Slider");
  loadExchangeArt();
  auto art = platform::art::ArtLibrary::shared().create("$Slider");
  addChild(art);
  left_ = child<display::Sprite>(*art, "f_leftBtn");
  right_ = child<display::Sprite>(*art, "f_rightBtn");
  bar_ = child<display::Sprite>(*art, "f_bar");
  knob_ = child<display::Sprite>(*art, "f_point");
  for (const auto& b : {left_, right_, knob_, bar_}) {
    b->setButtonMode(true);
    b->setMouseChildren(false);
  }
  knob_->setPosition(TRACK_LEFT, TRACK_Y);
  auto on = [this](const std::shared_ptr<display::Sprite>& target, std::function<void()> fn) {
    subs_.push_back(target->subscribe(display::MouseEvent::MOUSE_DOWN, [fn = std::move(fn)](platform::core::Event&) { fn(); }));
  };
  on(knob_, [this] {
    // Remembers where on the knob it was gripped, so it doesn't jump under the pointer when the
    // drag starts.
    dragOffset_ = knob_->mouseX();
    dragging_ = true;
  });
  on(bar_, [this] {
    knob_->setX(std::clamp(bar_->mouseX() - 15, TRACK_LEFT, TRACK_LEFT + TRACK_RANGE));
    readFromKnob();
  });
  on(left_, [this] { press(-1); });
  on(right_, [this] { press(+1); });
  onStage_ = framework::whenOnStage(*this, [this] {
    stageMove_ = stage()->subscribe(display::MouseEvent::MOUSE_MOVE, [this](platform::core::Event&) {
      if (!dragging_) return;
      knob_->setX(std::clamp(mouseX() - dragOffset_, TRACK_LEFT, TRACK_LEFT + TRACK_RANGE));
      readFromKnob();
    });
    stageUp_ = stage()->subscribe(display::MouseEvent::MOUSE_UP, [this](platform::core::Event&) {
      dragging_ = false;
      held_ = 0;
    });
  });
  step_ = framework::AppRun::callback([this] { step(); });
  framework::AppRun::addFunction(step_);
}

// A new maximum also drops the amount to 0 and ends an arrow hold.
void Slider::setMaximum(std::int32_t value) {
  maximum_ = std::max(0, value);
  held_ = 0;
  amount_ = 0;
  place();
}

void Slider::setExchangeValue(std::int32_t value) {
  amount_ = value;
  place();
}

// Bounds the amount, rounds it down to a step unless it is the maximum, and derives the knob
// position. With maximum 250, 180 becomes 100 and the knob goes to 34 + 100 / 250 * 156 = 96.4. A
// maximum of 0 would divide by zero, so the knob then rests at the left end.
void Slider::place() {
  amount_ = std::clamp(amount_, 0, maximum_);
  if (amount_ != maximum_) amount_ -= amount_ % STEP;
  knob_->setX(maximum_ == 0 ? TRACK_LEFT : TRACK_LEFT + static_cast<double>(amount_) / maximum_ * TRACK_RANGE);
  announce();
}

// Leaves the knob where the pointer put it while the amount moves in steps. With maximum 250 and
// the knob at 112, the fraction is 0.5 and 125 is cut to 100; the right end gives exactly 250.
void Slider::readFromKnob() {
  const double f = (knob_->x() - TRACK_LEFT) / TRACK_RANGE;
  amount_ = f >= 1 ? maximum_ : static_cast<std::int32_t>(std::trunc(maximum_ * f / STEP)) * STEP;
  announce();
}

void Slider::announce() {
  InnerEvent e(InnerEvent::SliderValueChange);
  e.exchangeValue = amount_;
  e.maxExchangeValue = maximum_;
  sendOnPanel(panel_, e);
}

// At maximum 250, a right press from 200 makes 300, which is clamped to 250 and kept.
void Slider::press(int direction) {
  // Widened: an amount near the top of the range must not wrap when stepped.
  amount_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{amount_} + direction * STEP, 0, maximum_));
  place();
  held_ = direction;
  hold_.setTime(HOLD_DELAY_MS);
}

void Slider::step() {
  if (held_ == 0 || !hold_.runTime()) return;
  // The longer first delay is over, so later repeats use the short one, at one step per call.
  hold_.setTime(HOLD_REPEAT_MS);
  amount_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{amount_} + held_ * STEP, 0, maximum_));
  place();
}

}  // namespace exchange
