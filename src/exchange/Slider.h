#pragma once
// The amount slider of the credit view, in steps of 100 up to its maximum (which it reaches
// exactly even when that is no multiple of 100). The knob runs on a track from x 34 to x 190;
// arrows step by 100 and repeat while held, a press on the bar puts the knob there. Every change
// of amount or maximum goes to the panel as SliderValueChange.
//
// A release anywhere on the stage ends a knob drag and an arrow hold.
//
// Ownership: the slider owns its timer, frame step and listeners; it lives as long as the credit
// view. Loop thread only.

#include <cstdint>
#include <memory>

#include "exchange/Widget.h"
#include "framework/utils/AppRun.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"

namespace exchange {

class Slider : public platform::display::Sprite {
 public:
  static constexpr double TRACK_LEFT = 34, TRACK_RANGE = 156, TRACK_Y = 2;
  static constexpr std::int32_t STEP = 100;
  static constexpr std::int32_t HOLD_DELAY_MS = 500, HOLD_REPEAT_MS = 10;

  explicit Slider(PanelRef panel) : panel_(std::move(panel)) {}
  ~Slider() override;
  static std::shared_ptr<Slider> create(PanelRef panel);
  void build();

  std::int32_t maximum() const { return maximum_; }
  void setMaximum(std::int32_t value);
  std::int32_t exchangeValue() const { return amount_; }
  void setExchangeValue(std::int32_t value);

  const std::shared_ptr<platform::display::Sprite>& knob() const { return knob_; }
  const std::shared_ptr<platform::display::Sprite>& bar() const { return bar_; }
  const std::shared_ptr<platform::display::Sprite>& leftButton() const { return left_; }
  const std::shared_ptr<platform::display::Sprite>& rightButton() const { return right_; }
  bool dragging() const { return dragging_; }
  int heldArrow() const { return held_; }

 private:
  void place();
  void readFromKnob();
  void announce();
  void press(int direction);
  void step();

  PanelRef panel_;
  std::int32_t maximum_ = 0;
  std::int32_t amount_ = 0;
  bool dragging_ = false;
  double dragOffset_ = 0;
  int held_ = 0;  // -1 left, +1 right, 0 none
  framework::TimeBlock hold_;
  std::shared_ptr<platform::display::Sprite> left_, right_, knob_, bar_;
  framework::AppRun::Callback step_;
  std::vector<platform::core::Subscription> subs_;
  platform::core::Subscription onStage_, stageMove_, stageUp_;
};

}  // namespace exchange
