/*
 * Turns server messages and the table model's calls into LiveGameEvents, keeping the bet sets and
 * the round and player records in step. Once the connection opens, requests form a chain: login,
 * userInfo, tableList and videoLink, with each later one sent from the handler of the reply before
 * it. A bet travels from the pending set through commit() into inFlight_, and onBet() then books
 * what the server accepted into the committed and last committed sets. onUpdate() drives the
 * rounds: a new status word goes through statusChange(), which empties the pending set, hands an
 * unanswered bet over to unanswered_ and applies the final-bet and idle rules.
 */
#include "game/LiveGame.h"

#include <chrono>
#include <cmath>

#include "framework/events/ExpectEvent.h"
#include "game/BacLimitChecker.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace game {

using platform::core::Event;
using platform::core::Value;
namespace log = platform::core::log;

namespace {

// Prefers the runtime's clock and falls back to the system clock when no runtime is current; both
// count in milliseconds.
double wallMs() {
  if (auto* rt = platform::core::Runtime::current()) return static_cast<double>(rt->wallMs());
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The bet type of a reply key "b" + n; 0 for keys that name no bet type of the table (the server
// may add others that begin with "b").
int betTypeOfKey(const std::string& key) {
  if (key.size() < 2 || key[0] != 'b') return 0;
  double n = platform::core::textToNumber(std::string_view(key).substr(1));
  // Written as a negated range so that NaN, from a rest that is no number, fails it too. "b13"
  // gives 13 and "b14" gives 0.
  if (!(n >= 1 && n <= 13)) return 0;
  return static_cast<int>(n);
}

// Compared as numbers; a missing key is a difference, and so is NaN on either side.
bool differs(const Value& update, const char* key, double current) {
  const Value& v = update.get(key);
  if (v.isUndefined()) return true;
  return !(v.toNumber() == current);
}

}  // namespace

// The checker receives the pending and committed sets once, here, by shared pointer. The sets are
// therefore emptied with cancelBet() and never replaced: a new object in pending_ or committed_
// would leave the checker testing the old one.
LiveGame::LiveGame(std::shared_ptr<GameDefine> definition, GameLinkFactory linkFactory)
    : definition_(std::move(definition)), konnector_(std::make_unique<PlayerKonnector>(std::move(linkFactory))) {
  pending_ = definition_->getBetManager();
  committed_ = definition_->getBetManager();
  lastCommitted_ = definition_->getBetManager();
  limiter_ = definition_->getLimiter();
  checker_ = definition_->getLimitChecker();
  checker_->setBetManager(pending_);
  checker_->setCommitManager(committed_);
  checker_->setLimiter(limiter_);
  // The credit and the maximum are tested after a change, from this event, and a refused change is
  // taken back with an undo.
  subs_.push_back(pending_->subscribe(BetManagerEvent::CHANGE, [this](Event&) { onPendingChange(); }));

  subs_.push_back(konnector_->subscribe(PlayerKonnectorEvent::NET_STATUS, [this](Event& e) {
    if (const auto* pe = framework::expectEvent<PlayerKonnectorEvent>(e, "game")) onNetStatus(pe->status.value_or(""));
  }));
  listen(PlayerKonnectorEvent::ON_LOGIN, &LiveGame::onLogin);
  listen(PlayerKonnectorEvent::ON_USER_INFO, &LiveGame::onUserInfo);
  listen(PlayerKonnectorEvent::ON_TABLE_LIST, &LiveGame::onTableList);
  listen(PlayerKonnectorEvent::ON_VIDEO_LINK, &LiveGame::onVideoLink);
  listen(PlayerKonnectorEvent::ON_UPDATE, &LiveGame::onUpdate);
  listen(PlayerKonnectorEvent::ON_BET, &LiveGame::onBet);
  listen(PlayerKonnectorEvent::ON_RESTORE_CHIPS, &LiveGame::onRestoreChips);
  listen(PlayerKonnectorEvent::ON_UPDATE_MARQUEE, &LiveGame::onMarquee);
  listen(PlayerKonnectorEvent::ON_BET_JP, &LiveGame::onBetJP);
  listen(PlayerKonnectorEvent::ON_SETCHIP, &LiveGame::onSetChip);
  struct Relay {
    const char* from;
    const char* to;
  };
  // Messages that need no state of the session: their data goes on under the matching
  // LiveGameEvent type.
  static const Relay kRelays[] = {
      {PlayerKonnectorEvent::ON_WIN_JP, LiveGameEvent::ON_WIN_JP},
      {PlayerKonnectorEvent::ON_JP_FORM, LiveGameEvent::ON_JP_FORM},
      {PlayerKonnectorEvent::ON_POOL_INFO, LiveGameEvent::ON_POOL_INFO},
      {PlayerKonnectorEvent::ON_GAME_V_TABLELIST, LiveGameEvent::ON_GAME_V_TABLELIST},
      {PlayerKonnectorEvent::ON_PUSH_MIDATA, LiveGameEvent::ON_PUSH_MIDATA},
      {PlayerKonnectorEvent::ON_ERR_MSG, LiveGameEvent::ON_ERR_MSG},
      {PlayerKonnectorEvent::ON_UPDATE_SINGLE_STATUS, LiveGameEvent::ON_UPDATE_SINGLE_STATUS},
      {PlayerKonnectorEvent::ON_CHK, LiveGameEvent::ON_CHK},
      {PlayerKonnectorEvent::ON_HITING, LiveGameEvent::ON_HITING},
  };
  for (const Relay& r : kRelays) {
    // Copied out of the loop variable because the lambda outlives the loop; the string constant it
    // points to lives as long as the program.
    const char* to = r.to;
    subs_.push_back(konnector_->subscribe(
        r.from, [this, to](Event& e) {
          if (const auto* pe = framework::expectEvent<PlayerKonnectorEvent>(e, "game")) raiseMessage(to, pe->data);
        }));
  }
}

// Drops the subscriptions while every member still exists. Left to the default order, the members
// declared after subs_, such as inFlight_, would be destroyed first, with handlers bound to this
// still registered.
LiveGame::~LiveGame() { subs_.clear(); }

void LiveGame::listen(const char* type, void (LiveGame::*handler)(const Value&)) {
  subs_.push_back(konnector_->subscribe(
      type, [this, handler](Event& e) {
        if (const auto* pe = framework::expectEvent<PlayerKonnectorEvent>(e, "game")) (this->*handler)(pe->data);
      }));
}

void LiveGame::send(const char* action, Value params) { konnector_->callRemoteMethodAmf(action, std::move(params)); }

// Bet sets, records and the limiter travel as shared pointers to the live objects, so a listener
// that keeps one sees later changes too.
void LiveGame::raise(const char* type, LiveGameEvent::Data data, std::optional<std::string> status) {
  LiveGameEvent e(type);
  e.data = std::move(data);
  e.status = std::move(status);
  dispatchEvent(e);
}

// Has to come before connect(): the connection reads its own copy of the sid, and sid_ only serves
// the getter.
void LiveGame::setSid(std::string sid) {
  sid_ = sid;
  konnector_->sid = std::move(sid);
}

// The game type and code are handed over before the connection opens, so that "login", the first
// request, already carries them.
void LiveGame::connect(const std::string& address) {
  konnector_->gameType = definition_->gameType();
  konnector_->gameCode = definition_->gameCode();
  konnector_->connect("rtmp://" + address + "/" + definition_->gamePath());
}

void LiveGame::close() {
  connected_ = false;
  konnector_->close();
}

// ---- bets -------------------------------------------------------------------------------------

void LiveGame::addBet(std::int32_t betType, double amount) {
  if (!refusedInFlight()) pending_->addBet(betType, amount);
}
void LiveGame::undoBet() {
  if (!refusedInFlight()) pending_->undoBet();
}
void LiveGame::cancelBet() {
  if (!refusedInFlight()) pending_->cancelBet();
}
void LiveGame::reBet() {
  // onBet() rebuilds this set from each accepted reply and finalBetRule() may empty it, so a
  // re-bet can have nothing to add.
  if (!refusedInFlight()) pending_->addBetSet(lastCommitted_);
}

bool LiveGame::refusedInFlight() {
  if (!inFlight_) return false;
  // The chips on the table are the bet on its way: a chip placed now would be dropped unsent by
  // the reply, and one taken away would be shown off a bet the server holds.
  raise(LiveGameEvent::BET_INFO, pending_, std::string(BET_IN_FLIGHT));
  return true;
}

// commit() numbers bets from 1, so 0 cannot be mistaken for a bet.
std::int64_t LiveGame::awaitedBetSerial() const {
  if (inFlight_) return inFlight_->serial;
  return unanswered_ ? unanswered_->serial : 0;
}

// Gives the log a text such as "bet 4 of round 77 (b1=100 b2=50)".
std::string LiveGame::SentBet::describe() const {
  std::string out = "bet " + std::to_string(serial) + " of round " + roundSerial + " (";
  bool first = true;
  for (const auto& [type, amount] : amounts) {
    out += (first ? "b" : " b") + std::to_string(type) + "=" + platform::core::Value(amount).toText();
    first = false;
  }
  return out + ")";
}

bool LiveGame::bookable(int type, double amount, const char* what) const {
  const char* key = BacLimitChecker::limitKeyOf(type);
  // A type without a limit key gets NaN and so has no upper bound here, while a key the limiter
  // does not know gives 0, which refuses every positive amount. With a limit of 500, an amount of
  // 500 passes and 501 does not. Zero passes too, and the callers leave it out themselves.
  const double limit = key ? limiter_->getLimit(key) : NAN;
  // A missing limit (NaN) bounds nothing, as in the limit check.
  if (std::isfinite(amount) && amount >= 0 && !(amount > limit)) return true;
  log::warn(std::string("game: ") + what + " holds an amount no table takes, not booked: b" + std::to_string(type) +
            "=" + platform::core::Value(amount).toText());
  return false;
}

// Calls itself through the change event when it undoes. Example with a credit of 120: the total
// goes from 100 to 150 and is refused; undoBet() brings a nested call with total 100, which raises
// BET_INFO without a status; then the outer call raises BET_INFO with INSUFFICIENT_CREDIT. The
// refusal thus comes last, with the set already corrected.
void LiveGame::onPendingChange() {
  std::optional<std::string> status;
  const double total = pending_->total();
  const double credit = user_->credit();
  // Only a change that raised the total can be refused for the credit: an undo or a clear never
  // is, so taking a chip back never takes a second one with it. A credit that is no number
  // refuses every raise: an unknown balance never lets a bet pass.
  const bool raised = total > lastPendingTotal_;
  bool refused = false;
  // undoing_ exempts nested calls from the credit test only. The maximum is tested in them as
  // well, so a set still over a limit after one undo is undone a step further.
  if (raised && !undoing_ && (total > credit || std::isnan(credit))) {
    status = "INSUFFICIENT_CREDIT";
    refused = true;
  } else if (!checker_->checkMax()) {
    status = checker_->failedReason();
    refused = true;
  }
  // Stored before the undo, because the nested call stores the lower total. Stored afterwards, the
  // refused total would remain, and the next chip could pass as no raise and skip the credit test.
  lastPendingTotal_ = total;
  if (refused) {
    // Only the outermost call lowers the flag; a nested refusal would otherwise clear it while the
    // outer undo is still running.
    const bool outer = !undoing_;
    undoing_ = true;
    pending_->undoBet();  // raises the event of the set after the undo first
    if (outer) undoing_ = false;
  }
  raise(LiveGameEvent::BET_INFO, pending_, std::move(status));
}

void LiveGame::commit() {
  if (inFlight_) {
    log::debug("game: a bet is still unanswered; the commit sends nothing");
    return;
  }
  // The final bet skips the minimum, since it exists for a credit that lies below the table's
  // minimum.
  if (!finalBet_ && !checker_->checkMin()) {
    raise(LiveGameEvent::BET_INFO_COMMITTED, committed_, std::string("UNDER_MIN"));
    return;
  }
  SentBet sent;
  Value p = Value::object();
  for (int type = 1; type <= 13; ++type) {
    double amount = pending_->getAmount(type);
    if (amount > 0) {
      p.set("b" + std::to_string(type), amount);
      sent.amounts[type] = amount;
    }
  }
  if (pokerID) p.set("pokerID", *pokerID);
  p.set("roundSerial", round_->roundSerial());
  p.set("ts", wallMs());
  // The serial goes up with every commit that gets this far, connected or not, so no two bets of
  // this object share one.
  sent.serial = ++betSerial_;
  sent.roundSerial = round_->roundSerial();
  p.set("bs", static_cast<long long>(sent.serial));
  // Recorded before the request goes out, so a reply handled during send() would find its bet.
  // Without a connection nothing is recorded, as the pending set would then be locked for a bet
  // that has no reply to wait for.
  if (connected_) inFlight_ = std::move(sent);
  send("bet", std::move(p));
}

void LiveGame::onBet(const Value& m) {
  // Which bet the reply answers: the one in flight, or one the round left unanswered. A reply
  // without `bs` answers whichever is awaited; one with another serial answers nothing here.
  const Value& bs = m.get("bs");
  // Points at whichever slot the reply answers, so one piece of code below empties either. It
  // stays null when a reply without a serial comes while nothing is awaited; such a reply is still
  // processed, against the pending set. With bet 7 in flight and none unanswered, a reply for bet
  // 6 is set aside.
  std::optional<SentBet>* answered = nullptr;
  if (bs.isNone()) {
    answered = inFlight_ ? &inFlight_ : unanswered_ ? &unanswered_ : nullptr;
  } else if (inFlight_ && bs.toNumber() == static_cast<double>(inFlight_->serial)) {
    answered = &inFlight_;
  } else if (unanswered_ && bs.toNumber() == static_cast<double>(unanswered_->serial)) {
    answered = &unanswered_;
  } else {
    log::warn("game: a bet reply for bet " + bs.toText() + " came while " +
              (inFlight_ ? inFlight_->describe() + " is awaited" : std::string("no bet is awaited")) +
              "; set aside");
    return;
  }
  const bool late = answered == &unanswered_;
  std::optional<SentBet> sent;
  if (answered) {
    sent = std::move(*answered);
    // Moving out of an optional leaves it holding a value, so the slot needs the reset. It is
    // emptied before any event below, so listeners already find the bet answered.
    answered->reset();
  }

  const Value& runEor = m.get("runEor");
  // A reply without runEor is an acceptance; otherwise runEor is the reason of the refusal and
  // becomes the event's status.
  if (runEor.isNone()) {
    idleCount_ = 0;
    std::map<int, double> booked;
    for (const auto& [key, value] : m.entries()) {
      const int type = betTypeOfKey(key);
      if (!type) continue;
      // Only the types of the bet sent (or, with nothing on record, of the pending set) are
      // the player's; the server may echo others.
      const bool placed = sent ? sent->amounts.count(type) > 0 : pending_->getAmount(type) != 0;
      if (!placed) continue;
      const double amount = value.toNumber();
      if (!bookable(type, amount, "a bet reply")) continue;
      // Summed because two different keys can read as the same bet type.
      if (amount != 0) booked[type] += amount;
    }
    // The re-bet set is what the server booked, never a chip it was not sent.
    lastCommitted_->cancelBet();
    // The committed set adds up over the round while the re-bet set holds the latest reply only:
    // after replies of 100 and then 50 on b1, they hold 150 and 50.
    for (const auto& [type, amount] : booked) {
      lastCommitted_->addBet(type, amount);
      committed_->addBet(type, amount);
    }
    if (late) {
      std::string what;
      for (const auto& [type, amount] : booked) what += " b" + std::to_string(type) + "=" + Value(amount).toText();
      log::warn("game: " + sent->describe() + " was accepted after the round moved on; booked:" + what);
    } else {
      // Only a reply in time empties the pending set. For a late one statusChange() has done so
      // already, and chips found there now were placed since.
      pending_->cancelBet();
    }
    raise(LiveGameEvent::BET_INFO_COMMITTED, committed_, std::string("TOTAL_BET"));
  } else {
    if (late) log::warn("game: " + sent->describe() + " was refused after the round moved on: " + runEor.toText());
    // A refusal changes no bet set, so the chips stay pending and can be committed again under a
    // new serial.
    raise(LiveGameEvent::BET_INFO_COMMITTED, committed_, runEor.toText());
  }
  // Any reply that was not set aside, accepted or refused, renews the allowance of setFlyPoker().
  flyCount_ = 0;
}

void LiveGame::onRestoreChips(const Value& m) {
  // Keeps the restored bets through a "betting" status that follows directly; statusChange() would
  // otherwise empty the committed set there. The restored chips replace the set instead of adding
  // to it.
  restored_ = true;
  committed_->cancelBet();
  for (const auto& [key, value] : m.entries()) {
    const int type = betTypeOfKey(key);
    if (!type) continue;
    const double amount = value.toNumber();
    if (bookable(type, amount, "restored chips") && amount != 0) committed_->addBet(type, amount);
  }
  raise(LiveGameEvent::BET_INFO_COMMITTED, committed_, std::string("TOTAL_BET"));
}

// ---- requests of the table ----------------------------------------------------------------------

void LiveGame::setChip(const std::string& chipList) {
  // The list goes out under both spellings of the key, and onSetChip() reads either one.
  send("setChipValue", Value::object({{"chiplist", chipList}, {"chipList", chipList}}));
}

void LiveGame::setMiPoker(const std::vector<std::string>& flags) {
  Value list = Value::array();
  for (const std::string& f : flags) list.push(f);
  send("OpenPoker", Value::object({{"opoker", list}}));
}

void LiveGame::setMidata(const Value& drag) { send("setMidata", Value::object({{"midata", drag}})); }

void LiveGame::setChDealer() {
  if (vipLevel_ != 2 && vipLevel_ != 3) return;
  // One request closes the lock, and statusChange() opens it again. The count restarts at 0 here,
  // so with a window of 10 the eleventh "betting" after the request is the one that opens it.
  if (chDealerLock_) {
    raise(LiveGameEvent::ON_CHG_DEALER, Value::object({{"status", false}}));
    return;
  }
  chDealerLock_ = true;
  bettingSinceChDealer_ = 0;
  send("ChangeDealer");
  raise(LiveGameEvent::ON_CHG_DEALER, Value::object({{"status", true}}));
}

// The hand is the second part of the round number: "12-7-3" gives 7, which is above 5 and sends
// the request, while "12-5" gives 5 and is refused.
void LiveGame::setChRoadmap() {
  if (vipLevel_ != 2 && vipLevel_ != 3) return;
  const std::string& roundNo = round_->roundNo();
  std::size_t dash = roundNo.find('-');
  // Stays 0 for a round number without a dash, which refuses the request.
  int hand = 0;
  if (dash != std::string::npos) {
    std::string_view second = std::string_view(roundNo).substr(dash + 1);
    // Without a second dash find() gives npos, and substr() then keeps the whole rest.
    second = second.substr(0, second.find('-'));
    hand = platform::core::toInt32(platform::core::textToNumber(second));
  }
  if (hand > CLEAN_ROAD_MIN_HAND) {
    send("CleanRoadmap");
    raise(LiveGameEvent::ON_CHG_ROADMAP, Value::object({{"status", true}}));
  } else {
    raise(LiveGameEvent::ON_CHG_ROADMAP, Value::object({{"status", false}}));
  }
}

void LiveGame::setChDeal() {
  if (vipLevel_ != 2 && vipLevel_ != 3) return;
  send("setDealing");
}

// Sends the same request as setChDeal() but counts it: three may go out between bet replies, and
// the fourth call raises ON_FLY_POKER_MAX instead.
void LiveGame::setFlyPoker() {
  if (vipLevel_ != 2 && vipLevel_ != 3) return;
  if (flyCount_ < FLY_DEAL_MAX) {
    send("setDealing");
    ++flyCount_;
  } else {
    raise(LiveGameEvent::ON_FLY_POKER_MAX);
  }
}

// ---- login chain ------------------------------------------------------------------------------

void LiveGame::onNetStatus(const std::string& code) {
  if (code == "NetConnection.Connect.Success") {
    Value p = Value::object();
    p.set("lang", lang_.value_or(""));
    if (limitID) p.set("limitID", *limitID);
    if (roomID) p.set("roomID", *roomID);
    if (lineType_) p.set("lineType", *lineType_);
    if (loginType_) p.set("mode", *loginType_);
    // The flag goes up after the request: "login" is sent on the link's own open state.
    send("login", std::move(p));
    connected_ = true;
  } else if (code == "NetConnection.Connect.Closed") {
    connected_ = false;
  }
  // Raised for every code, after connected_ has been brought up to date.
  raise(LiveGameEvent::NET_STATUS, {}, code);
}

void LiveGame::onLogin(const Value&) { send("userInfo"); }

void LiveGame::onUserInfo(const Value& m) {
  limiter_->setUserInfo(m);
  send("tableList");
  user_->setData(m);
  raise(LiveGameEvent::USER_INFO, std::shared_ptr<const UserInfo>(user_));
}

void LiveGame::onTableList(const Value& m) {
  // Until this message arrives the level is 0, and the VIP commands return without sending.
  vipLevel_ = m.get("vip").toInt32();
  // The copy allows set() on a const message, but it shares its content as in onUpdate(), so m
  // shows the added key too.
  Value table = m;
  if (loginType_) table.set("logintype", *loginType_);
  limiter_->setTableInfo(table);
  raise(LiveGameEvent::BET_LIMIT, limiter_);
  send("videoLink");
}

void LiveGame::onVideoLink(const Value& m) { raise(LiveGameEvent::VIDEO_IP, m); }
void LiveGame::onMarquee(const Value& m) { raise(LiveGameEvent::MARQUEE, m); }

void LiveGame::onBetJP(const Value& m) {
  idleCount_ = 0;
  Value data = Value::object();
  if (m.has("runEor")) data.set("runEor", m.get("runEor"));
  raise(LiveGameEvent::ON_BET_JP, data);
}

void LiveGame::onSetChip(const Value& m) {
  const Value& status = m.get("status");
  // Any status but the text "failed", even a missing one, counts as success. After a failure the
  // event carries the list still in force.
  if (!(status.isText() && status.text() == "failed")) {
    const Value& list = m.has("chipList") ? m.get("chipList") : m.get("chiplist");
    if (!list.isNone()) user_->setChipList(list.toText());
  }
  raise(LiveGameEvent::ON_SETCHIP, Value::object({{"chiplist", user_->chipList()}, {"status", status}}));
}

// ---- rounds -----------------------------------------------------------------------------------

void LiveGame::onUpdate(const Value& update) {
  Value u = update;  // shared: the payoff fix below is seen by every holder of the message
  const Value& status = u.get("status");
  if (!status.isNone()) {
    std::string word = status.toText();
    // The comparison needs the old status, so it precedes setData(). statusChange() therefore
    // works with the credit known before this update.
    if (word != round_->status()) statusChange(word);
  }
  round_->setData(u);
  raise(LiveGameEvent::ROUND_INFO, std::shared_ptr<const RoundInfo>(round_));
  const Value& payoff = u.get("payoff");
  // Replaced before the comparison and before setData(), so both work with a number.
  if (payoff.isText() && payoff.text() == ".") u.set("payoff", 0);
  if (differs(u, "credit", user_->credit()) || differs(u, "payoff", user_->payoff())) {
    user_->setData(u);
    raise(LiveGameEvent::USER_INFO, std::shared_ptr<const UserInfo>(user_));
  }
}

void LiveGame::statusChange(const std::string& word) {
  std::optional<std::string> committedStatus;
  if (inFlight_) {
    // The round moved on under a bet the server has not answered: the player is told, and the
    // bet stays answerable for this round (a late "yes" is still booked and shown).
    log::warn("game: " + inFlight_->describe() + " was not answered before the round went to \"" + word + "\"");
    committedStatus = BET_NOT_CONFIRMED;
    unanswered_ = std::move(inFlight_);
    inFlight_.reset();
  }
  // Comes after the hand-over above: a bet still in flight when one of these two words arrives is
  // dropped at once, and its late reply will be set aside.
  if (word == "initing" || word == "betting") unanswered_.reset();
  pending_->cancelBet();
  if (word == "initing") {
    committed_->cancelBet();
  } else if (word == "betting") {
    pokerID = "";
    if (!restored_) committed_->cancelBet();
    finalBetRule();
    // Counts betting phases without a bet reply; an accepted bet or a jackpot bet reply sets it
    // back to 0.
    ++idleCount_;
    if (++bettingSinceChDealer_ > CHANGE_DEALER_WINDOW) {
      chDealerLock_ = false;
      bettingSinceChDealer_ = 0;
    }
  } else if (word == "waiting") {
    idleRule();
  }
  raise(LiveGameEvent::BET_INFO_COMMITTED, committed_, std::move(committedStatus));
  raise(LiveGameEvent::STATUS_CHANGED, {}, word);
  // Cleared last, so a restore outlives exactly one status change.
  restored_ = false;
}

void LiveGame::finalBetRule() {
  const double credit = user_->credit();
  const double minimum = limiter_->getLimit("roundBetMin");
  // With a minimum of 100, a credit of 60 starts the final bet, and 100 or more, or less than 1,
  // ends it. While it lasts, each "betting" empties the re-bet set and raises ACTIVE again,
  // whereas INACTIVE is raised once. A NaN credit leaves the state as it is.
  if (credit >= 1 && credit < minimum) {
    lastCommitted_->cancelBet();
    finalBet_ = true;
    raise(LiveGameEvent::FINAL_BET, Value::object({{"credit", credit}}), std::string("ACTIVE"));
  } else if (finalBet_ && (credit < 1 || credit >= minimum)) {
    lastCommitted_->cancelBet();
    finalBet_ = false;
    raise(LiveGameEvent::FINAL_BET, Value::object({{"credit", credit}}), std::string("INACTIVE"));
  }
}

// Tested at "waiting", after "betting" has raised the count: 5 raises IDLE3, 10 raises IDLE5, and
// from 11 on every "waiting" raises IDLE_PAUSE. Players whose kick flag is not "Y" get none of
// these.
void LiveGame::idleRule() {
  if (user_->kick() != "Y") return;
  if (idleCount_ > 10) raise(LiveGameEvent::IDLE_PAUSE);
  else if (idleCount_ == 10) raise(LiveGameEvent::IDLE5);
  else if (idleCount_ == 5) raise(LiveGameEvent::IDLE3);
}

}  // namespace game
