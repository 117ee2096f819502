/*
 * Builds the two views from library art and does the credit view's arithmetic. The widgets and the
 * view don't call each other back directly: slider, ratio picker and quick-add row report on the
 * panel, where the credit view listens. A new ratio gives the slider a new maximum, a quick-add
 * click gives it a new amount, and the slider's report then updates the displayed credit and
 * remaining balance. The balance view computes nothing and just shows the amounts it is given.
 * Both need build() before start(), because start() writes into text fields of the art.
 */
#include "exchange/ExchangeViews.h"

#include <cmath>

#include "exchange/Ratio.h"
#include "framework/events/ExpectEvent.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/tween/Tween.h"

namespace exchange {

namespace display = platform::display;
namespace tween = platform::tween;
using platform::art::child;

namespace {

std::shared_ptr<display::MovieClip> addArt(display::Sprite& view, const char* symbol) {
  auto clip = platform::art::ArtLibrary::shared().create(symbol);
  view.addChild(clip);
  return clip;
}

// The button of a symbol, placed where the art's mark of that name stands.
void makeButton(display::Sprite& view, ViewButton& b, const char* symbol, const char* type, const PanelRef& panel) {
  // The handler holds b by reference, so the ViewButton has to stay where it is; it is a member of
  // its view and owns the subscription that uses it. The type is kept as a bare pointer and must
  // be a constant that outlives the button.
  b.button = framework::ButtonEx::fromArt(symbol);
  b.button->setName(symbol);
  b.button->setMouseChildren(false);
  view.addChild(b.button);
  b.click = b.button->subscribe(display::MouseEvent::CLICK, [&b, type, panel](platform::core::Event&) {
    // The flag is read and cleared before sending, so a handler that reopens the view during the
    // send leaves the button armed.
    const bool send = b.enabled;
    b.enabled = false;  // each button answers once per opening of its view
    if (send) sendOnPanel(panel, InnerEvent(type));
  });
}

}  // namespace

// ---- credit view ----------------------------------------------------------------------------

std::shared_ptr<CreditExchange> CreditExchange::create(PanelRef panel, double maxCredit,
                                                       std::array<std::int32_t, 3> quickAmounts) {
  auto v = std::make_shared<CreditExchange>(std::move(panel), maxCredit, quickAmounts);
  v->build();
  return v;
}

void CreditExchange::build() {
  setName("CreditExchange");
  loadExchangeArt();
  auto bg = addArt(*this, "$OpenBg");
  bg_ = bg;
  help_ = CreditHelp::create();
  addChild(help_);
  addArt(*this, "$OpenTitle");
  labels_ = addArt(*this, "$OpenLabel");
  makeButton(*this, enter_, "$CreditExchangeEnterBtn", InnerEvent::CreditExchangeEnter, panel_);
  makeButton(*this, exit_, "$CreditExchangeExitBtn", InnerEvent::CreditExchangeExit, panel_);
  slider_ = Slider::create(panel_);
  quick_ = DefaultRatio::create(panel_, quickAmounts_);
  picker_ = BaseBtn::create(panel_);
  // Where the art wants the widgets: its marks of the same names.
  auto at = [&](const std::shared_ptr<display::DisplayObject>& widget, const char* mark) {
    // A widget without a mark in the background art keeps its default position.
    if (auto m = bg->getChildByName(mark)) widget->setPosition(m->x(), m->y());
  };
  at(help_, "m_help");
  at(enter_.button, "m_enter");
  at(exit_.button, "m_exit");
  at(quick_, "m_quickAdd");
  at(picker_, "m_ratio");
  // Depends on the quick-add row being placed first: the slider rests hidden at the row's position
  // and slides down from there. Adding it before the row puts it behind the row.
  slider_->setPosition(quick_->x(), quick_->y());
  slider_->setVisible(false);
  slider_->setAlpha(0);
  addChild(slider_);
  addChild(quick_);
  addChild(picker_);  // on top, so that its open list covers the rest
  if (auto panel = panel_.lock()) {
    subs_.push_back(panel->subscribe(InnerEvent::SliderValueChange, [this](platform::core::Event& e) {
      if (const auto* ie = framework::expectEvent<InnerEvent>(e, "credit exchange")) onValue(ie->exchangeValue);
    }));
    subs_.push_back(panel->subscribe(InnerEvent::BaseChange, [this](platform::core::Event&) { giveMaximum(); }));
    subs_.push_back(panel->subscribe(InnerEvent::DefaultRatioClick, [this](platform::core::Event& e) {
      if (const auto* ie = framework::expectEvent<InnerEvent>(e, "credit exchange")) onQuickAdd(ie->defaultRatio);
    }));
  }
}

std::shared_ptr<display::TextField> CreditExchange::field(const char* name) const {
  return child<display::TextField>(*labels_, name);
}

// Counts the background alone, so an opened slider or a fanned-out picker doesn't shift the
// centred panel.
double CreditExchange::width() const { return bg_ ? bg_->width() : 0; }
double CreditExchange::height() const { return bg_ ? bg_->height() : 0; }

// The order matters: giveMaximum reads the opening amounts and the picker's current ratio, so both
// must be in place first. It is called directly because the picker announces a ratio only after
// closing on it, in a later frame.
void CreditExchange::start(const std::string& userId, double balance, double credit, const std::string& ratioList,
                           const std::string& currentRatio) {
  balance_ = balance;
  credit_ = credit;
  field("f_userId")->setText(userId);
  field("f_balance")->setText(framework::amountText(balance));
  field("f_credit")->setText(framework::amountText(credit));
  picker_->setBase(ratioList, currentRatio);
  slider_->setExchangeValue(0);
  giveMaximum();
}

void CreditExchange::giveMaximum() {
  // Keeps the ratio that goes with this maximum. The picker may already show another one that it
  // hasn't announced, and the amount sent must go with the ratio it was limited by.
  ratio_ = picker_->nowBase();
  slider_->setMaximum(maximumCredit(ratioProportion(ratio_), balance_, credit_, maxCredit_));
}

// The proportion p is credit per unit of balance: with p = 10, an amount of 500 costs 50, so an
// opening balance of 200 shows 150. The sum starts from the opening balance on each report, so
// rounding doesn't add up as the slider moves.
void CreditExchange::onValue(std::int32_t value) {
  field("f_exchangeCredit")->setText(std::to_string(value));
  const double p = ratioProportion(ratio_);
  // A refused ratio exchanges nothing: the balance stays as it was opened.
  const double remaining = std::isfinite(p) && p > 0 ? roundToCents(balance_ - value / p) : balance_;
  field("f_balance")->setText(framework::amountText(remaining));
}

// The number in the button's name selects the amount: with 500, 5000 and 50000, "f_btn1" adds
// 5000, so 1000 becomes 6000. The sum is made in 64 bits and capped, as two 32-bit values could
// overflow. An unknown name does nothing.
void CreditExchange::onQuickAdd(const std::string& name) {
  for (std::size_t i = 0; i < quickAmounts_.size(); ++i) {
    if (name == "f_btn" + std::to_string(i)) {
      slider_->setExchangeValue(static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t{slider_->exchangeValue()} + quickAmounts_[i], INT32_MAX)));
      return;
    }
  }
  if (name != "f_moreBtn") return;
  if (slider_->visible()) {
    hideSlider();
  } else {
    // Opening the slider also asks for the upper limit as the amount, while closing it leaves the
    // amount alone. The limit must fit 32 bits for this conversion.
    slider_->setExchangeValue(static_cast<std::int32_t>(maxCredit_));
    showSlider();
  }
}

