#pragma once
// The squeeze countdown clock. CountDownPanel drives a clock clip (`countDownUI`) with the frame
// labels "BetTime" (counting), "DealTime", "StopTime" (stopped) and "CountDownTime" (the last
// seconds), and a child "countDownMc" holding the digit clips "countDown1" (tens) and
// "countDown2" (units), whose frame d + 1 shows the digit d. The base builds no clock: its hook
// initCountDown is where a subclass makes one. VIPMiCountDownApp is the squeeze panel's clock.
//
// Ownership: shared-held like every display object; create() builds.

#include <memory>
#include <string_view>

#include "platform/display/MovieClip.h"

namespace cards {

class CountDownPanel : public platform::display::Sprite {
 public:
  static constexpr const char* BET_TIME = "BetTime";
  static constexpr const char* DEAL_TIME = "DealTime";
  static constexpr const char* STOP_TIME = "StopTime";
  static constexpr const char* COUNT_DOWN_TIME = "CountDownTime";

  CountDownPanel() = default;
  ~CountDownPanel() override = default;
  // Runs initCountDown.
  void build();

  // The two digits of a seconds text: one character gets a leading "0"; characters after the
  // second are not shown.
  void setCountDown(std::string_view seconds);
  void showCountDownBet();
  void showCountDownDeal();
  void showCountDownTime();
  // "StopTime" and "00".
  void resetCountDown();

  const std::shared_ptr<platform::display::MovieClip>& countDownUI() const { return countDownUI_; }
  // The two digits shown, as text ("" without a clock).
  std::string shownDigits() const;

 protected:
  virtual void initCountDown() {}
  void setClock(std::shared_ptr<platform::display::MovieClip> clock);

 private:
  void showLabel(const char* label);
  std::shared_ptr<platform::display::MovieClip> countDownUI_;
  std::shared_ptr<platform::display::MovieClip> tens_, units_;
};

class VIPMiCountDownApp : public CountDownPanel {
 public:
  static constexpr double CLOCK_SCALE = 1.5;
  static std::shared_ptr<VIPMiCountDownApp> create();

  // "betting" counts: the digits show the seconds (the warning look for 1 to 6); "dealing"
  // shows the deal look; every other call stops the clock at "00".
  void setCountdown(std::string_view seconds, std::string_view status);

 protected:
  // The clock from "MiTimeMC" at 1.5 times its size.
  void initCountDown() override;
};

}  // namespace cards
