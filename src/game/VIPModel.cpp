/*
 * Holds the latest state of one table by listening to its live game session, and passes commands
 * back to that session. A session event first updates the fields it concerns and is then raised
 * again from the model, so whoever hears it there already reads the new values. setConnectStatus
 * stores the role, limit and login values that connectSession uses, so it has to run before
 * connect. A listener may destroy the model, which is why handlers that dispatch twice test a weak
 * reference in between.
 */
#include "game/VIPModel.h"

#include <algorithm>

#include "framework/events/ExpectEvent.h"
#include "framework/kel/Kel.h"
#include "game/BacCodes.h"
#include "game/BacVip.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/WeakRef.h"

namespace game {

using framework::Kel;
using platform::core::Event;
using platform::core::Value;
namespace log = platform::core::log;

namespace {
constexpr const char* kSuccess = "NetConnection.Connect.Success";

std::optional<std::string> statusOf(const LiveGameEvent& e) { return e.status; }
}  // namespace

VIPModel::VIPModel(const EnterRole& role, const std::string& gameType, const std::string& gameCode, double delay,
                   bool local) {
  setConnectStatus(role, gameType, gameCode, delay, local);
}

VIPModel::~VIPModel() {
  subs_.clear();
  if (session_) session_->close();
}

void VIPModel::setConnectStatus(const EnterRole& role, const std::string& gameType, const std::string& gameCode,
                                double delay, bool local) {
  local_ = local;
  gameType_ = gameType;
  vip_ = role.vip;
  delay_ = delay;
  userEnterType_ = role.userEnterType;
  tableRole_ = tableRoleOf(role);
  loginType_ = role.loginType;
  gameCode_ = gameCode.empty() ? Kel::getGameCode() : gameCode;
}

void BacVIPModel::connect() {
  const std::string code = gameCode().value_or("");
  auto definition = std::make_shared<BacVip>(platform::core::toInt32(platform::core::textToNumber(code)));
  connectSession(std::make_shared<LiveGame>(definition, linkFactory_));
}

// The order matters. Old subscriptions go before the old session is replaced, so its late events
// cannot write into the new table's state; the new listeners are in place before connect, so an
// event raised during it is heard.
void VIPModel::connectSession(std::shared_ptr<LiveGame> session) {
  subs_.clear();
  session_ = std::move(session);
  LiveGame& s = *session_;

  hear(LiveGameEvent::NET_STATUS, &VIPModel::keepNetStatus);
  hear(LiveGameEvent::USER_INFO, &VIPModel::keepUserInfo);
  hear(LiveGameEvent::BET_LIMIT, &VIPModel::keepBetLimit);
  hear(LiveGameEvent::BET_INFO_COMMITTED, &VIPModel::keepBetInfo);
  hear(LiveGameEvent::STATUS_CHANGED, &VIPModel::keepStatusChanged);
  hear(LiveGameEvent::ROUND_INFO, &VIPModel::keepRoundInfo);
  hear(LiveGameEvent::VIDEO_IP, &VIPModel::keepVideoIp);
  hear(LiveGameEvent::BET_INFO, &VIPModel::keepBetInfo);
  hear(LiveGameEvent::FINAL_BET, &VIPModel::keepFinalBet);
  hear(LiveGameEvent::IDLE3, &VIPModel::keepNothing);
  hear(LiveGameEvent::IDLE5, &VIPModel::keepNothing);
  hear(LiveGameEvent::IDLE_PAUSE, &VIPModel::keepNothing);
  hear(LiveGameEvent::ON_SETCHIP, &VIPModel::keepSetChip);
  hear(LiveGameEvent::MARQUEE, &VIPModel::keepMarquee);
  hear(LiveGameEvent::ON_POOL_INFO, &VIPModel::keepPoolInfo);
  hear(LiveGameEvent::ON_GAME_V_TABLELIST, &VIPModel::keepSeats);
  hear(LiveGameEvent::ON_PUSH_MIDATA, &VIPModel::keepPushMiData);
  hear(LiveGameEvent::ON_CHG_DEALER, &VIPModel::keepNothing);
  hear(LiveGameEvent::ON_CHG_ROADMAP, &VIPModel::keepNothing);
  hear(LiveGameEvent::ON_FLY_POKER_MAX, &VIPModel::keepNothing);
  hear(LiveGameEvent::ON_ERR_MSG, &VIPModel::keepErrMsg);
  hear(LiveGameEvent::ON_CHK, &VIPModel::keepNothing);
  // The new table starts with a set but empty word and phase None, so the last table's "betting"
  // is not read as its phase.
  keepStatus("");

  const Value fms = local_ ? Value() : Kel::getFmsIp();
  const Value& ip0 = fms.get("ip0");
  if (fms.isObject() && !ip0.isNone() && !ip0.toText().empty()) {
    s.setSid(Kel::getSID());
    s.setLang(Kel::getLanguage());
    s.setLineType(Kel::getLineType());
    s.limitID = vip_;
    if (loginType_) s.setLoginType(*loginType_);
    s.roomID = Kel::getRoomId();
    s.connect(ip0.toText());
    return;
  }
  const auto& settings = platform::core::Settings::instance();
  if (settings.flag("debug-table") && !settings.get("debug-table-address").empty()) {
    s.setSid(settings.get("debug-table-sid"));
    s.setLang(settings.get("debug-table-lang", "tw"));
    s.setLineType(settings.get("debug-table-line", "1"));
    if (loginType_) s.setLoginType(*loginType_);
    s.limitID = vip_;
    s.roomID = Kel::getRoomId();
    s.connect(settings.get("debug-table-address"));
    return;
  }
  // No media server to go to: the table cannot open. Nothing is sent anywhere else.
  log::warn("game: no media-server address for the table; it closes");
  closeGame();
}

// Subscribes one keep method to one session event type. An earlier listener of the same dispatch
// may already have destroyed the model, so the weak reference is tested before any member is used.
void VIPModel::hear(const char* type, void (VIPModel::*keep)(LiveGameEvent&)) {
  const auto self = platform::core::weakRef(*this);
  subs_.push_back(session_->subscribe(type, [this, keep, self](Event& e) {
    if (!self) return;
    if (auto* le = framework::expectEvent<LiveGameEvent>(e, "table model")) (this->*keep)(*le);
  }));
}

// Sends a new event with the same type, data and status. Handlers call it last and touch no field
// afterwards, because a listener may destroy the model.
void VIPModel::reraise(const LiveGameEvent& e) {
  LiveGameEvent out(e.type());
  out.data = e.data;
  out.status = e.status;
  dispatchEvent(out);
}

void VIPModel::raiseStatus(const std::string& word) {
  LiveGameEvent out(LiveGameEvent::STATUS_CHANGED);
  out.status = word;
  dispatchEvent(out);
}

void VIPModel::closeGame() {
  Event e(QD_CLOSE_GAME);
  dispatchEvent(e);
}

// status_ and phase_ change only together, here. "dealing" gives Dealing; a connection word stays
// readable in status_ while the phase becomes None.
void VIPModel::keepStatus(const std::optional<std::string>& word) {
  status_ = word;
  phase_ = roundPhaseOf(word);
}

// A status other than success, or none at all, asks for the table to be closed before the status
// itself is passed on. The close may destroy the model, hence the test before reraise.
void VIPModel::keepNetStatus(LiveGameEvent& e) {
  keepStatus(e.status);
  const auto self = platform::core::weakRef(*this);
  if (e.status.value_or("") != kSuccess) {
    closeGame();
    if (!self) return;
  }
  reraise(e);
}

void VIPModel::keepUserInfo(LiveGameEvent& e) {
  userInfo_ = e.userInfo();
  // The chip list follows the user record only after a chip message has set it once; until then it
  // stays none.
  if (chipList_ && userInfo_) chipList_ = userInfo_->chipList();
  reraise(e);
}

void VIPModel::keepBetLimit(LiveGameEvent& e) {
  errorMsg_ = statusOf(e);
  limiter_ = e.limiter();
  reraise(e);
}

void VIPModel::keepBetInfo(LiveGameEvent& e) {
  errorMsg_ = statusOf(e);
  betInfo_ = e.betManager();
  reraise(e);
}

// Betting and dealing go out twice: first as a bare status event, then as the copy with its data.
// So "betting" brings listeners two events and "initing" one. status_ holds a word in both phases,
// since none reads as RoundPhase::None.
void VIPModel::keepStatusChanged(LiveGameEvent& e) {
  keepStatus(e.status);
  const auto self = platform::core::weakRef(*this);
  if (phase_ == RoundPhase::Betting || phase_ == RoundPhase::Dealing) {
    raiseStatus(*status_);
    if (!self) return;
  }
  reraise(e);
}

void VIPModel::keepRoundInfo(LiveGameEvent& e) {
  roundInfo_ = e.roundInfo();
  // The flag turns over on every "waiting" update: the 1st, 3rd, 5th... update of a waiting phase
  // each bring one more "waiting", after the merge. Listeners tell a repeat by the word they hold.
  const bool waitingNow = roundInfo_ && roundPhaseOf(roundInfo_->status()) == RoundPhase::Waiting;
  const auto self = platform::core::weakRef(*this);
  // For the updates waiting, waiting, waiting, betting, waiting this raises the word on the 1st,
  // 3rd and 5th. The raised word travels in the event alone: status_ and phase_ keep their values.
  if (waitingNow && !waiting_) {
    waiting_ = true;
    raiseStatus("waiting");
    if (!self) return;
  } else {
    waiting_ = false;
  }
  reraise(e);
}

// Splits the routes: {ip0: "a", ip1: "b"} makes "a" the default address and leaves the pair ip1,
// "b" in videoIp_. Without ip0 the default is dropped, including one set through setVideoIP.
void VIPModel::keepVideoIp(LiveGameEvent& e) {
  const Value routes = e.message();
  const Value& ip0 = routes.get("ip0");
  if (ip0.isNone()) defaultIp_.reset();
  else defaultIp_ = ip0.toText();
  videoIp_.clear();
  for (const auto& [key, value] : routes.entries())
    if (key != "ip0") videoIp_.emplace_back(key, value.toText());
  videoName_ = videoNameOf(gameType_.value_or(""), gameCode_.value_or(""));
  reraise(e);
}

void VIPModel::keepFinalBet(LiveGameEvent& e) {
  keepStatus(e.status);
  finalBet_ = e.message().get("credit").toNumber();
  reraise(e);
}

void VIPModel::keepSetChip(LiveGameEvent& e) {
  chipList_ = e.message().get("chiplist").toText();
  reraise(e);
}

void VIPModel::keepMarquee(LiveGameEvent& e) {
  const Value& m = e.message().get("marquee");
  if (m.isNone()) marquee_.reset();
  else marquee_ = m.toText();
  reraise(e);
}

void VIPModel::keepPoolInfo(LiveGameEvent& e) {
  poolInfo_ = e.message();
  reraise(e);
}

// Replaces the whole list. Entries that are no objects are skipped and do not count towards the
// limit. With 1000 seats nothing is logged; the 1001st object brings the warning and ends the
// loop.
void VIPModel::keepSeats(LiveGameEvent& e) {
  seatInfoArr_.clear();
  const auto& seats = e.message().entries();
  seatInfoArr_.reserve(std::min(seats.size(), MAX_SEATS));
  for (const auto& [key, seat] : seats) {
    if (!seat.isObject()) continue;
    if (seatInfoArr_.size() == MAX_SEATS) {
      log::warn("game: the seat list holds more than " + std::to_string(MAX_SEATS) + " seats; the rest is ignored");
      break;
    }
    seatInfoArr_.push_back(SeatEntry{seat.get("userID").toText(), seat.get("userName").toText()});
  }
  reraise(e);
}

void VIPModel::keepPushMiData(LiveGameEvent& e) {
  pushMiData_ = e.message();
  reraise(e);
}

void VIPModel::keepErrMsg(LiveGameEvent& e) {
  const Value& msg = e.message().get("Msg");
  if (msg.isNone()) errorMsg_.reset();
  else errorMsg_ = msg.toText();
  reraise(e);
}

void VIPModel::keepNothing(LiveGameEvent& e) { reraise(e); }

// ---- commands ---------------------------------------------------------------------------------

void VIPModel::commitBet() {
  if (session_) session_->commit();
}
void VIPModel::rebet() {
  if (session_) session_->reBet();
}
void VIPModel::cancelBet() {
  if (session_) session_->cancelBet();
}
void VIPModel::undoBet() {
  if (session_) session_->undoBet();
}
void VIPModel::changeDealer() {
  if (session_) session_->setChDealer();
}
void VIPModel::changeshuffle() {
  if (session_) session_->setChRoadmap();
}
void VIPModel::goDeal() {
  if (session_) session_->setChDeal();
}
void VIPModel::flyDeal() {
  if (session_) session_->setFlyPoker();
}
void VIPModel::addBet(std::int32_t betType, double amount) {
  if (session_) session_->addBet(betType, amount);
}
void VIPModel::setChip(const std::string& chipList) {
  if (session_) session_->setChip(chipList);
}
void VIPModel::sendPokerShow(const std::vector<std::string>& flags) {
  if (session_) session_->setMiPoker(flags);
}
void VIPModel::sendMipokerInfo(const Value& drag) {
  if (session_) session_->setMidata(drag);
}

// True while the awaited bet serial is not 0, or once committed bets total more than 0. Serial 0
// with a total of 50 is true; serial 0 with no committed record is false.
bool VIPModel::betAtStake() const {
  if (!session_) return false;
  const auto committed = session_->committedBets();
  return session_->awaitedBetSerial() != 0 || (committed && committed->total() > 0);
}

void VIPModel::preference() { Kel::musicControlPanelOpen(true); }
void VIPModel::messageHistory() { Kel::getBulletin(gameType_.value_or(""), gameCode_.value_or("")); }
void VIPModel::help() { Kel::getHelp(gameType_.value_or(""), "5"); }
void VIPModel::betHistory() { Kel::getBetRecord_VidioGame(gameType_.value_or("")); }
void VIPModel::stopBgm() { Kel::muteMusic(!Kel::getMusicMute()); }

// Leaves the table but keeps the model for the next setConnectStatus. Listeners go before close,
// or a status raised by closing would reach keepNetStatus and ask to close a table already left.
// The closed session stays held until the next connect replaces it.
void VIPModel::removeHandle() {
  vip_ = "";
  userEnterType_ = "";
  tableRole_ = TableRole::Left;
  loginType_ = "";
  waiting_ = false;
  subs_.clear();
  if (session_) session_->close();
}

}  // namespace game
