#pragma once
// The squeeze panel that the table builds: one large card at a time (both lie at one place,
// turned a quarter against the clock, so the squeezer takes a card at its right side, its lower
// side or the lower right corner), tips "1", "2" and "3" that tell which card is on, the squeeze
// countdown, a message line and a dealt-card row of its own whose taps are reported as the
// panel's ON_OPEN_POKER.

#include <memory>
#include <string_view>

#include "cards/BacComputerPokerPanel.h"
#include "cards/CountDownPanel.h"
#include "cards/MiPokerPanel.h"

namespace cards {

class MiPokerPanelVer2 : public MiPokerPanel {
 public:
  static constexpr double CARD_SCALE = 2.2;
  static constexpr double CARD_ROTATION = 270;
  static constexpr double CARD_X = 260, CARD_Y = 420;

  static std::shared_ptr<MiPokerPanelVer2> create();

  // Shown as given (blanks kept) and fitted to one line.
  void setMiMessageTxt(std::string_view text);
  void showCountDownStatus(bool shown);
  void setCountdown(std::string_view seconds, std::string_view status);
  void resetCountDown();
  // The dealt-card row.
  void setPoker2(std::string_view poker, bool show = false, std::string_view pokerShow = "", std::string_view who = "");
  void resetComputerPoint();
  void resetComputerPoker();
  void initPokerAddListen();
  void closePokerAddListen();

  const std::shared_ptr<BacComputerVIP>& computerPoker() const { return computerPoker_; }
  const std::shared_ptr<VIPMiCountDownApp>& countDown() const { return countDown_; }
  const std::shared_ptr<platform::display::MovieClip>& nowMiPoker1() const { return nowMiPoker1_; }
  const std::shared_ptr<platform::display::MovieClip>& nowMiPoker2() const { return nowMiPoker2_; }
  const std::shared_ptr<platform::display::MovieClip>& nowMiPoker3() const { return nowMiPoker3_; }
  const std::shared_ptr<platform::display::TextField>& messageTxt() const { return messageTxt_; }

 protected:
  void buildParts() override;
  void afterBuild() override;
  void showSide(const std::vector<std::string>& flags) override;

 private:
  std::shared_ptr<platform::display::MovieClip> makeTip(const char* number, int frame, double x, double y);
  // The tips spaced for the side's two or three cards.
  void placeTips(int cardsOfSide);

  std::shared_ptr<BacComputerVIP> computerPoker_;
  std::shared_ptr<VIPMiCountDownApp> countDown_;
  std::shared_ptr<platform::display::MovieClip> nowMiPoker1_, nowMiPoker2_, nowMiPoker3_;
  std::shared_ptr<platform::display::TextField> messageTxt_;
  double messageSize_ = 18;
  platform::core::Subscription rowOpen_;
};

}  // namespace cards
