/*
 * Shows the credit and balance exchange views and reports their buttons on the facade's bus. An
 * open or close call fills in the texts and writes a status code, but leaves the fading and the
 * host's mask to step(), which runs on the frame tick. step() moves the code on by one, so each
 * request is carried out once, and it passes through the closed state before it shows a view. The
 * frame step starts only when the panel is on a stage; a request made earlier waits in the status
 * until then.
 */
#include "framework/kel/panels/ExchangePanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "framework/kel/panels/Panels.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace framework {

namespace display = platform::display;
using platform::art::child;
using platform::core::Value;

namespace {

// Empty pieces are kept and an empty text gives one empty piece, so the result has at least one
// element. openCreditExchange relies on this when it takes the first ratio.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(sep, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The leading whole number of a ratio part ("100" of "100", NaN when there is none).
double wholeNumber(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::size_t j = i;
  if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
  std::size_t digits = j;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  // A sign without digits counts as no number. The NaN passes through the ratio arithmetic and
  // ends as a maximum of 0.
  if (digits == j) return std::nan("");
  return platform::core::textToNumber(s.substr(i, digits - i));
}

void setText(const std::shared_ptr<display::MovieClip>& view, const char* name, const std::string& text) {
  child<display::TextField>(*view, name)->setText(text);
}

}  // namespace

// The host is held weakly, so the panel does not keep it alive; later uses lock the pointer and
// skip the host when it is gone.
ExchangePanel::ExchangePanel(Panels& host) : host_(std::static_pointer_cast<Panels>(host.self())) {}

ExchangePanel::~ExchangePanel() = default;

std::shared_ptr<ExchangePanel> ExchangePanel::create(Panels& host) {
  auto p = std::make_shared<ExchangePanel>(host);
  p->build();
  return p;
}

void ExchangePanel::build() {
  setName("ExchangePanel");
  loadPanelsArt();
  auto& lib = platform::art::ArtLibrary::shared();
  creditView_ = lib.create("$CreditExchangeView");
  balanceView_ = lib.create("$BalanceExchangeView");
  for (const auto& v : {creditView_, balanceView_}) {
    v->setVisible(false);
    v->setAlpha(0);
    addChild(v);
  }
  auto button = [](const std::shared_ptr<display::MovieClip>& view, const char* name) {
    auto b = child<display::Sprite>(*view, name);
    b->setButtonMode(true);
    return b;
  };
  // Each button has its own flag, passed by reference, so using one does not disarm the other.
  buttonSubs_[0] = button(creditView_, "f_enter")->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) {
    onButton(creditEnterOn_, KelStatusEvent::CREDIT_EXCHANGE_ENTER, true);
  });
  buttonSubs_[1] = button(creditView_, "f_exit")->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) {
    onButton(creditExitOn_, KelStatusEvent::CREDIT_EXCHANGE_EXIT, true);
  });
  buttonSubs_[2] = button(balanceView_, "f_enter")->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) {
    onButton(balanceEnterOn_, KelStatusEvent::BALANCE_EXCHANGE_ENTER, false);
  });
  buttonSubs_[3] = button(balanceView_, "f_exit")->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) {
    onButton(balanceExitOn_, KelStatusEvent::BALANCE_EXCHANGE_EXIT, false);
  });
  // stage() is needed for the resize listener, so this part waits until the panel has been added
  // to a stage.
  onStage_ = whenOnStage(*this, [this] {
    scaleSub_ = Kel::bus().subscribe(SET_PANELS_SCALE, [this](platform::core::Event&) { centre(); });
    resizeSub_ = stage()->subscribe(display::Event::RESIZE, [this](platform::core::Event&) { centre(); });
    centre();
    step_ = AppRun::callback([this] { step(); });
    AppRun::addFunction(step_);
  });
}

// The views are missing until build() has run, and the size is 0 until then.
double ExchangePanel::width() const {
  return std::max(creditView_ ? creditView_->width() : 0.0, balanceView_ ? balanceView_->width() : 0.0);
}
double ExchangePanel::height() const {
  return std::max(creditView_ ? creditView_->height() : 0.0, balanceView_ ? balanceView_->height() : 0.0);
}
void ExchangePanel::centre() { centrePanel(*this, width(), height()); }

double ExchangePanel::cutToTwoDecimals(double v) {
  // The cut is made on the decimal text because binary arithmetic can lose a cent: 0.29 * 100 is
  // slightly below 29 and would truncate to 28.
  const std::string text = platform::core::numberToText(v);
  // The exponent forms are the very large amounts, which have no fraction, and the tiny ones,
  // which cut to nothing.
  if (text.find_first_of("eE") != std::string::npos) return std::fabs(v) < 1 ? 0.0 : v;
  const auto dot = text.find('.');
  if (dot == std::string::npos) return v;
  // Takes at most two digits, so "12.5678" gives "56" and "12.5" gives "5". The sign stays in the
  // part before the dot, which makes the cut go toward zero.
  std::string fraction = text.substr(dot + 1, 2);
  if (fraction.empty()) fraction = "0";
  return platform::core::textToNumber(text.substr(0, dot) + "." + fraction);
}

