/*
 * Serves the players of one table: client messages become bets and commands, and the table's
 * rounds become updates. A message passes request(), which checks session and role and then runs
 * the handler listed in kActions; the table calls back for updates, results and the squeezer.
 * clients_ is keyed by connection and loses its entry when the connection goes, while players_ is
 * keyed by account and keeps stakes, payoff and bookings beyond that. Money is booked in bet() and
 * settled in onResult(), which the table calls before its "waiting" update. The settings in
 * faults_ make replies, payoffs and heartbeats depart from this normal course.
 */
#include "tools/house/game/GameService.h"

#include <cmath>

#include "platform/core/Log.h"

namespace house::game {

using platform::core::Value;
namespace log = platform::core::log;

namespace {

constexpr const char* kDealers[] = {"Dealer", "Anna", "Bella", "Cora", "Dana"};

std::string roleOf(const Account& a) {
  const std::string role = a.extra.get("role").toText();
  if (role == "master" || role == "host" || role == "observer") return role;
  // Any other role text counts as an ordinary seat, which has no right to the command actions.
  return "seat";
}

double limitOf(const Account& a, const char* key, double fallback) {
  const Value& v = a.extra.get(key);
  // A limit stored as text is not converted; the fallback applies.
  return v.isNumber() ? v.number() : fallback;
}

// The upper limit of a bet type, by the groups the client checks too.
double maxOf(int type, const TableLimits& l) {
  switch (type) {
    case 3: return l.tie;
    case 4: case 5: return l.pair;
    case 6: case 7: return l.ou;
    case 12: return l.eitherPair;
    case 13: return l.perfectPair;
    // Banker (1) and player (2) take the general limit here.
    default: return l.max;
  }
}

// Accepts one to five chips of the ladder, in any order: "5,50,500" passes, "5,7" does not. The
// loop runs while start <= size so that the empty item after a trailing comma, as in "5,", is seen
// and refused.
bool isChipList(const std::string& text) {
  static const long long kLadder[] = {1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 500000,
                                      1000000, 5000000, 10000000, 50000000, 100000000};
  if (text.empty()) return false;
  int count = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Digits alone and at most ten of them: this is what keeps std::stoll below from throwing.
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > 10) return false;
    bool onLadder = false;
    for (long long v : kLadder) onLadder |= std::stoll(item) == v;
    if (!onLadder || ++count > 5) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

GameService::GameService(platform::core::Runtime& runtime, Accounts& accounts, dealer::Table& table, std::string videoHost)
    : runtime_(runtime), accounts_(accounts), table_(table), videoHost_(std::move(videoHost)) {
  handle("serverHandlerAMF", [this](ServerSession& s, const std::vector<Value>& args, Reply) {
    if (args.empty() || !args[0].isObject()) return;
    request(s, args[0]);
  });
  // The table and the service end in either order: the table's calls check that the service is there.
  auto alive = lifetime_.ref(this);
  table_.onUpdate = [this, alive](const Value& round) {
    if (alive) onRound(round);
  };
  table_.onResult = [this, alive](const dealer::Hand& hand) {
    if (alive) onResult(hand);
  };
  table_.chooseSqueezer = [this, alive] { return !alive ? dealer::Squeezer{} : chooseSqueezer(); };
  chk_ = runtime_.setInterval(1000, [this] { heartbeat(); });
}

GameService::~GameService() {
  // The interval holds a bare this, so it has to end with the service. The table's callbacks and
  // the delayed replies go by lifetime_ instead.
  runtime_.clearTimer(chk_);
}

bool GameService::accept(ServerSession& s, const std::vector<Value>&) {
  Client c;
  c.session = &s;
  clients_[s.id()] = c;
  return true;
}

void GameService::left(ServerSession& s) {
  auto it = clients_.find(s.id());
  if (it == clients_.end()) return;
  // Read before the erase, which ends the entry. The new seat list then goes to the clients that
  // remain.
  const bool seated = it->second.loggedIn && it->second.role != "observer";
  clients_.erase(it);
  if (seated) seatsChanged();
}

GameService::Client* GameService::clientOf(ServerSession& s) {
  auto it = clients_.find(s.id());
  return it == clients_.end() ? nullptr : &it->second;
}

// Makes an empty record at an account's first use. The const readers at the end of the file use
// find() instead and add nothing.
GameService::Player& GameService::player(const std::string& accountId) { return players_[accountId]; }

void GameService::send(ServerSession& s, const std::string& action, Value data) {
  if (!data.isObject()) data = Value::object();
  // Set last, so an "action" field already in the data cannot replace the message's own.
  data.set("action", action);
  s.call("dadadaamf", {std::move(data)});
}

// The account can set min and max; the other limits keep the defaults of TableLimits, and so does
// everything when the session has no account.
TableLimits GameService::limitsOf(const Client& c) const {
  TableLimits l;
  if (auto a = accounts_.accountOf(c.sid)) {
    l.min = limitOf(*a, "min", l.min);
    l.max = limitOf(*a, "max", l.max);
  }
  return l;
}

// The flag true marks a command, which request() allows to a master or host alone. "login" is
// absent because it has to run before the session check.
const std::map<std::string, GameService::Action> GameService::kActions = {
    {"userInfo", {&GameService::userInfo}},
    {"tableList", {&GameService::tableList}},
    {"videoLink", {&GameService::videoLink}},
    {"bet", {&GameService::takeBet}},
    {"setChipValue", {&GameService::setChipValue}},
    {"setMidata", {&GameService::setMidata}},
    {"OpenPoker", {&GameService::openPoker}},
    {"ChangeDealer", {&GameService::changeDealer, true}},
    {"CleanRoadmap", {&GameService::cleanRoadmap, true}},
    {"setDealing", {&GameService::setDealing, true}},
};

void GameService::request(ServerSession& s, const Value& m) {
  Client* c = clientOf(s);
  if (!c) return;
  const std::string action = m.get("action").toText();
  const std::string sid = m.get("sid").toText();
  // Counted ahead of the checks, so refused and unknown requests are in the number too.
  ++received_[action];
  // Logging in names the session that every later request must carry.
  if (action == "login") return login(s, *c, m);
  // Every other request must come from the session this connection logged in with, and that
  // session must still be alive. Otherwise the client is told and the connection ends: a request
  // dropped in silence (a bet above all) would leave the table waiting for an answer.
  if (!c->loggedIn || sid != c->sid || !accounts_.alive(sid)) {
    log::info("house game: a request from a connection that is not logged in was refused");
    send(s, "errMsg", Value::object({{"Msg", "SID_IS_NOT_EXIST"}}));
    s.close();
    return;
  }
  auto account = accounts_.accountOf(sid);
  if (!account) return;
  Player& p = player(c->accountId);
  auto it = kActions.find(action);
  if (it == kActions.end()) {
    log::debug("house game: unknown request " + action);
    return;
  }
  if (it->second.command && c->role != "master" && c->role != "host") {
    send(s, "errMsg", Value::object({{"Msg", "NO_PRIVILEGE"}}));
    return;
  }
  (this->*it->second.handler)(Request{s, *c, m, *account, p});
}

void GameService::login(ServerSession& s, Client& c, const Value& m) {
  const std::string sid = m.get("sid").toText();
  auto account = accounts_.accountOf(sid);
  if (!account) {
    send(s, "errMsg", Value::object({{"Msg", "SID_IS_NOT_EXIST"}}));
    s.close();
    return;
  }
  c.sid = sid;
  c.accountId = account->id;
  c.role = roleOf(*account);
  // "upSeat" turns a seat into an observer; a master or host keeps its role.
  if (m.get("mode").toText() == "upSeat") c.role = c.role == "seat" ? "observer" : c.role;
  c.loggedIn = true;
  // Numbers come from a running counter, so a seat that is left is not handed to the next player.
  // The others hear of the new seat when this client asks for its video link, which calls
  // seatsChanged().
  if (c.role != "observer") c.seat = nextSeat_++;
  send(s, "onLogin", Value::object({{"status", "ok"}}));
}

void GameService::userInfo(const Request& r) {
  const TableLimits l = limitsOf(r.client);
  Value u = Value::object();
  u.set("userName", r.account.name);
  u.set("userID", r.account.id);
  u.set("credit", accounts_.credit(r.client.sid).value_or(0));
  u.set("payoff", r.player.payoff);
  // The answer already holds the last settlement: the updates of this connection never repeat it.
  r.client.payoffSentFor = r.player.settledSerial;
  u.set("kick", r.client.role == "master" || r.client.role == "host" ? "N" : "Y");
  u.set("chipList", r.player.chipList);
  u.set("chipFilter", CHIP_FILTER);
  u.set("currencyPic", currencySign(r.account));
  u.set("currencyRate", 1);
  u.set("min", l.min);
  u.set("max", l.max);
  u.set("tie", l.tie);
  u.set("pair", l.pair);
  u.set("ou", l.ou);
  u.set("eitherPair", l.eitherPair);
  u.set("perfectPair", l.perfectPair);
  send(r.session, "onUserInfo", u);
}

void GameService::tableList(const Request& r) {
  const TableLimits l = limitsOf(r.client);
  const std::string& role = r.client.role;
  Value t = Value::object();
  t.set("vip", role == "master" ? "3" : role == "host" ? "2" : "0");
  t.set("max", l.max);
  t.set("min", l.min);
  t.set("tieMax", l.tie);
  t.set("pairMax", l.pair);
  t.set("ouMax", l.ou);
  t.set("eitherPairMax", l.eitherPair);
  t.set("perfectPairMax", l.perfectPair);
  t.set("seatID", r.client.seat);
  t.set("maxProfit", 0);
  t.set("max2", 0);
  t.set("min2", 0);
  t.set("jpPoker", "");
  send(r.session, "onTableList", t);
}

void GameService::videoLink(const Request& r) {
  send(r.session, "onVideoLink", Value::object({{"ip0", videoHost_}, {"ip1", videoHost_}}));
  // A player back in the middle of a round finds the bets that are already on the table.
  const Player& p = r.player;
  // The serial check keeps chips of an earlier round off the table. Once the round is settled the
  // stakes are empty, so nothing is restored then either.
  if (p.roundSerial == table_.round().get("roundSerial").toText() && !p.stakes.empty()) {
    Value chips = Value::object();
    for (auto [type, amount] : p.stakes) chips.set("b" + std::to_string(type), amount);
    send(r.session, "onRestoreChips", chips);
  }
  seatsChanged();
  sendUpdate(r.client);
}

void GameService::takeBet(const Request& r) {
  ++betsReceived_[r.client.accountId];
  // A bet sent again (the client's reply was lost on the way) is answered again, not booked again.
  const Value& bs = r.message.get("bs");
  if (!bs.isNone()) {
    // Replies are stored for booked bets alone, so a refused bet that is sent again is judged
    // afresh. The stored reply goes out without the credit update, as no money moved this time.
    // The store belongs to the connection: after a reconnect it starts empty.
    auto done = r.client.replies.find(bs.toNumber());
    if (done != r.client.replies.end()) return replyBet(r.session.id(), done->second.clone(), false);
  }
  bet(r.client, r.message);
}

void GameService::setChipValue(const Request& r) {
  const std::string list = r.message.get("chipList").toText();
  if (isChipList(list)) {
    r.player.chipList = list;
    send(r.session, "onSetChip", Value::object({{"status", "ok"}, {"chipList", list}}));
  } else {
    send(r.session, "onSetChip", Value::object({{"status", "failed"}}));
  }
}

void GameService::setMidata(const Request& r) {
  // The drag fields go to every other seat at the top level of the message.
  const Value drag = r.message.get("midata");
  for (auto& [id, other] : clients_) {
    if (other.session == &r.session || !other.loggedIn) continue;
    // Each receiver gets its own object, since send() writes the action into it.
    Value pushed = Value::object();
    for (const auto& [k, v] : drag.entries()) pushed.set(k, v);
    send(*other.session, "pushMidata", pushed);
  }
}

void GameService::openPoker(const Request& r) {
  std::vector<std::string> flags;
  for (const Value& f : r.message.get("opoker").items()) flags.push_back(f.toText());
  // miName is empty outside a squeeze, so the cards open for the account that is squeezing and for
  // nobody else.
  if (table_.round().get("miName").toText() == r.client.accountId) table_.openCards(flags);
}

// The 5 is the length of kDealers and must change with it; after "Dana" the names start again at
// "Dealer".
void GameService::changeDealer(const Request&) { table_.changeDealer(kDealers[++dealerNo_ % 5]); }
void GameService::cleanRoadmap(const Request&) { table_.cleanRoad(); }
void GameService::setDealing(const Request&) { table_.dealNow(); }

// Takes a bet whole or not at all: every amount is checked before the credit, the stakes or the
// stored replies change, so any refusal leaves the money as it was. Each outcome is answered
// through replyBet().
void GameService::bet(Client& c, const Value& m) {
  const std::string sid = c.sid;
  Player& p = player(c.accountId);
  const Value& round = table_.round();
  const std::string serial = round.get("roundSerial").toText();
  // The first bet of a round drops whatever stakes the player still has from an earlier one, so
  // that the limits below add up this round alone.
  if (p.roundSerial != serial) {
    p.roundSerial = serial;
    p.stakes.clear();
  }
  auto refuse = [&](const std::string& id) { replyBet(c.session->id(), Value::object({{"runEor", id}}), false); };
  if (!faults_.refuseBets.empty()) return refuse(faults_.refuseBets);
  if (c.role == "observer") return refuse("NO_PRIVILEGE");
  // The client has to name the round it bets on. A bet that arrives late is thus refused even when
  // the next round is already open for betting.
  if (table_.status() != "betting" || m.get("roundSerial").toText() != serial) return refuse("BET_MAX_TIME");

  std::map<int, double> amounts;
  double total = 0;
  for (int type = 1; type <= 13; ++type) {
    const Value& v = m.get("b" + std::to_string(type));
    if (v.isNone()) continue;
    double a = v.toNumber();
    // Written as !(a > 0) so that NaN is refused as well as zero and negative amounts; infinity is
    // caught by isfinite.
    if (!(a > 0) || !std::isfinite(a)) return refuse("UNDER_MIN");
    amounts[type] = a;
    total += a;
  }
  const double credit = accounts_.credit(sid).value_or(0);
  const TableLimits l = limitsOf(c);
  if (amounts.empty()) return refuse("PLEASE_BET");
  if (total > credit) return refuse("INSUFFICIENT_CREDIT");
  // A player whose credit is below the minimum may still bet what is left. With a minimum of 20, a
  // credit of 15 may stake 15, but with a credit of 25 a stake of 15 is refused.
  const bool finalBet = credit < l.min;
  for (auto [type, a] : amounts) {
    // Looked up, not indexed: a refused bet must leave no stake entry behind (it would be
    // restored as a chip and settled as a round the player took part in).
    auto held = p.stakes.find(type);
    const double already = held == p.stakes.end() ? 0 : held->second;
    // The maximum holds for the round's sum: with a limit of 1000 and 800 already staked, another
    // 300 is refused. The minimum below looks at the new amount alone.
    if (a + already > maxOf(type, l)) return refuse("OVER_MAX");
    if (!finalBet && a < l.min) return refuse("UNDER_MIN");
  }
  accounts_.book(sid, total);
  // Kept for onResult(), which settles through this session even if the connection has gone by
  // then.
  p.sid = sid;
  // Unlike the stakes, this sum by round is not cleared at settlement, so booked() can still
  // answer for past rounds.
  p.booked[serial] += total;
  Value reply = Value::object();
  for (auto [type, a] : amounts) {
    p.stakes[type] += a;
    reply.set("b" + std::to_string(type), a);
  }
  reply.set("bs", m.get("bs"));
  if (!m.get("bs").isNone()) c.replies[m.get("bs").toNumber()] = reply.clone();
  replyBet(c.session->id(), reply, true);
}

// Looks the client up by connection id because a delayed or held reply may come due after the
// client has left; it is then discarded.
void GameService::deliverBet(std::uint64_t clientId, const Value& reply, bool credit) {
  auto it = clients_.find(clientId);
  if (it == clients_.end()) return;
  send(*it->second.session, "onBet", reply.clone());
  if (credit) sendUpdate(it->second);
}

// Sends the answer to a bet, bent by the configured fault. The bet itself is already decided: with
// Drop, an accepted bet stays booked though the client hears nothing. With Duplicate, a first copy
// goes out at once without the credit update, then the usual one follows, after the delay if one
// is set.
void GameService::replyBet(std::uint64_t clientId, Value reply, bool credit) {
  switch (faults_.betReply) {
    case BetReply::Drop:
      return;
    case BetReply::HoldToNextRound:
    case BetReply::AfterStatusChange:
      held_.push_back(HeldReply{clientId, std::move(reply), credit, faults_.betReply,
                                table_.round().get("roundSerial").toText()});
      return;
    case BetReply::Duplicate:
      deliverBet(clientId, reply, false);
      break;
    case BetReply::Normal:
      break;
  }
  auto deliver = [this, clientId, reply, credit] { deliverBet(clientId, reply, credit); };
  if (faults_.betReplyDelayMs <= 0) return deliver();
  auto alive = lifetime_.ref(this);
  // deliver holds a bare this, so alive must be asked before it is called.
  runtime_.setTimeout(faults_.betReplyDelayMs, [alive, deliver] {
    if (alive) deliver();
  });
}

void GameService::sendUpdate(Client& c) {
  if (!c.loggedIn) return;
  Value u = table_.round().clone();
  u.set("credit", accounts_.credit(c.sid).value_or(0));
  Player& p = player(c.accountId);
  if (faults_.payoffEveryUpdate) {
    u.set("payoff", p.payoff);
  } else if (!p.settledSerial.empty() && c.payoffSentFor != p.settledSerial) {
    u.set("payoff", p.payoff);
    c.payoffSentFor = p.settledSerial;
  } else {
    u.set("payoff", ".");
  }
  send(*c.session, "onUpdate", u);
}

void GameService::onRound(const Value&) {
  const std::string before = lastStatus_;
  lastStatus_ = table_.status();
  for (auto& [id, c] : clients_) sendUpdate(c);
  // Countdown ticks publish without changing the status, so the comparison keeps them from
  // releasing replies. Releasing after the loop puts a held reply behind the update that shows the
  // new status.
  if (!held_.empty() && lastStatus_ != before) releaseHeld();
}

void GameService::releaseHeld() {
  const std::string serial = table_.round().get("roundSerial").toText();
  std::vector<HeldReply> due;
  for (auto it = held_.begin(); it != held_.end();) {
    // AfterStatusChange is due at the first change, HoldToNextRound when betting is open under
    // another serial. Due replies leave held_ before any is sent, so the list is not being walked
    // during the sending.
    const bool now = it->until == BetReply::AfterStatusChange ||
                     (table_.status() == "betting" && it->roundSerial != serial);
    if (now) {
      due.push_back(std::move(*it));
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  for (const HeldReply& h : due) deliverBet(h.clientId, h.reply, h.credit);
}

// What one unit staked brings back, the stake included; 0 means it is lost. 100 on the banker
// returns 195 on a win, 95 of it profit, and a tie gives back banker and player stakes unchanged.
double GameService::returnPerUnit(int type, const dealer::Hand& h) {
  const dealer::Winner w = h.winner();
  switch (type) {
    case 1: return w == dealer::Winner::Banker ? 1.95 : w == dealer::Winner::Tie ? 1 : 0;
    case 2: return w == dealer::Winner::Player ? 2 : w == dealer::Winner::Tie ? 1 : 0;
    case 3: return w == dealer::Winner::Tie ? 9 : 0;
    case 4: return h.bankerPair() ? 12 : 0;
    case 5: return h.playerPair() ? 12 : 0;
    case 6: return !h.small() ? 1.5 : 0;
    case 7: return h.small() ? 2.5 : 0;
    case 12: return h.bankerPair() || h.playerPair() ? 6 : 0;
    case 13: return h.perfectPair() ? 26 : 0;
    default: return 0;
  }
}

void GameService::onResult(const dealer::Hand& hand) {
  const std::string serial = table_.round().get("roundSerial").toText();
  for (auto& [accountId, p] : players_) {
    (void)accountId;
    // Players without a stake in this round keep their last payoff and settledSerial, so
    // sendUpdate() has nothing new to tell them.
    if (p.roundSerial != serial || p.stakes.empty()) continue;
    double staked = 0, returned = 0;
    for (auto [type, a] : p.stakes) {
      staked += a;
      returned += a * returnPerUnit(type, hand);
    }
    // The payoff shown is net, while settle() gets both sums. With 100 on the banker and 10 on the
    // tie, a banker win returns 195 against 110 staked, a payoff of 85.
    p.payoff = returned - staked;
    p.settledSerial = serial;
    p.stakes.clear();
    // Through the session that bet, which outlives its connection: a player who left mid-round
    // is paid all the same.
    accounts_.settle(p.sid, staked, returned);
  }
}

void GameService::heartbeat() {
  if (faults_.stopChk) return;
  for (auto& [id, c] : clients_)
    if (c.loggedIn) send(*c.session, "chk", Value::object({{"time", static_cast<double>(runtime_.wallMs())}}));
}

void GameService::seatsChanged() {
  Value seats = Value::object();
  for (auto& [id, c] : clients_) {
    // Observers are not listed as seats, but the second loop sends them the list as well.
    if (!c.loggedIn || c.role == "observer") continue;
    auto a = accounts_.accountOf(c.sid);
    seats.set("seat" + std::to_string(c.seat),
              Value::object({{"userID", c.accountId}, {"userName", a ? a->name : c.accountId}}));
  }
  for (auto& [id, c] : clients_)
    if (c.loggedIn) send(*c.session, "onVtableUpdate", seats.clone());
}

dealer::Squeezer GameService::chooseSqueezer() {
  // The seated player with the biggest stake on banker or player squeezes that side.
  dealer::Squeezer best;
  // Starting from 0 with a strict comparison, a round without banker or player stakes leaves the
  // user id empty, so nobody squeezes. Among equal stakes the first one found stays, and banker is
  // looked at before player.
  double most = 0;
  const std::string serial = table_.round().get("roundSerial").toText();
  for (auto& [id, c] : clients_) {
    if (!c.loggedIn || c.role == "observer") continue;
    Player& p = player(c.accountId);
    if (p.roundSerial != serial) continue;
    for (int type : {1, 2}) {
      // count() comes first because indexing alone would add a zero stake, and a player with any
      // entry is treated as having bet.
      double a = p.stakes.count(type) ? p.stakes[type] : 0;
      if (a > most) {
        most = a;
        best.userId = c.accountId;
        best.side = type == 1 ? "banker" : "player";
      }
    }
  }
  return best;
}

void GameService::dropConnections() {
  // The sessions are collected first because closing one can lead to left(), which erases from
  // clients_ and would upset a loop over it.
  std::vector<ServerSession*> sessions;
  for (auto& [id, c] : clients_) sessions.push_back(c.session);
  for (ServerSession* s : sessions) s->close();
}

void GameService::sendBadMessage() {
  for (auto& [id, c] : clients_) {
    if (!c.loggedIn) continue;
    send(*c.session, "noSuchAction", Value::object({{"junk", 1}}));
    // Calls the session directly, since send() would replace a value that is not an object with an
    // empty one.
    c.session->call("dadadaamf", {Value("not a map")});
  }
}

void GameService::sendErrMsg(const std::string& msgId) {
  for (auto& [id, c] : clients_)
    if (c.loggedIn) send(*c.session, "errMsg", Value::object({{"Msg", msgId}}));
}

void GameService::sendMarquee(const std::string& text) {
  for (auto& [id, c] : clients_)
    if (c.loggedIn) send(*c.session, "onUpdateMarquee", Value::object({{"marquee", text}}));
}

std::size_t GameService::received(const std::string& action) const {
  auto it = received_.find(action);
  return it == received_.end() ? 0 : it->second;
}

std::size_t GameService::betsReceived(const std::string& accountId) const {
  auto it = betsReceived_.find(accountId);
  return it == betsReceived_.end() ? 0 : it->second;
}

double GameService::booked(const std::string& accountId, const std::string& roundSerial) const {
  auto it = players_.find(accountId);
  if (it == players_.end()) return 0;
  auto b = it->second.booked.find(roundSerial);
  return b == it->second.booked.end() ? 0 : b->second;
}

std::map<int, double> GameService::stakes(const std::string& accountId) const {
  auto it = players_.find(accountId);
  if (it == players_.end()) return {};
  // Stakes recorded for an earlier round are not reported as current.
  if (it->second.roundSerial != table_.round().get("roundSerial").toText()) return {};
  return it->second.stakes;
}

}  // namespace house::game
