#pragma once
// The help icon of both exchange views: a hint slides in while the pointer rests on it, and a
// click on the icon or its hint asks the manual overlay, on the facade's bus, to start.
//
// Ownership: the icon owns its timer and listeners. Loop thread only.

#include <memory>

#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace exchange {

class CreditHelp : public platform::display::Sprite {
 public:
  static constexpr double HINT_DROP = 5;
  static constexpr std::int32_t HIDE_DELAY_MS = 1000;

  CreditHelp() = default;
  static std::shared_ptr<CreditHelp> create();
  void build();

  const std::shared_ptr<platform::display::Sprite>& hint() const { return hint_; }
  const std::shared_ptr<platform::display::TextField>& hintText() const { return text_; }
  double hintPlaceY() const { return placeY_; }

 private:
  void showHint();
  void hideHint();

  std::shared_ptr<platform::display::Sprite> hint_;
  std::shared_ptr<platform::display::TextField> text_;
  double placeY_ = 0;
  framework::TimeBlock timer_;
  std::vector<platform::core::Subscription> subs_;
};

}  // namespace exchange
