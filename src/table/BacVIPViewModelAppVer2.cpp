#include "table/BacVIPViewModelAppVer2.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "platform/core/Value.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/bets/DigitalLogic.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/BacMp3Player.h"
#include "table/panels/result/LiveSoundFX.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "video/VideoHDSD.h"
#include "video/VideoSelectPanel.h"

namespace table {

using framework::Kel;
using platform::core::Event;
using platform::core::textToNumber;
using platform::core::toInt32;
using platform::core::Value;

namespace {

// The hand number of a round number ("shoe-hand"): its second "-" piece read as a number, NaN
// when there is none.
double handOf(const std::string& roundNo) {
  const auto dash = roundNo.find('-');
  if (dash == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  return textToNumber(std::string_view(roundNo).substr(dash + 1, roundNo.find('-', dash + 1) - dash - 1));
}

}  // namespace

// ---- status ---------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::showVideo() {
  video_->setVisible(true);
  video_->resumeVideo();
}

void BacVIPViewModelAppVer2::lockDeals() {
  master_->unlockDealBtn(false);
  master_->unlockFlyDealBtn(false);
}

void BacVIPViewModelAppVer2::statusMessage(const char* id, bool repeat) {
  if (repeat) return;
  message_->showNow(Kel::getDictID(id));
}

void BacVIPViewModelAppVer2::onStatusChanged() {
  using game::RoundPhase;
  const RoundPhase previous = phase_;
  phase_ = vModel_ ? vModel_->phase() : RoundPhase::None;
  const bool repeat = phase_ == previous;
  message_->resetShowTxt();
  if (phase_ == RoundPhase::Betting) {
    roadMap_->onCloseRask();
    mp3_->StatusMp3("mp3_startbet");
    command_->unlocked(true);
    initBetStatus();
    sensor_->setVisible(true);
    statusMessage("PLEASE_BET", repeat);
    hideSqueezePanel();
    showVideo();
    master_->setFlyDealStatus(true);
    master_->setGoDealStatus(false);
    master_->unlockFlyDealBtn(true);
    if (observerOrSeat()) lockDeals();
  } else if (phase_ == RoundPhase::Dealing) {
    command_->unlocked(false);
    statusMessage("SHOW", repeat);
    sensor_->setVisible(false);
    payMoney();
    lockDeals();
  } else if (phase_ == RoundPhase::Waiting) {
    command_->unlocked(false);
    lockDeals();
    // The result voices play once per waiting phase, however often it is reported.
    if (!repeat) mp3_->ResultMp3();
    // A player with a stake on the round has it settled by now: the payoff on record is this
    // round's even when a server that repeats it in every update left it unchanged.
    if (!repeat && committedTotal_ > 0 && vModel_->roundInfo()) payoffRound_ = vModel_->roundInfo()->roundSerial();
    sensor_->setVisible(false);
    payMoney();
    statusMessage("WAIT_FOR_NEW_GAME", repeat);
  }
}

// ---- round ----------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onRoundInfo() {
  if (!vModel_ || !vModel_->roundInfo()) return;
  const game::RoundInfo& round = *vModel_->roundInfo();
  dealerInfo_->updateRoundNO(round.roundNo() + " " + round.roundSerial());
  dealerInfo_->updateTableNO("VIP - " + round.gameCodeName());
  dealerInfo_->setTableStatus(vModel_->userEnterType().value_or(""));

  if (round.unknown() == "true") {
    if (!showUnknown_) raiseUnknown();
  } else if (showUnknown_) {
    unknownWatch_.reset();
    Kel::closeAlert();
    showUnknown_ = false;
  }

  const std::int32_t countdown = round.countdown();
  if (countdown >= 1 && countdown <= 6) soundFx_->playCountdown();
  if (countdown == 1) mp3_->StatusMp3("mp3_sotpbet");

  const double hand = handOf(round.roundNo());
  if (hand > 5) {
    if (masterOrHost()) master_->unlockChangeRoadBox(true);
  } else {
    master_->unlockChangeRoadBox(false);
  }

  using game::RoundPhase;
  const bool dealingOrWaiting = phase_ == RoundPhase::Dealing || phase_ == RoundPhase::Waiting;
  if (phase_ == RoundPhase::Betting && round.miing() == "0" && !observerOrSeat()) {
    master_->unlockFlyDealBtn(true);
    master_->unlockDealBtn(true);
  }
  if (phase_ == RoundPhase::Betting) {
    poker_->setVisible(false);
    if (round.miing() == "1") lockDeals();
  } else if (dealingOrWaiting) {
    poker_->setVisible(true);
  }

  if (round.roadmap() && round.roadmap() != maplen_) {
    roadMap_->setData(*round.roadmap());
    maplen_ = round.roadmap();
  }

  if (dealingOrWaiting) checkMipoker(round);

