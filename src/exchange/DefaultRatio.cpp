/*
 * Builds a row of drawn buttons in place of the marks in its art and links it to the panel in both
 * directions. A click goes out as a DefaultRatioClick carrying the button's name, and the row
 * changes no amount itself. The panel's SliderValueChange comes back with the new amount and
 * maximum, from which the row decides which quick-add buttons take the pointer.
 */
#include "exchange/DefaultRatio.h"

#include "framework/events/ExpectEvent.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/display/TextField.h"

namespace exchange {

namespace display = platform::display;

std::shared_ptr<DefaultRatio> DefaultRatio::create(PanelRef panel, std::array<std::int32_t, 3> amounts) {
  auto r = std::make_shared<DefaultRatio>(std::move(panel), amounts);
  r->build();
  return r;
}

void DefaultRatio::build() {
  setName("DefaultRatio");
  loadExchangeArt();
  auto art = platform::art::ArtLibrary::shared().create("$DefaultRatio");
  addChild(art);
  // The row's art marks where each button stands; the buttons themselves are drawn ones.
  auto place = [&](const char* name, const char* symbol) {
    // The mark gives its position to the drawn button and then leaves the art, so the two don't
    // overlap.
    auto mark = art->getChildByName(name);
    auto b = framework::ButtonEx::fromArt(symbol);
    b->setName(name);
    if (mark) {
      b->setPosition(mark->x(), mark->y());
      art->removeChild(mark);
    }
    addChild(b);
    // The handler keeps its own copy of the name, because the pointer passed in for the quick-add
    // buttons belongs to a string that ends with its loop pass.
    auto sub = b->subscribe(display::MouseEvent::CLICK, [this, n = std::string(name)](platform::core::Event&) {
      InnerEvent e(InnerEvent::DefaultRatioClick);
      e.defaultRatio = n;
      sendOnPanel(panel_, e);
    });
    subs_.push_back(std::move(sub));
    return b;
  };
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const std::string name = "f_btn" + std::to_string(i);
    buttons_[i] = place(name.c_str(), "$QuickAddBtn");
    platform::art::child<display::TextField>(*buttons_[i], "f_text")->setText(std::to_string(amounts_[i]));
    buttons_[i]->setMouseEnabled(false);  // until the slider first reports its amount
    buttons_[i]->setMouseChildren(false);
  }
  more_ = place("f_moreBtn", "$QuickMoreBtn");
  more_->setMouseChildren(false);
  if (auto panel = panel_.lock()) {
    subs_.push_back(panel->subscribe(InnerEvent::SliderValueChange, [this](platform::core::Event& e) {
      if (const auto* ie = framework::expectEvent<InnerEvent>(e, "quick add")) onValue(ie->exchangeValue, ie->maxExchangeValue);
    }));
  }
}

// With a maximum of 6000 and an amount of 1000 the room is 5000: 500 and 5000 fit, 50000 does not.
// An amount equal to the room still fits.
void DefaultRatio::onValue(std::int32_t value, std::int32_t maximum) {
  const std::int64_t room = static_cast<std::int64_t>(maximum) - value;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const auto& b = buttons_[i];
    const bool fits = amounts_[i] <= room;
    // Each change rests the whole row first; only the buttons that still fit come back.
    b->setButtonStatus(framework::ButtonEx::UP);
    b->setMouseEnabled(fits);
    tintDark(b, !fits);
  }
}

}  // namespace exchange
