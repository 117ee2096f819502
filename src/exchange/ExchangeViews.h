#pragma once
// The two views of the exchange panel. The credit view asks how much credit to take from the
// balance at one of the offered ratios (ratio picker, quick-add row, amount slider, help icon);
// the balance view shows three amounts of its caller for confirmation. Each has an enter and an
// exit button that answer once per opening with their InnerEvent on the panel.
//
// Ownership: the panel owns both views; each view owns its widgets and holds the panel weakly.
// Loop thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "exchange/BaseBtn.h"
#include "exchange/CreditHelp.h"
#include "exchange/DefaultRatio.h"
#include "exchange/Slider.h"
#include "exchange/Widget.h"
#include "framework/utils/ButtonEx.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace exchange {

// An enter or exit button with its once-per-opening flag.
struct ViewButton {
  std::shared_ptr<framework::ButtonEx> button;
  bool enabled = false;
  platform::core::Subscription click;
};

class CreditExchange : public platform::display::Sprite {
 public:
  static constexpr double SLIDER_DROP = 40;

  CreditExchange(PanelRef panel, double maxCredit, std::array<std::int32_t, 3> quickAmounts)
      : panel_(std::move(panel)), maxCredit_(maxCredit), quickAmounts_(quickAmounts) {}
  static std::shared_ptr<CreditExchange> create(PanelRef panel, double maxCredit, std::array<std::int32_t, 3> quickAmounts);
  void build();

  void start(const std::string& userId, double balance, double credit, const std::string& ratioList,
             const std::string& currentRatio);
  std::int32_t credit() const { return slider_->exchangeValue(); }
  // The ratio that the maximum and the amount were last worked out for: a ratio picked in the
  // picker counts from its announcement on the next frame, when the amount returns to 0.
  std::string ratio() const { return ratio_; }
  void showSlider();
  void hideSlider();
  bool sliderShown() const { return slider_->visible(); }

  ViewButton& enterButton() { return enter_; }
  ViewButton& exitButton() { return exit_; }
  const std::shared_ptr<BaseBtn>& picker() const { return picker_; }
  const std::shared_ptr<Slider>& slider() const { return slider_; }
  const std::shared_ptr<DefaultRatio>& quickAdd() const { return quick_; }
  const std::shared_ptr<CreditHelp>& help() const { return help_; }
  std::shared_ptr<platform::display::TextField> field(const char* name) const;
  double openingBalance() const { return balance_; }

  double width() const override;
  double height() const override;

 private:
  void giveMaximum();
  void onValue(std::int32_t value);
  void onQuickAdd(const std::string& name);

  PanelRef panel_;
  double maxCredit_;
  std::array<std::int32_t, 3> quickAmounts_;
  double balance_ = 0, credit_ = 0;
  std::string ratio_;
  std::shared_ptr<platform::display::DisplayObject> bg_;
  std::shared_ptr<platform::display::MovieClip> labels_;
  std::shared_ptr<BaseBtn> picker_;
  std::shared_ptr<Slider> slider_;
  std::shared_ptr<DefaultRatio> quick_;
  std::shared_ptr<CreditHelp> help_;
  ViewButton enter_, exit_;
  std::vector<platform::core::Subscription> subs_;
};

class BalanceExchange : public platform::display::Sprite {
 public:
  explicit BalanceExchange(PanelRef panel) : panel_(std::move(panel)) {}
  static std::shared_ptr<BalanceExchange> create(PanelRef panel);
  void build();

  void start(double credit, double exchangedBalance, double balance);
  ViewButton& enterButton() { return enter_; }
  ViewButton& exitButton() { return exit_; }
  const std::shared_ptr<CreditHelp>& help() const { return help_; }
  std::shared_ptr<platform::display::TextField> field(const char* name) const;

  double width() const override;
  double height() const override;

 private:
  PanelRef panel_;
  std::shared_ptr<platform::display::DisplayObject> bg_;
  std::shared_ptr<platform::display::MovieClip> labels_;
  std::shared_ptr<CreditHelp> help_;
  ViewButton enter_, exit_;
};

}  // namespace exchange