  const std::int32_t r = toInt32(textToNumber(round.result()));
  if (r != 0 && r != -1) {
    roundCancelOpen_ = true;
    lights_->showResult(r);
  } else {
    lights_->checkLight();
  }
  if (r == -1 && roundCancelOpen_) {
    roundCancelOpen_ = false;
    Kel::createAlert(Kel::getDictID("ROUND_ID") + " : " + round.roundSerial() + ".  " + Kel::getDictID("ROUND_CANCEL"),
                     "", framework::Close::Shown, framework::Modal::Yes, CHIP_ALERT_MS);
  }
}

void BacVIPViewModelAppVer2::raiseUnknown() {
  const std::string text = Kel::getDictID("UNKNOWN");
  Kel::createAlert(text, "", framework::Close::Hidden, framework::Modal::No, 0);
  showUnknown_ = true;
  // The alert box holds one alert: another one put up over it (a cancelled round, a refused
  // chip) takes its place, and the next update that still reports the round unknown brings it
  // back. Closing it then would close the other alert instead.
  unknownWatch_ = Kel::bus().subscribe(framework::KelStatusEvent::ALERT, [this, text](Event& e) {
    const auto* a = e.as<framework::KelStatusEvent>();
    if (a && a->alertText != text) showUnknown_ = false;
  });
}

// ---- player record --------------------------------------------------------------------------

void BacVIPViewModelAppVer2::creditLine() {
  const std::string text = currencyPic_ + " " + DigitalLogic::numtoFix2(credit_);
  dealerInfo_->updateCredit(text);
  userSheet_->updateCredit(text);
}

void BacVIPViewModelAppVer2::onUserInfo() {
  if (!vModel_ || !vModel_->userInfo()) return;
  const game::UserInfo& user = *vModel_->userInfo();
  currencyPic_ = user.currencyPic().value_or("");
  credit_ = user.credit();
  mainuser_ = user.username();
  limitSheet_->setUserName(mainuser_);
  userSheet_->setUserName(mainuser_);
  creditLine();
  // A payoff that changes to a win or a loss is the settlement of the round on the table now (the
  // record is merged before the player's); one kept from an earlier round never shows again.
  const double payoff = user.payoff();
  if (!(payoff == payoff_) && payoff != 0 && vModel_->roundInfo()) payoffRound_ = vModel_->roundInfo()->roundSerial();
  payoff_ = payoff;
  if (phase_ == game::RoundPhase::Waiting || phase_ == game::RoundPhase::Betting) payMoney();
  if (!chipFilerClose_) {
    chooser_->setDisplayFiler(user.chipFilter(), 5, 164, 140);
    chipList_ = user.chipList();
    chipFilerClose_ = true;
  }
}

bool BacVIPViewModelAppVer2::payoffOfThisRound() const {
  return payoffRound_ && vModel_ && vModel_->roundInfo() && vModel_->roundInfo()->roundSerial() == *payoffRound_;
}

void BacVIPViewModelAppVer2::payMoney() {
  message_->showStatusTxt(true);
  if (!payoffOfThisRound()) {
  } else if (payoff_ > 0) {
    message_->setWinCredit(DigitalLogic::numtoFix(payoff_));
    message_->showWinWord(true);
    message_->showStatusTxt(false);
  } else if (payoff_ < 0) {
    message_->setLoseCredit(DigitalLogic::numtoFix(std::fabs(payoff_)));
    message_->showLoseWord(true);
    message_->showStatusTxt(false);
  }
  creditLine();
}

void BacVIPViewModelAppVer2::initBetStatus() {
  poker_->resetPoint();
  poker_->resetPoker();
  miPoker_->resetComputerPoint();
  miPoker_->resetComputerPoker();
  message_->resetShowTxt();
  lights_->reset();
  stacks_->reset();
  // Forgetting the last cards shown makes the first update of the next waiting phase pass its
  // cards on again.
  tmpWaitPokerShow_.clear();
  miPoker_->setCountdown("0", "");
}

// ---- video ----------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onVideoIP() {
  if (!vModel_) return;
  Value routes = Value::object();
  for (const auto& [name, address] : vModel_->videoIp()) routes.set(name, address);
  toolbar_->setVideoIp(routes);
  // The table opens on the default route, with "" standing for a missing address or name. A route
  // the player picks later comes through SELECT_VIDEO_IP.
  video_->playVideo(vModel_->defaultIp().value_or(""), vModel_->videoName().value_or(""));
  routes_->setVideoIP(routes);
}

// ---- heartbeat ------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onChk() {
  // Each heartbeat clears the missed ticks and restarts the timer, so only an unbroken silence
  // adds up. The first heartbeat is also what starts the watch here.
  checkConnectNum_ = 0;
  checkConnectCloseT_.reset();
}

void BacVIPViewModelAppVer2::onConnectCloseTime() {
  ++checkConnectNum_;
  if (checkConnectNum_ >= CHECK_CONNECT_TICKS) {
    checkConnectCloseT_.stop();
    checkConnectNum_ = 0;
    notifyHost(CONNECTION_LOST);
  }
}

}  // namespace table
