/*
 * Hosts the credit and balance views and decides by a single status which of them is shown.
 * Requests fill a view and write the status; the frame step then fades both views out and the
 * requested one back in. In the other direction, the views' buttons dispatch InnerEvents on the
 * panel, which passes them to the facade's bus as KelStatusEvents if that view is still the open
 * one. The views don't exist until the panel reaches the stage, so a request made earlier waits in
 * a single slot that a later one overwrites.
 */
#include "exchange/ExchangePanel.h"

#include <algorithm>

#include "exchange/HelpMov.h"
#include "exchange/Ratio.h"
#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "framework/kel/panels/Panels.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"

namespace exchange {

namespace display = platform::display;
using framework::Kel;
using framework::KelStatusEvent;
using platform::core::Value;

ExchangePanel::ExchangePanel(framework::Panels& host) : host_(std::static_pointer_cast<framework::Panels>(host.self())) {}

ExchangePanel::~ExchangePanel() {
  // The step is registered in setUp, so a panel that never reached the stage has none to remove.
  if (step_) framework::AppRun::removeFunction(step_);
}

std::shared_ptr<ExchangePanel> ExchangePanel::create(framework::Panels& host) {
  auto p = std::make_shared<ExchangePanel>(host);
  p->build();
  return p;
}

void ExchangePanel::build() {
  setName("ExchangePanel");
  onStage_ = framework::whenOnStage(*this, [this] { setUp(); });
}

void ExchangePanel::setUp() {
  subs_.push_back(Kel::bus().subscribe(framework::SET_PANELS_SCALE, [this](platform::core::Event&) { centre(); }));
  subs_.push_back(stage()->subscribe(display::Event::RESIZE, [this](platform::core::Event&) { centre(); }));
  // Has to be set before the credit view is created, since the view takes its own copy of the
  // amounts and of MaxCredit; changing either member later doesn't reach it.
  DefaultRatioValue = {500, 5000, 50000};
  subs_.push_back(subscribe(InnerEvent::CreditExchangeEnter, [this](platform::core::Event&) {
    notice(KelStatusEvent::CREDIT_EXCHANGE_ENTER, true);
  }));
  subs_.push_back(subscribe(InnerEvent::CreditExchangeExit, [this](platform::core::Event&) {
    notice(KelStatusEvent::CREDIT_EXCHANGE_EXIT, true);
  }));
  subs_.push_back(subscribe(InnerEvent::BalanceExchangeEnter, [this](platform::core::Event&) {
    notice(KelStatusEvent::BALANCE_EXCHANGE_ENTER, false);
  }));
  subs_.push_back(subscribe(InnerEvent::BalanceExchangeExit, [this](platform::core::Event&) {
    notice(KelStatusEvent::BALANCE_EXCHANGE_EXIT, false);
  }));
  const PanelRef me = weak_from_this();
  credit_ = CreditExchange::create(me, MaxCredit, DefaultRatioValue);
  balance_ = BalanceExchange::create(me);
  for (const std::shared_ptr<display::Sprite>& v : {std::static_pointer_cast<display::Sprite>(credit_),
                                                    std::static_pointer_cast<display::Sprite>(balance_)}) {
    // Starting hidden and at alpha 0 lets the first opening fade in like the later ones.
    v->setVisible(false);
    v->setAlpha(0);
    addChild(v);
  }
  centre();
  step_ = framework::AppRun::callback([this] { step(); });
  framework::AppRun::addFunction(step_);
  // The slot is emptied before the call. The views exist by now, so the request runs through and
  // sets its status before the first step sees the initial 0.
  if (pending_) std::exchange(pending_, nullptr)();
}

// Takes the larger of the two views, shown or not, so the panel keeps the same centre when it
// switches between them. It is 0 until the views are built.
double ExchangePanel::width() const {
  return std::max(credit_ ? credit_->width() : 0.0, balance_ ? balance_->width() : 0.0);
}
double ExchangePanel::height() const {
  return std::max(credit_ ? credit_->height() : 0.0, balance_ ? balance_->height() : 0.0);
}
void ExchangePanel::centre() { framework::centrePanel(*this, width(), height()); }

void ExchangePanel::openCreditExchange(const std::string& userId, double balance, double credit,
                                       const std::string& ratioList, const std::string& currentRatio) {
  if (!credit_) {
    // Copies the arguments, as the caller's strings may be gone by the time the panel reaches the
    // stage.
    pending_ = [=, this] { openCreditExchange(userId, balance, credit, ratioList, currentRatio); };
    return;
  }
  // Rearms both buttons, which disarm themselves on a click. Without this a reopened view would
  // ignore the button used last time.
  credit_->enterButton().enabled = credit_->exitButton().enabled = true;
  // Cutting means that a balance of 10.999 opens as 10.99, so the view doesn't offer more than the
  // player has.
  credit_->start(userId, cutToTwoDecimals(balance), cutToTwoDecimals(credit), ratioList, currentRatio);
  centre();
  status_ = 10;
}

void ExchangePanel::openBalanceExchange(double credit, double exchangedBalance, double balance) {
  if (!balance_) {
    pending_ = [=, this] { openBalanceExchange(credit, exchangedBalance, balance); };
    return;
  }
  balance_->enterButton().enabled = balance_->exitButton().enabled = true;
  balance_->start(cutToTwoDecimals(credit), cutToTwoDecimals(exchangedBalance), cutToTwoDecimals(balance));
  // The views are created together in setUp, so the credit view exists whenever the balance view
  // does.
  credit_->hideSlider();
  centre();
  status_ = 20;
}

void ExchangePanel::closeExchange() {
  if (!credit_) {
    // Before the views exist, closing just drops the waiting request; the status is still 0.
    pending_ = nullptr;
    return;
  }
  credit_->hideSlider();
  centre();
  status_ = 0;
}

// Statuses 0, 10 and 20 are requests, and adding 1 marks them as settled. For example, 10 becomes
// 11, both views start to fade out, and the credit view is then faded in; the next frame finds 11
// and returns at once. Asking for the view that is already open writes 10 again and repeats this.
void ExchangePanel::step() {
  if (status_ != 0 && status_ != 10 && status_ != 20) return;
  const std::int32_t entered = status_;
  status_ += 1;
  enterClosed();
  if (entered == 10) showView(credit_);
  if (entered == 20) showView(balance_);
}

// Common first half of each change of state: a close ends here, while an opening goes on to
// showView, which puts the mask back for its own view.
void ExchangePanel::enterClosed() {
  if (auto host = host_.lock()) host->setBackground(BACKGROUND_KEY, false);
  framework::fadePanel(credit_, FADE_SECONDS, 0);
  framework::fadePanel(balance_, FADE_SECONDS, 0);
}

void ExchangePanel::showView(const std::shared_ptr<display::DisplayObject>& view) {
  if (auto host = host_.lock()) {
    host->setBackground(BACKGROUND_KEY, true);
    host->setPanelTop(self());
  }
  // Replaces the fade-out just started, completion included, so the view ends up shown.
  framework::fadePanel(view, FADE_SECONDS, 1);
}

void ExchangePanel::notice(const char* type, bool withAmount) {
  // A view answers only while it is the one open: during the fade after a close, or after the
  // other view was asked for, its buttons still take clicks that the caller no longer awaits.
  const std::int32_t open = withAmount ? 10 : 20;
  // Both the requested and the settled status count as open. With status 21, a credit click
  // compares against 10 and 11 and is dropped.
  if (status_ != open && status_ != open + 1) {
    platform::core::log::debug(std::string("exchange: ") + type + " from a view no longer open is not sent");
    return;
  }
  // Amount and ratio are read at the moment of the click; the balance view's notice carries an
  // empty object.
  Value payload = withAmount
                      ? Value::object({{"exchangeCredit", Value(credit_->credit())}, {"exchangeRatio", Value(credit_->ratio())}})
                      : Value::object();
  KelStatusEvent e(type, payload);
  Kel::dispatchEvent(e);
}

void install() {
  framework::Panels::setExchangePanelFactory([](framework::Panels& host) {
    return std::static_pointer_cast<framework::ExchangePanelFace>(ExchangePanel::create(host));
  });
  framework::Panels::setHelpMovFactory([](framework::Panels& host) {
    return std::static_pointer_cast<display::DisplayObject>(HelpMov::create(host));
  });
}

}  // namespace exchange
