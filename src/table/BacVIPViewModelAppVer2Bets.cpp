/*
 * Turns the player's presses on the bet areas, the chips, the command buttons and the toolbar into
 * model calls, and the model's answers into panel state. The limits come first in the flow: the
 * chip tray and the chooser are both filled from the chip list together with the range that
 * onBetLimit() stores. A press that sends something locks its button or notes the request, and the
 * model's answer releases it. The sheets and overlays share one "panel open" flag, which is worked
 * out again after they change.
 */
#include "table/BacVIPViewModelAppVer2.h"

#include "framework/kel/Kel.h"
#include "table/panels/common/TableAlert.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/bets/DigitalLogic.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/LiveSoundFX.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "video/VideoHDSD.h"
#include "video/VideoSelectPanel.h"

namespace table {

using framework::Kel;

// ---- limits, bets, chips --------------------------------------------------------------------

std::string BacVIPViewModelAppVer2::getFiveChipStr(const std::string& list) {
  // Always five places: a shorter list is padded with empty ones.
  std::string out;
  // A start of npos means the list is used up: the remaining turns add only their comma. "10,20"
  // gives "10,20,,,", an empty list gives ",,,,", and a sixth chip is dropped.
  std::size_t start = 0;
  for (int i = 0; i < 5; ++i) {
    if (i) out += ",";
    if (start == std::string::npos) continue;
    const auto comma = list.find(',', start);
    out += list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? std::string::npos : comma + 1;
  }
  return out;
}

// Stores the table's limits, then offers chips within them. The order matters: the chooser and the
// tray both take chipLimitMin_ and limitMax_, so these must be set before either is filled.
// Without a limiter both limits fall to 0 and the limit sheet keeps its earlier data.
void BacVIPViewModelAppVer2::onBetLimit() {
  if (!vModel_) return;
  if (observerOrSeat()) {
    master_->unlockChangeDealer(false);
    master_->unlockChangeRoadBox(false);
  }
  const auto limiter = vModel_->limiter();
  limitMin_ = limiter ? limiter->getLimit("roundBetMin") : 0;
  limitMax_ = limiter ? limiter->getLimit("roundBetMax") : 0;
  if (limiter) limitSheet_->setData(limiter);
  chipLimitMin_ = ChipLimitRange::getChipString(limitMin_, 2);
  chooser_->setHaveChip(getFiveChipStr(chipList_), chipLimitMin_, limitMax_);
  // A player with no chip set gets the chooser at once. It sits in the toolbar's setting panel, so
  // that panel has to be opened with it; the empty tray stays hidden until fillTray() shows it.
  if (chipList_.empty()) {
    chooser_->setVisible(true);
    toolbar_->showSettingUIStatus(true);
    tray_->setVisible(false);
  } else {
    tray_->arrageChip(chipList_, chipLimitMin_, limitMax_);
  }
  stacks_->setVisible(true);
}

// Shows the bets not yet committed. An error here may be the answer to a commit, so the command
// buttons are released, but only when no bet is still on its way.
void BacVIPViewModelAppVer2::onBetInfo() {
  if (!vModel_) return;
  if (auto bets = vModel_->betInfo()) stacks_->setDataAdd(*bets);
  if (vModel_->errorMsg()) {
    tableAlert(*vModel_->errorMsg(), true, BET_ALERT_MS);
    if (!betInFlight()) command_->unlocked(true);
  }
}

// Runs when the model reports committed bets: it releases the buttons, shows the stacks and
// totals, then reports the outcome. Outside the betting phase nothing is released, so a late reply
// cannot open the buttons again.
void BacVIPViewModelAppVer2::onBetInfoCommitted() {
  if (!vModel_) return;
  if (phase_ == game::RoundPhase::Betting) {
    if (!betInFlight()) command_->unlocked(true);
    master_->unlockFlyDealBtn(true);
    master_->unlockDealBtn(true);
  }
  const auto bets = vModel_->betInfo();
  if (bets) stacks_->setDataCommit(*bets);
  // No bet record counts as a total of 0, so the total on the user sheet is brought back to zero
  // and does not keep an old amount.
  const double total = bets ? bets->total() : 0;
  committedTotal_ = total;
  betTotal_ = DigitalLogic::numtoFix2(total);
  userSheet_->updateTotalBet(currencyPic_ + " " + betTotal_);
  // Only a master or host with money committed in the betting phase changes over from fly-deal to
  // deal; a total of 0 leaves both buttons' status as it was.
  if (total > 0 && phase_ == game::RoundPhase::Betting && !observerOrSeat()) {
    master_->setFlyDealStatus(false);
    master_->setGoDealStatus(true);
  }
  // Must follow the unlocks above, which are made for every role: this takes them back from
  // players without the master's commands.
  if (observerOrSeat()) lockDeals();
  const auto& err = vModel_->errorMsg();
  // "TOTAL_BET" arrives in the error field but reports an accepted bet: it gets the commit sound
  // and the message line, while any other text becomes an alert.
  if (err == std::optional<std::string>("TOTAL_BET")) {
    soundFx_->playCommit();
    message_->onMessage(Kel::getDictID("TOTAL_BET") + " " + betTotal_);
  } else if (err) {
    tableAlert(*err, true, BET_ALERT_MS);
  }
}

// Makes a list the server holds the current one. chipList_ is set first because the chooser and
// the tray are both filled from it. Reached from the server's confirmation and from saving a set
// that is already confirmed.
void BacVIPViewModelAppVer2::fillTray(const std::string& list) {
  chipList_ = list;
  chooser_->setHaveChip(getFiveChipStr(chipList_), chipLimitMin_, limitMax_);
  tableAlert("SELECT_CHIP_SUCCESS", true, CHIP_ALERT_MS);
  tray_->arrageChip(chipList_, chipLimitMin_, limitMax_);
  tray_->setVisible(true);
}

void BacVIPViewModelAppVer2::onSetChip() {
  if (!vModel_) return;
  // Only a list the server confirmed counts as sent: a refused one may be saved again.
  oldChipList_ = vModel_->chipList().value_or("");
  fillTray(*oldChipList_);
}

// The pointer's OVER and OUT are wired here too but have no effect. The pressed area is stored
// first, since onAddBet() takes no argument.
void BacVIPViewModelAppVer2::betSensorListen(BetSensorPanelEvent& e) {
  if (e.type() != BetSensorPanelEvent::CLK) return;
  betType_ = e.betType;
  onAddBet();
}

void BacVIPViewModelAppVer2::handleChipEvent(framework::VideoGameEvent& e) {
  const std::string& t = e.type();
  if (t == framework::VideoGameEvent::ON_CUSTOM_CHIP) {
    chooser_->setHaveChip(getFiveChipStr(chipList_), chipLimitMin_, limitMax_);
    chooser_->setVisible(true);
  } else if (t == framework::VideoGameEvent::ON_SETING_CHIP) {
    const std::string list = e.data.get("chipValue").toText();
    if (chipSetInFlight_ == list) return;  // on its way already: its answer will fill the tray
    // oldChipList_ is empty until the server confirms a set, so the first save at a table is
    // always sent. After "10,20" is confirmed, saving "10,20" again only refills the tray, while
    // "10,50" goes out.
    if (std::optional<std::string>(list) != oldChipList_) {
      chipSetInFlight_ = list;
      handleLiveEvent(e);
    } else {
      // The server holds this set already: the tray shows it as its confirmation would.
      fillTray(list);
    }
  } else if (t == framework::VideoGameEvent::ON_UPDATE_CHIP) {
    toolbar_->showExitBtnStatus(true);
  } else if (t == framework::VideoGameEvent::CLOSE_SELECT_PANEL) {
    chooser_->setVisible(false);
  } else if (t == framework::VideoGameEvent::NO_SELECT_CHIP) {
    toolbar_->showExitBtnStatus(!e.data.get("chipValue").toText().empty());
  }
}

// Handles the commands that need a lock or a direct model call. Each lock is set before its
// command is sent, so a second press sends nothing more and an unlock brought by the reply is not
// overwritten. The betting branch of onBetInfoCommitted() unlocks all three buttons.
void BacVIPViewModelAppVer2::handleCommand2(framework::VideoGameEvent& e) {
  if (!vModel_) return;
  const std::string& t = e.type();
  if (t == framework::VideoGameEvent::COMMIT) {
    command_->unlocked(false);
    vModel_->commitBet();
  } else if (t == framework::VideoGameEvent::CANCEL) {
    vModel_->cancelBet();
  } else if (t == framework::VideoGameEvent::FLY_DEAL) {
    master_->unlockFlyDealBtn(false);
    handleCommand(e);
  } else if (t == framework::VideoGameEvent::VIP_DEAL) {
    master_->unlockDealBtn(false);
    handleCommand(e);
  }
}

void BacVIPViewModelAppVer2::handleToolbar(framework::VideoGameEvent& e) {
  const std::string& t = e.type();
  // Exit works in two stages: with a sheet open the press only closes it, and the next press
  // leaves the table. The host is told even when there is no model.
  if (t == framework::VideoGameEvent::EXIT) {
    if (limitSheet_->visible() || userSheet_->visible()) {
      limitSheet_->setVisible(false);
      userSheet_->setVisible(false);
      followOverlays();
      return;
    }
    if (vModel_) vModel_->exit();
    notifyHost(QD_CLOSE_GAME);
  } else if (t == framework::VideoGameEvent::BET_LIMIT_INFO) {
    // Both sheets stand on the same spot, so opening one hides the other.
    limitSheet_->setVisible(true);
    userSheet_->setVisible(false);
  } else if (t == framework::VideoGameEvent::USERINFO_PANEL) {
    userSheet_->setVisible(true);
    limitSheet_->setVisible(false);
  } else if (t == framework::VideoGameEvent::SELECT_VIDEO_IP) {
    const std::string address = e.data.get("videoIp").toText();
    if (vModel_) vModel_->setVideoIP(address);
    // The picked route is the one to watch: the stream connects again on that server.
    if (vModel_ && !address.empty()) video_->playVideo(address, vModel_->videoName().value_or(""));
    showVideo();
  } else if (t == framework::VideoGameEvent::CLICK_VIDEOLIST_PANEL) {
    routes_->setVideoSelectVisible();
  } else if (t == framework::VideoGameEvent::APP_CHANGE_GAME) {
    notifyHost(CHANGE_GAME);
  } else if (t == framework::VideoGameEvent::TOOLPANEL_SWITCH) {
    setToolPanelSwitch(e.data.get("open").toBoolean());
  }
  // Runs after the branches above, so it sees the sheets in their final state; a TOOLPANEL_SWITCH
  // that reports "open" is cleared again if no sheet or overlay is in fact shown.
  followOverlays();
}

void BacVIPViewModelAppVer2::followOverlays() {
  // The flag is raised by the toolbar's report and cleared by whatever closes the last sheet or
  // overlay that is shown: a sheet closed by its own cross clears it, an exit press that closes a
  // sheet while the function column stays open does not. The chooser that the table opens by
  // itself for a player without chips raises nothing, and so keeps nobody from the squeeze.
  if (!(limitSheet_->visible() || userSheet_->visible() || toolbar_->overlayOpen())) setToolPanelSwitch(false);
}

// Closing the toolbar's setting panel closes everything that may stand with it. followOverlays()
// comes last because it reads what is still visible.
void BacVIPViewModelAppVer2::onSetPanel() {
  limitSheet_->setVisible(false);
  userSheet_->setVisible(false);
  chooser_->setVisible(false);
  toolbar_->showSettingUIStatus(false);
  followOverlays();
}

}  // namespace table
