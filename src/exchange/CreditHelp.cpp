/*
 * Shows a help button whose hint rises and fades in under the pointer and sinks away some time
 * after it leaves. Roll-over and roll-out both act through one timer, and a click asks for the
 * help film through a global event.
 */
#include "exchange/CreditHelp.h"

#include "exchange/InnerEvent.h"
#include "exchange/Widget.h"
#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/tween/Tween.h"

namespace exchange {

namespace display = platform::display;
namespace tween = platform::tween;

std::shared_ptr<CreditHelp> CreditHelp::create() {
  auto h = std::make_shared<CreditHelp>();
  h->build();
  return h;
}

void CreditHelp::build() {
  setName("CreditHelp");
  loadExchangeArt();
  auto art = platform::art::ArtLibrary::shared().create("$CreditHelp");
  addChild(art);
  hint_ = platform::art::child<display::Sprite>(*art, "f_textBg");
  text_ = platform::art::child<display::TextField>(*hint_, "f_text");
  framework::Kel::getDictLabelToTextField(text_, "CREDIT_EXCHANGE_MANUAL", 1);
  // The place set in the art must be read before the hint is lowered, since both slides are
  // reckoned from it.
  placeY_ = hint_->y();
  hint_->setY(placeY_ + HINT_DROP);
  hint_->setAlpha(0);
  hint_->setVisible(false);
  setButtonMode(true);
  setMouseChildren(false);
  subs_.push_back(subscribe(display::MouseEvent::ROLL_OVER, [this](platform::core::Event&) {
    timer_.setTimeToPerform(0, [this] { showHint(); });
  }));
  subs_.push_back(subscribe(display::MouseEvent::ROLL_OUT, [this](platform::core::Event&) {
    timer_.setTimeToPerform(HIDE_DELAY_MS, [this] { hideHint(); });
  }));
  subs_.push_back(subscribe(display::MouseEvent::CLICK, [](platform::core::Event&) {
    InnerEvent e(InnerEvent::HelpMovStart);
    framework::Kel::dispatchEvent(e);
  }));
}

void CreditHelp::showHint() {
  hint_->setVisible(true);
  // The targets are absolute, so a slide begun halfway through another still ends at the right
  // place and repeated hovering adds no drift.
  tween::to(hint_, 0.25, {{tween::Property::Y, placeY_}, {tween::Property::Alpha, 1}, {tween::Property::Visible, 1}});
}

void CreditHelp::hideHint() {
  // Visibility ends at 0 along with alpha, so the faded hint is truly hidden and not merely
  // transparent.
  tween::to(hint_, 0.25,
            {{tween::Property::Y, placeY_ + HINT_DROP}, {tween::Property::Alpha, 0}, {tween::Property::Visible, 0}});
}

}  // namespace exchange
