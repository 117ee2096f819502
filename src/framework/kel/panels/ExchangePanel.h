#pragma once
// The plain credit and balance exchange panel that the host builds until the exchange layer
// installs its own. Two views: the credit view shows the user id, the balance and the credit
// (each cut, not rounded, to two decimals), the chosen ratio and the amount (0: the plain panel
// has no amount controls); the balance view shows its three amounts cut the same way. Each
// view's enter and exit buttons send their notice on the facade's bus once per opening.
//
// Requests write a status that the next frame acts on (0 closed, 10 credit view, 20 balance
// view), so of several requests within one frame the last decides; a view opens with the host's
// dimming mask under the key "ExchangePanel" and the mask goes when the panel closes.
//
// Two-phase: the constructor keeps the host; build() makes the views hidden at opacity 0. The
// panel centres itself once on the stage, re-centres on stage resizes and "setPanelsScale", and
// runs its status on the frame tick. Ownership: its listeners and frame step go with it. Loop
// thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kel/panels/PanelFaces.h"
#include "framework/utils/AppRun.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"

namespace framework {

class Panels;

class ExchangePanel : public platform::display::Sprite, public ExchangePanelFace {
 public:
  static constexpr const char* BACKGROUND_KEY = "ExchangePanel";
  static constexpr double MAX_CREDIT = 500000;

  explicit ExchangePanel(Panels& host);
  ~ExchangePanel() override;

  static std::shared_ptr<ExchangePanel> create(Panels& host);
  void build();

  std::shared_ptr<platform::display::DisplayObject> panelObject() override { return self(); }
  void openCreditExchange(const std::string& userId, double balance, double credit, const std::string& ratioList,
                          const std::string& currentRatio) override;
  void openBalanceExchange(double credit, double exchangedBalance, double balance) override;
  void closeExchange() override;

  // The larger of the two views' sizes; setting a size has no effect.
  double width() const override;
  double height() const override;
  void setWidth(double) override {}
  void setHeight(double) override {}
  void centre();

  // An amount cut toward zero to at most two decimals (12.5678 -> 12.56, -12.349 -> -12.34).
  static double cutToTwoDecimals(double v);

  std::int32_t status() const { return status_; }
  const std::string& ratio() const { return ratio_; }
  std::int32_t credit() const { return amount_; }
  std::int32_t maxExchangeValue() const { return max_; }
  const std::shared_ptr<platform::display::MovieClip>& creditView() const { return creditView_; }
  const std::shared_ptr<platform::display::MovieClip>& balanceView() const { return balanceView_; }

 private:
  void step();
  void enterClosed();
  void showView(const std::shared_ptr<platform::display::MovieClip>& view);
  void onButton(bool& enabled, const char* notice, bool withAmount);

  std::weak_ptr<Panels> host_;
  std::int32_t status_ = 0;
  std::string ratio_;
  std::int32_t amount_ = 0;
  std::int32_t max_ = 0;
  bool creditEnterOn_ = false, creditExitOn_ = false, balanceEnterOn_ = false, balanceExitOn_ = false;

  std::shared_ptr<platform::display::MovieClip> creditView_;
  std::shared_ptr<platform::display::MovieClip> balanceView_;
  AppRun::Callback step_;
  platform::core::Subscription onStage_, scaleSub_, resizeSub_;
  platform::core::Subscription buttonSubs_[4];
};

}  // namespace framework
