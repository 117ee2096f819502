#pragma once
// The platform layer's dialog for moving money between the player's balance and a game's credit,
// with a credit view and a balance view. The player's answer leaves as KelStatusEvent notices on
// the facade's bus (CREDIT_EXCHANGE_ENTER / _EXIT with the amount and the ratio as listed,
// BALANCE_EXCHANGE_ENTER / _EXIT with nothing); the panel exchanges nothing itself and stays open
// until its caller closes it or opens the other view. A view that is closing, or that the other
// view has replaced, sends no notices, though its buttons take clicks until it has faded out.
//
// Requests write a status (0 closed, 10 credit view, 20 balance view) that the next frame acts
// on, so of several requests within one frame the last decides. A view opens with the host's
// dimming mask under the key "ExchangePanel". Opening amounts are cut (not rounded) to two
// decimals. A ratio with a zero or non-numeric part exchanges nothing (maximum 0).
//
// Two-phase: the constructor keeps the host weakly; the views are built when the panel first
// reaches the stage, where it also centres itself and registers its frame step. Requests made
// before that are kept and applied then. Ownership: views, listeners and the step go with the
// panel. Loop thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exchange/ExchangeViews.h"
#include "framework/kel/panels/PanelFaces.h"
#include "framework/utils/AppRun.h"
#include "platform/core/EventDispatcher.h"

namespace framework {
class Panels;
}

namespace exchange {

class ExchangePanel : public platform::display::Sprite, public framework::ExchangePanelFace {
 public:
  static constexpr const char* BACKGROUND_KEY = "ExchangePanel";
  static constexpr double FADE_SECONDS = 0.25;

  explicit ExchangePanel(framework::Panels& host);
  ~ExchangePanel() override;
  static std::shared_ptr<ExchangePanel> create(framework::Panels& host);
  void build();

  std::shared_ptr<platform::display::DisplayObject> panelObject() override { return self(); }
  void openCreditExchange(const std::string& userId, double balance, double credit, const std::string& ratioList,
                          const std::string& currentRatio) override;
  void openBalanceExchange(double credit, double exchangedBalance, double balance) override;
  void closeExchange() override;

  double width() const override;
  double height() const override;
  void setWidth(double) override {}
  void setHeight(double) override {}
  void centre();

  double MaxCredit = 500000;
  std::array<std::int32_t, 3> DefaultRatioValue{};

  std::int32_t status() const { return status_; }
  const std::shared_ptr<CreditExchange>& creditView() const { return credit_; }
  const std::shared_ptr<BalanceExchange>& balanceView() const { return balance_; }

 private:
  void setUp();
  void step();
  void enterClosed();
  void showView(const std::shared_ptr<platform::display::DisplayObject>& view);
  void notice(const char* type, bool withAmount);

  std::weak_ptr<framework::Panels> host_;
  std::int32_t status_ = 0;
  std::shared_ptr<CreditExchange> credit_;
  std::shared_ptr<BalanceExchange> balance_;
  std::function<void()> pending_;  // a request made before the views exist
  framework::AppRun::Callback step_;
  std::vector<platform::core::Subscription> subs_;
  platform::core::Subscription onStage_;
};

// Makes the panel host build this panel and the manual overlay; a host built before has neither
// (program-wide; call before the host is built).
void install();

}  // namespace exchange