// Arms both buttons again and prepares the texts and limits; the view itself appears on a later
// step(). The amounts are cut before the maximum is worked out, so it rests on the figures shown.
void ExchangePanel::openCreditExchange(const std::string& userId, double balance, double credit,
                                       const std::string& ratioList, const std::string& currentRatio) {
  creditEnterOn_ = creditExitOn_ = true;
  balance = cutToTwoDecimals(balance);
  credit = cutToTwoDecimals(credit);
  setText(creditView_, "f_userId", userId);
  setText(creditView_, "f_balance", amountText(balance));
  setText(creditView_, "f_credit", amountText(credit));
  const std::vector<std::string> ratios = split(ratioList, ',');
  // The current ratio must equal a list entry exactly, spaces included; otherwise the first entry
  // is chosen.
  ratio_ = std::find(ratios.begin(), ratios.end(), currentRatio) != ratios.end() ? currentRatio : ratios.front();
  setText(creditView_, "f_ratio", ratio_);
  amount_ = 0;
  setText(creditView_, "f_exchangeCredit", "0");
  // Credit units for one unit of balance, and the most the exchange may lead to.
  const std::vector<std::string> parts = split(ratio_, ':');
  const double p = parts.size() >= 2 ? wholeNumber(parts[1]) / wholeNumber(parts[0]) : std::nan("");
  // With ratio "1:100" and credit 1000, a balance of 50 gives 5000. A balance of 6000 would lead
  // to 601000, above the limit of 500000, so the most becomes 499000.
  const double most = p * balance + credit >= MAX_CREDIT ? MAX_CREDIT - credit : p * balance;
  // Fractions are dropped, and a credit already above the limit gives 0 instead of a negative
  // maximum. The upper bound is applied before the cast to keep large values within 32 bits.
  max_ = std::max(0, std::isfinite(most) ? static_cast<std::int32_t>(std::trunc(std::min(most, MAX_CREDIT))) : 0);
  centre();
  status_ = 10;
}

void ExchangePanel::openBalanceExchange(double credit, double exchangedBalance, double balance) {
  balanceEnterOn_ = balanceExitOn_ = true;
  setText(balanceView_, "f_creidt", amountText(cutToTwoDecimals(credit)));
  setText(balanceView_, "f_exchangeBalance", amountText(cutToTwoDecimals(exchangedBalance)));
  setText(balanceView_, "f_balance", amountText(cutToTwoDecimals(balance)));
  centre();
  status_ = 20;
}

void ExchangePanel::closeExchange() {
  centre();
  status_ = 0;
}

void ExchangePanel::step() {
  // Only 0, 10 and 20 are requests. The values after them, 1, 11 and 21, mean the request is done,
  // and later frames return here.
  if (status_ != 0 && status_ != 10 && status_ != 20) return;
  const std::int32_t entered = status_;
  // Moved on before the calls below, so a new request written during them is not changed by this
  // step.
  status_ += 1;
  enterClosed();
  if (entered == 10) showView(creditView_);
  if (entered == 20) showView(balanceView_);
}

// Also runs before a view opens, so a switch from the credit view to the balance view fades the
// first one out.
void ExchangePanel::enterClosed() {
  if (auto host = host_.lock()) host->setBackground(BACKGROUND_KEY, false);
  for (const auto& v : {creditView_, balanceView_}) fadePanel(v, 0.25, 0);
}

// Must follow enterClosed(), which has just switched the mask off under the same key.
void ExchangePanel::showView(const std::shared_ptr<display::MovieClip>& view) {
  if (auto host = host_.lock()) {
    host->setBackground(BACKGROUND_KEY, true);
    host->setPanelTop(self());
  }
  fadePanel(view, 0.25, 1);
}

void ExchangePanel::onButton(bool& enabled, const char* notice, bool withAmount) {
  const bool send = enabled;
  // Cleared before the notice goes out, so a listener that reopens the panel during the dispatch
  // keeps its freshly armed buttons. A second click in the same opening sends nothing.
  enabled = false;
  if (!send) return;
  Value payload = withAmount ? Value::object({{"exchangeCredit", Value(amount_)}, {"exchangeRatio", Value(ratio_)}})
                             : Value::object();
  KelStatusEvent e(notice, payload);
  Kel::dispatchEvent(e);
}

}  // namespace framework
