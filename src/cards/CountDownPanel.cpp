/*
 * Drives a clock clip whose look and digits are set separately: a frame label picks the look, and
 * two digit clips show the seconds. build() runs the subclass hook that makes the clip and hands
 * it to setClock, which looks up the digit clips once. Until then the display calls do nothing and
 * the digits read back as empty text.
 */
#include "cards/CountDownPanel.h"

#include <string>

#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"

namespace cards {

using platform::display::MovieClip;

void CountDownPanel::build() { initCountDown(); }

void CountDownPanel::setClock(std::shared_ptr<MovieClip> clock) {
  countDownUI_ = std::move(clock);
  addChild(countDownUI_);
  auto digits = platform::art::child<MovieClip>(*countDownUI_, "countDownMc");
  tens_ = platform::art::child<MovieClip>(*digits, "countDown1");
  units_ = platform::art::child<MovieClip>(*digits, "countDown2");
}

void CountDownPanel::setCountDown(std::string_view seconds) {
  if (!countDownUI_) return;
  std::string text(seconds);
  while (text.size() < 2) text.insert(text.begin(), '0');
  // Frame 1 holds the digit 0, so "7", padded to "07", puts the clips on frames 1 and 8. A
  // character that is no digit leaves its clip on the frame it had.
  auto show = [](MovieClip& clip, char c) {
    if (c >= '0' && c <= '9') clip.gotoAndStop(c - '0' + 1);
  };
  show(*tens_, text[0]);
  show(*units_, text[1]);
}

std::string CountDownPanel::shownDigits() const {
  if (!countDownUI_) return "";
  return std::string(1, static_cast<char>('0' + tens_->currentFrame() - 1)) +
         static_cast<char>('0' + units_->currentFrame() - 1);
}

void CountDownPanel::showLabel(const char* label) {
  if (countDownUI_) countDownUI_->gotoAndStop(label);
}

void CountDownPanel::showCountDownBet() { showLabel(BET_TIME); }
void CountDownPanel::showCountDownDeal() { showLabel(DEAL_TIME); }
void CountDownPanel::showCountDownTime() { showLabel(COUNT_DOWN_TIME); }

void CountDownPanel::resetCountDown() {
  showLabel(STOP_TIME);
  setCountDown("0");
}

std::shared_ptr<VIPMiCountDownApp> VIPMiCountDownApp::create() {
  auto panel = std::make_shared<VIPMiCountDownApp>();
  panel->build();
  return panel;
}

void VIPMiCountDownApp::initCountDown() {
  auto clock = platform::art::ArtLibrary::shared().create("MiTimeMC");
  clock->setScale(CLOCK_SCALE);
  setClock(std::move(clock));
}

void VIPMiCountDownApp::setCountdown(std::string_view seconds, std::string_view status) {
  if (status == "betting") showCountDownBet();
  else if (status == "dealing") showCountDownDeal();
  else if (status == "waiting") resetCountDown();
  const double n = platform::core::Value(seconds).toNumber();
  // Comes after the status look so that the warning replaces it: betting with "5" ends on
  // CountDownTime with the digits 05, while "0" keeps BetTime.
  if (n > 0 && n < 7) showCountDownTime();
  if (status == "betting" && n >= 0) setCountDown(seconds);
  else resetCountDown();
}

}  // namespace cards
