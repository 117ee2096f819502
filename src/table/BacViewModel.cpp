/*
 * Connects the table model with the panels: model events are routed to hooks or alerts, and panel
 * events become calls on the model. setGameMode installs the model and its subscriptions, and a
 * successful connection then lets the derived class build its screen. The chosen chip value is
 * kept here until a bet is added, while commands go straight to the model, some only after a check
 * of the role. vModel_ may be null, and removeHandle ends the subscriptions but keeps the pointer.
 */
#include "table/BacViewModel.h"

#include <cmath>

#include "framework/kel/Kel.h"
#include "table/panels/common/TableAlert.h"

namespace table {

using game::LiveGameEvent;

BacViewModel::~BacViewModel() = default;

void BacViewModel::setGameMode(std::shared_ptr<game::IVIPModel> model, const std::string& size) {
  // The old subscriptions go first, so the previous model no longer reaches the handlers. The new
  // model is stored before listening starts, as listenModel does nothing without one.
  modelSubs_.clear();
  vModel_ = std::move(model);
  size_ = size;
  configureModelListener();
}

void BacViewModel::configureModelListener() {
  for (const char* type : {LiveGameEvent::NET_STATUS, LiveGameEvent::BET_LIMIT, LiveGameEvent::STATUS_CHANGED,
                           LiveGameEvent::ROUND_INFO, LiveGameEvent::USER_INFO, LiveGameEvent::BET_INFO,
                           LiveGameEvent::BET_INFO_COMMITTED, LiveGameEvent::VIDEO_IP, LiveGameEvent::FINAL_BET,
                           LiveGameEvent::IDLE3, LiveGameEvent::IDLE5, LiveGameEvent::IDLE_PAUSE,
                           LiveGameEvent::ON_SETCHIP, LiveGameEvent::MARQUEE})
    listenModel(type);
}

void BacViewModel::listenModel(const std::string& type) {
  if (!vModel_) return;
  // The callback holds a bare this, so the subscription is kept in a member and ends with the
  // object.
  modelSubs_.push_back(vModel_->subscribe(type, [this](platform::core::Event& e) { handleModel(e); }));
}

void BacViewModel::removeHandle() {
  // Unsubscribing precedes the model's teardown, so events raised during it do not come back into
  // the hooks.
  modelSubs_.clear();
  tmpToolPanelSwitch_ = false;
  if (vModel_) vModel_->removeHandle();
}

// A type without a branch is dropped silently. The dealer, road, fly-deal and error-text handlers
// have no branch here, so a derived class that wants them must subscribe to their events and route
// them in its override.
void BacViewModel::handleModel(platform::core::Event& e) {
  const std::string& t = e.type();
  if (t == LiveGameEvent::NET_STATUS) return onNetStatus();
  if (t == LiveGameEvent::BET_LIMIT) return onBetLimit();
  if (t == LiveGameEvent::STATUS_CHANGED) return onStatusChanged();
  if (t == LiveGameEvent::ROUND_INFO) return onRoundInfo();
  if (t == LiveGameEvent::USER_INFO) return onUserInfo();
  if (t == LiveGameEvent::BET_INFO) return onBetInfo();
  if (t == LiveGameEvent::BET_INFO_COMMITTED) return onBetInfoCommitted();
  if (t == LiveGameEvent::VIDEO_IP) return onVideoIP();
  if (t == LiveGameEvent::FINAL_BET) return onFinalBet();
  if (t == LiveGameEvent::IDLE3) return onIdle3();
  if (t == LiveGameEvent::IDLE5) return onIdle5();
  if (t == LiveGameEvent::IDLE_PAUSE) return onIdlePause();
  if (t == LiveGameEvent::MARQUEE) return onMarquee();
  if (t == LiveGameEvent::ON_SETCHIP) {
    // A refused chip set keeps the old list on the server and in the tray: say so, change nothing.
    const auto* live = e.as<LiveGameEvent>();
    // An event that is not a LiveGameEvent has no status to read and counts as accepted.
    if (live && live->message().get("status").toText() == "failed") {
      alert("SELECT_CHIP_FAILED", true, CHIP_ALERT_MS);
      return;
    }
    return onSetChip();
  }
}

void BacViewModel::onNetStatus() {
  // An absent status compares unequal and so counts as not connected. Each success runs both hooks
  // again, the screen before its listeners.
  if (vModel_ && vModel_->status() == std::optional<std::string>("NetConnection.Connect.Success")) {
    createCostume();
    configureCostumeListener();
  }
}

// Without a model the answer is false, so the idle alerts below still show.
bool BacViewModel::holdsMasterCommands() const { return vModel_ && game::holdsMasterCommands(vModel_->tableRole()); }

void BacViewModel::alert(const std::string& id, bool modal, std::int32_t autoCloseMs) { tableAlert(id, modal, autoCloseMs); }

void BacViewModel::notifyHost(const char* type) {
  // The event lives only for this call, so a listener must not keep a reference to it.
  platform::core::Event e(type);
  dispatchEvent(e);
}

void BacViewModel::onIdle3() {
  if (!holdsMasterCommands()) alert("IDLE_3", true, NOTICE_ALERT_MS);
}

void BacViewModel::onIdle5() {
  if (!holdsMasterCommands()) alert("IDLE_5", true, NOTICE_ALERT_MS);
}

void BacViewModel::onIdlePause() {
  if (!vModel_) return;
  // Left is tested first: it unloads the game and sends the host no notice. For a master or host
  // nothing happens at all.
  if (vModel_->tableRole() == game::TableRole::Left) {
    framework::Kel::unloadGame();
    return;
  }
  if (!holdsMasterCommands()) notifyHost(QD_CLOSE_GAME);
}

void BacViewModel::onChgDealerMax(const LiveGameEvent& e) {
  alert(e.message().get("status").toBoolean() ? "WAIT_CHANGE_DEALER" : "MAX_CHANGE_DEALER", true, NOTICE_ALERT_MS);
}

void BacViewModel::onChgRoadMax(const LiveGameEvent& e) {
  alert(e.message().get("status").toBoolean() ? "WAIT_CHANGE_ROAD" : "MAX_CHANGE_ROAD", true, NOTICE_ALERT_MS);
}

void BacViewModel::onFlyDealMax() { alert("FLY_DEAL_MAX_THREE", true, NOTICE_ALERT_MS); }

void BacViewModel::onErrMsg() {
  if (!vModel_ || !vModel_->errorMsg()) return;
  const std::string& text = *vModel_->errorMsg();
  // Texts must match exactly, and others are ignored. Only "zubmanleave" also notifies the host,
  // after its alert.
  if (text == "Fly_Poker_MAX_Three") {
    alert("Fly_Poker_MAX_Three", true, NOTICE_ALERT_MS);
  } else if (text == "betMaxTime") {
    alert("BET_MAX_TIME", true, NOTICE_ALERT_MS);
  } else if (text == "zubmanleave") {
    alert("MASTER_LEAVE", true, NOTICE_ALERT_MS);
    notifyHost(MASTER_LEAVE);
  }
}

void BacViewModel::onAddBet() {
  if (chipValue_ == 0) {
    alert("PLEASE_SELECT_CHIP", false, BET_ALERT_MS);
    return;
  }
  if (vModel_) vModel_->addBet(betType_, chipValue_);
}

void BacViewModel::handleLiveEvent(framework::VideoGameEvent& e) {
  const std::string& t = e.type();
  // Handled ahead of the model check, so a chip picked while there is no model is still kept.
  if (t == framework::VideoGameEvent::CHIP_VALUE) {
    const double v = e.data.get("chipValue").toNumber();
    // NaN has to become 0 here: NaN == 0 is false, so onAddBet would take it for a chosen chip and
    // pass it to the model.
    chipValue_ = std::isfinite(v) ? v : 0;
  } else if (!vModel_) {
    return;
  } else if (t == framework::VideoGameEvent::ON_SETING_CHIP) {
    vModel_->setChip(e.data.get("chipValue").toText());
  } else if (t == framework::VideoGameEvent::ON_OPEN_POKER) {
    std::vector<std::string> flags;
    for (const auto& f : e.data.get("pokershow").items()) flags.push_back(f.toText());
    vModel_->sendPokerShow(flags);
  } else if (t == framework::VideoGameEvent::SEND_MIPOKER_INFO) {
    sendMipokerInfo(e.data);
  }
}

void BacViewModel::sendMipokerInfo(const platform::core::Value& record) {
  if (vModel_) vModel_->sendMipokerInfo(record);
}

void BacViewModel::handleCommand(framework::VideoGameEvent& e) {
  if (!vModel_) return;
  const std::string& t = e.type();
  if (t == framework::VideoGameEvent::COMMIT) return vModel_->commitBet();
  if (t == framework::VideoGameEvent::CANCEL) return vModel_->cancelBet();
  if (t == framework::VideoGameEvent::REBET) return vModel_->rebet();
  if (t == framework::VideoGameEvent::UNDO) return vModel_->undoBet();
  // A new master command belongs both in this test and in the calls below: missing here it is
  // dropped for every role, missing there it does nothing. The four betting commands above need no
  // role.
  const bool masterCommand = t == framework::VideoGameEvent::CHANGE_DEALER || t == framework::VideoGameEvent::CHANGE_ROADBOX ||
                             t == framework::VideoGameEvent::FLY_DEAL || t == framework::VideoGameEvent::VIP_DEAL;
  // The buttons are locked for other roles; a command that comes anyway is not theirs to send.
  if (!masterCommand || !holdsMasterCommands()) return;
  if (t == framework::VideoGameEvent::CHANGE_DEALER) return vModel_->changeDealer();
  if (t == framework::VideoGameEvent::CHANGE_ROADBOX) return vModel_->changeshuffle();
  if (t == framework::VideoGameEvent::FLY_DEAL) return vModel_->flyDeal();
  if (t == framework::VideoGameEvent::VIP_DEAL) return vModel_->goDeal();
}

void BacViewModel::handleBottom(framework::VideoGameEvent& e) {
  if (!vModel_) return;
  // No role is checked for these, and an unknown type does nothing.
  const std::string& t = e.type();
  if (t == framework::VideoGameEvent::EXIT) return vModel_->exit();
  if (t == framework::VideoGameEvent::PREFERENCE) return vModel_->preference();
  if (t == framework::VideoGameEvent::MESSAGE_HISTORY) return vModel_->messageHistory();
  if (t == framework::VideoGameEvent::HELP) return vModel_->help();
  if (t == framework::VideoGameEvent::BET_HISTORY) return vModel_->betHistory();
  if (t == framework::VideoGameEvent::STOP_BGM) return vModel_->stopBgm();
}

}  // namespace table