void CreditExchange::showSlider() {
  // Made visible before the tween starts, or the beginning of the slide might not be seen. The
  // target is computed from the row and not from the slider's own position, so repeated calls
  // don't push it further down.
  slider_->setVisible(true);
  tween::TweenOptions o;
  o.ease = tween::Ease::CircOut;
  tween::to(slider_, 0.25,
            {{tween::Property::Y, quick_->y() + SLIDER_DROP}, {tween::Property::Alpha, 1}, {tween::Property::Visible, 1}}, o);
}

// The targets are fixed by the row, so hiding an already hidden slider changes nothing; the panel
// relies on this by calling it on each close and whenever the balance view opens.
void CreditExchange::hideSlider() {
  tween::TweenOptions o;
  o.ease = tween::Ease::CircOut;
  tween::to(slider_, 0.25, {{tween::Property::Y, quick_->y()}, {tween::Property::Alpha, 0}, {tween::Property::Visible, 0}}, o);
}

// ---- balance view ---------------------------------------------------------------------------

std::shared_ptr<BalanceExchange> BalanceExchange::create(PanelRef panel) {
  auto v = std::make_shared<BalanceExchange>(std::move(panel));
  v->build();
  return v;
}

// Unlike the credit view this one subscribes to nothing on the panel, which it needs just as the
// target of its two buttons.
void BalanceExchange::build() {
  setName("BalanceExchange");
  loadExchangeArt();
  auto bg = addArt(*this, "$WashBg");
  bg_ = bg;
  help_ = CreditHelp::create();
  addChild(help_);
  addArt(*this, "$WashTitle");
  labels_ = addArt(*this, "$WashLabel");
  makeButton(*this, enter_, "$BalanceExchangeEnterBtn", InnerEvent::BalanceExchangeEnter, panel_);
  makeButton(*this, exit_, "$BalanceExchangeExitBtn", InnerEvent::BalanceExchangeExit, panel_);
  auto at = [&](const std::shared_ptr<display::DisplayObject>& widget, const char* mark) {
    if (auto m = bg->getChildByName(mark)) widget->setPosition(m->x(), m->y());
  };
  at(help_, "m_help");
  at(enter_.button, "m_enter");
  at(exit_.button, "m_exit");
}

std::shared_ptr<display::TextField> BalanceExchange::field(const char* name) const {
  return child<display::TextField>(*labels_, name);
}

double BalanceExchange::width() const { return bg_ ? bg_->width() : 0; }
double BalanceExchange::height() const { return bg_ ? bg_->height() : 0; }

// The names must match the instance names in the label art letter for letter, "f_creidt" included.
// The amounts arrive already cut to two decimals by the panel.
void BalanceExchange::start(double credit, double exchangedBalance, double balance) {
  field("f_creidt")->setText(framework::amountText(credit));
  field("f_exchangeBalance")->setText(framework::amountText(exchangedBalance));
  field("f_balance")->setText(framework::amountText(balance));
}

}  // namespace exchange
