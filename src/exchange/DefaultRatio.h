#pragma once
// The quick-add row of the credit view: three buttons that add 500, 5000 or 50000 to the amount
// and a toggle for the amount slider. A quick-add button takes the pointer only while its amount
// still fits below the slider's maximum. Clicks go to the panel as DefaultRatioClick with the
// button's instance name.
//
// Ownership: the row owns its buttons and listeners; it lives as long as the credit view.

#include <array>
#include <cstdint>
#include <memory>

#include "exchange/Widget.h"
#include "framework/utils/ButtonEx.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"

namespace exchange {

class DefaultRatio : public platform::display::Sprite {
 public:
  DefaultRatio(PanelRef panel, std::array<std::int32_t, 3> amounts) : panel_(std::move(panel)), amounts_(amounts) {}
  static std::shared_ptr<DefaultRatio> create(PanelRef panel, std::array<std::int32_t, 3> amounts);
  void build();

  const std::shared_ptr<framework::ButtonEx>& button(std::size_t i) const { return buttons_[i]; }
  const std::shared_ptr<framework::ButtonEx>& moreButton() const { return more_; }

 private:
  void onValue(std::int32_t value, std::int32_t maximum);

  PanelRef panel_;
  std::array<std::int32_t, 3> amounts_;
  std::array<std::shared_ptr<framework::ButtonEx>, 3> buttons_;
  std::shared_ptr<framework::ButtonEx> more_;
  std::vector<platform::core::Subscription> subs_;
};

}  // namespace exchange
