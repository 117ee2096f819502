/*
 * Drives a LiveGame with BacVip rules against a FakeServer: each test pushes connection statuses
 * and server messages in, then checks the requests the server recorded, the events raised and the
 * game's bet sets. The fixture subscribes to the listed event types and keeps copies in arrival
 * order, so many checks compare whole event sequences. A test normally runs login() first, because
 * credit, limits and VIP level come from that chain, and then moves the round along with update().
 * Status changes steer most of the rest: they empty the pending set, end the wait for a bet reply
 * and decide when committed bets go. Tests clear the event list between steps, so each check sees
 * only what its own step caused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "game/BacVip.h"
#include "game/LiveGame.h"
#include "tests/game/FakeLink.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LogCapture.h"

namespace game {
namespace {

using gametest::FakeServer;
using platform::core::Event;
using platform::core::Value;

// Only the types named here are recorded. An event of another type would go unnoticed, so the
// exact sequences below are exact with respect to this list.
const std::vector<std::string> kAllTypes = {
    "NET_STATUS", "BET_LIMIT", "ROUND_INFO", "USER_INFO", "VIDEO_IP", "MARQUEE", "BET_INFO", "BET_INFO_COMMITTED",
    "STATUS_CHANGED", "IDLE3", "IDLE5", "IDLE_PAUSE", "FINAL_BET", "ON_BET_JP", "ON_WIN_JP", "ON_JP_FORM",
    "ON_POOL_INFO", "ON_GAME_V_TABLELIST", "ON_SETCHIP", "ON_PUSH_MIDATA", "ON_ERR_MSG", "ON_UPDATE_SINGLE_STATUS",
    "ON_CHG_DEALER", "ON_CHG_ROADMAP", "ON_FLY_POKER_MAX", "ON_CHK", "ON_HITING"};

// Member order matters: game takes its link factory from server, so server is built first.
// Destruction runs the other way, so the subscriptions go before the event list and the game they
// refer to.
struct LiveGameFixture : ::testing::Test {
  FakeServer server;
  LiveGame game{std::make_shared<BacVip>(25), server.factory()};
  std::vector<LiveGameEvent> events;
  std::vector<platform::core::Subscription> subs;

  LiveGameFixture() {
    // The handler stores a copy of the event, so it can be inspected after the raise has ended.
    // The cast relies on each listed type being raised as a LiveGameEvent.
    for (const std::string& t : kAllTypes)
      subs.push_back(game.subscribe(t, [this](Event& e) { events.push_back(static_cast<LiveGameEvent&>(e)); }));
  }

  // The whole login chain, with the player's record and the table's list as given.
  void login(Value user = Value::object({{"credit", 10000}, {"min", 100}, {"max", 5000}, {"tie", 1000},
                                         {"pair", 1000}, {"ou", 1000}, {"eitherPair", 500}, {"perfectPair", 500}}),
             Value table = Value::object({{"vip", "0"}})) {
    // Session id, language, line type and login type must be set before connect(), because the
    // login request is built from them as soon as the connection succeeds.
    game.setSid("S1");
    game.setLang("us");
    game.setLineType("L");
    game.setLoginType("upSeat");
    game.limitID = "3";
    game.roomID = "";
    game.connect("media:1935");
    // From here each server answer lets the game send the next request: login, userInfo,
    // tableList, videoLink. Leaving one out would stop the chain before the video list.
    server.status("NetConnection.Connect.Success");
    server.message("onLogin");
    server.message("onUserInfo", user);
    server.message("onTableList", table);
    server.message("onVideoLink", Value::object({{"ip0", "v0"}}));
    // The chain itself raises NET_STATUS, USER_INFO, BET_LIMIT and VIDEO_IP. Dropping them lets a
    // test compare types() with only the events it provokes.
    events.clear();
  }
  void update(Value u) { server.message("onUpdate", u); }
  std::vector<std::string> types() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.type());
    return out;
  }
  // Returns copies in arrival order, so a result stays usable after events.clear(), as FinalBet
  // needs when it clears between rounds.
  std::vector<LiveGameEvent> of(const std::string& type) const {
    std::vector<LiveGameEvent> out;
    for (const auto& e : events)
      if (e.type() == type) out.push_back(e);
    return out;
  }
  using Strings = std::vector<std::string>;
};

// Runs the chain by hand instead of through login(), since it checks the events that login()
// throws away, and takes a seat ("downSeat") so that the table's limits apply.
TEST_F(LiveGameFixture, LoginChainInOrder) {
  game.setSid("S1");
  game.setLang("us");
  game.setLineType("L");
  game.setLoginType("downSeat");
  game.limitID = "2";
  game.roomID = "";
  game.connect("media:1935");
  EXPECT_EQ(server.connects, Strings{"rtmp://media:1935/BacPlayerVip/g25"});
  server.status("NetConnection.Connect.Success");
  EXPECT_TRUE(game.isConnect());
  ASSERT_EQ(server.sent.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : server.sent[0].arg.entries()) keys.push_back(k);
  // The order of the keys is checked as well as their presence: the login fields come first, then
  // gameType, gameCode, action and sid, the same tail a bet request carries.
  EXPECT_EQ(keys, (Strings{"lang", "limitID", "roomID", "lineType", "mode", "gameType", "gameCode", "action", "sid"}));
  EXPECT_EQ(server.sent[0].arg.get("mode").toText(), "downSeat");

  server.message("onLogin");
  server.message("onUserInfo", Value::object({{"userName", "ann"}, {"credit", 900}, {"max", 800}}));
  server.message("onTableList", Value::object({{"vip", "3"}, {"max", 700}, {"seatID", 2}}));
  server.message("onVideoLink", Value::object({{"ip0", "v0"}, {"ip1", "v1"}}));
  EXPECT_EQ(server.actions(), (Strings{"login", "userInfo", "tableList", "videoLink"}));
  // Four events for five inputs: the onLogin answer only triggers the userInfo request and raises
  // nothing itself.
  EXPECT_EQ(types(), (Strings{"NET_STATUS", "USER_INFO", "BET_LIMIT", "VIDEO_IP"}));
  EXPECT_EQ(events[0].status, std::optional<std::string>("NetConnection.Connect.Success"));
  EXPECT_EQ(events[1].userInfo()->username(), "ann");
  EXPECT_EQ(events[2].limiter()->getLimit("roundBetMax"), 700);  // a seated login takes the table's limits
  EXPECT_EQ(events[2].limiter()->getLimit("seatID"), 2);
  EXPECT_EQ(events[3].message(), Value::object({{"ip0", "v0"}, {"ip1", "v1"}}));
  // The level arrived as the text "3" and is read as a number.
  EXPECT_EQ(game.vipLevel(), 3);

  server.status("NetConnection.Connect.Closed");
  EXPECT_FALSE(game.isConnect());
}

// A status change raises three events ahead of ROUND_INFO, and USER_INFO follows only when credit
// or payoff differs from the player's record. The first update repeats the 10000 from login, so no
// USER_INFO appears.
TEST_F(LiveGameFixture, RoundUpdateOrder) {
  login();
  testsupport::EventRecorder rec(game, kAllTypes);
  std::string seenStatus;
  // Reads the round record from inside the raise, which is the only way to tell whether
  // STATUS_CHANGED comes before or after the update is merged.
  auto sub = game.subscribe(LiveGameEvent::STATUS_CHANGED, [&](Event&) { seenStatus = game.roundInfo()->status(); });
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}, {"roundSerial", "R1"}}));
  EXPECT_EQ(rec.joined(), "BET_INFO,BET_INFO_COMMITTED,STATUS_CHANGED,ROUND_INFO");
  EXPECT_EQ(seenStatus, "- - -");  // the listener still sees the previous record
  EXPECT_EQ(game.roundInfo()->status(), "betting");

  rec.clear();
  // Same status word and same money: the new countdown alone gives just ROUND_INFO.
  update(Value::object({{"status", "betting"}, {"countDown", 9}, {"credit", 10000}, {"payoff", 0}}));
  EXPECT_EQ(rec.joined(), "ROUND_INFO");
  rec.clear();
  update(Value::object({{"status", "betting"}, {"countDown", 8}}));  // no credit key: a difference
  EXPECT_EQ(rec.joined(), "ROUND_INFO,USER_INFO");
  rec.clear();
  // The update before this one had no credit key and raised USER_INFO, yet the record still holds
  // 10000, which is why the same credit now counts as unchanged.
  update(Value::object({{"credit", 10000}, {"payoff", "."}}));
  EXPECT_EQ(rec.joined(), "ROUND_INFO");  // "." reads as 0, equal to the record
  rec.clear();
  // Both conditions at once: the new status puts its three events in front, and 9000 against 10000
  // adds USER_INFO at the end.
  update(Value::object({{"status", "dealing"}, {"credit", 9000}, {"payoff", 0}}));
  EXPECT_EQ(rec.joined(), "BET_INFO,BET_INFO_COMMITTED,STATUS_CHANGED,ROUND_INFO,USER_INFO");
  EXPECT_EQ(game.userInfo()->credit(), 9000);
}

// A chip is first added, then checked, and undone if it breaks a rule. Credit is compared with the
// sum over all spots, the maximum with one spot's amount.
TEST_F(LiveGameFixture, ChipsAreCheckedAgainstCreditAndLimits) {
  login(Value::object({{"credit", 1000}, {"max", 800}, {"min", 10}}));
  game.addBet(1, 500);
  game.addBet(2, 600);  // 1100 > 1000
  // One event for the accepted chip and two for the refused one: the set after the undo, then the
  // reason.
  ASSERT_EQ(types(), (Strings{"BET_INFO", "BET_INFO", "BET_INFO"}));
  EXPECT_EQ(events[1].status, std::nullopt);  // the set after the undo comes first
  EXPECT_EQ(events[2].status, std::optional<std::string>("INSUFFICIENT_CREDIT"));
  // Only the refused 600 was taken back, so the first 500 is still pending.
  EXPECT_EQ(game.pendingBets()->total(), 500);

  events.clear();
  // The total of 900 is within the credit of 1000, so this refusal can only come from the maximum
  // of 800 for the spot.
  game.addBet(1, 400);  // 900 > 800 on banker
  ASSERT_EQ(events.size(), 2u);
  // The status is compared as a whole text, including the full-width comma and the spaces around
  // it, so a change of separator breaks this check.
  EXPECT_EQ(*events[1].status, "BAC_MAX ， OVER_MAX");
  EXPECT_EQ(game.pendingBets()->getAmount(1), 500);

  // A credit that is not a number refuses the chip instead of letting it through.
  update(Value::object({{"credit", "n/a"}, {"payoff", 0}}));
  events.clear();
  // Even a single unit is refused, so an unreadable credit is not treated as unlimited.
  game.addBet(3, 1);
  ASSERT_EQ(of("BET_INFO").size(), 2u);
  EXPECT_EQ(of("BET_INFO")[1].status, std::optional<std::string>("INSUFFICIENT_CREDIT"));
  EXPECT_EQ(game.pendingBets()->getAmount(3), 0);
  EXPECT_EQ(game.pendingBets()->getAmount(1), 500);  // the earlier chip stays

  // Committed bets alone over a limit: emptying the pending set still reports the limit.
  update(Value::object({{"credit", 1000}, {"payoff", 0}}));
  // Puts 900 straight into the committed set, over the maximum of 800, without a commit or a reply
  // from the server.
  game.committedBets()->addBet(1, 900);
  events.clear();
  game.cancelBet();
  ASSERT_EQ(types(), (Strings{"BET_INFO"}));
  EXPECT_EQ(events[0].betManager()->total(), 0);
  EXPECT_EQ(events[0].status, std::optional<std::string>("BAC_MAX ， OVER_MAX"));
}

// One bet request may be unanswered at a time. A good reply moves the chips from the pending to
// the committed set, and a refusal leaves both sets as they were.
TEST_F(LiveGameFixture, CommitIsSentOnceAndTheReplyIsBooked) {
  login();
  update(Value::object({{"status", "betting"}, {"roundSerial", "R7"}, {"credit", 10000}, {"payoff", 0}}));
  // Spot 2 is filled before spot 1 on purpose: the request below still lists b1 before b2, so the
  // keys follow the spot number and not the order of placing.
  game.addBet(2, 300);
  game.addBet(1, 200);
  events.clear();
  game.commit();
  game.commit();  // still unanswered: nothing goes out
  auto bets = server.sentOf("bet");
  ASSERT_EQ(bets.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : bets[0].arg.entries()) keys.push_back(k);
  EXPECT_EQ(keys, (Strings{"b1", "b2", "pokerID", "roundSerial", "ts", "bs", "gameType", "gameCode", "action", "sid"}));
  EXPECT_EQ(bets[0].arg.get("b1").toNumber(), 200);
  // No update has named a pokerID, yet the key is sent with an empty text and not left out.
  EXPECT_EQ(bets[0].arg.get("pokerID").toText(), "");
  EXPECT_EQ(bets[0].arg.get("roundSerial").toText(), "R7");
  EXPECT_EQ(bets[0].arg.get("bs").toNumber(), 1);
  EXPECT_TRUE(events.empty());

  // The reply also names b3 and b14, on which nothing was bet. They do not count: the committed
  // total is 200 + 300 = 500 and not 559.
  server.message("onBet", Value::object({{"b1", 200}, {"b2", 300}, {"b3", 50}, {"b14", 9}, {"bs", 1}}));
  EXPECT_EQ(types(), (Strings{"BET_INFO", "BET_INFO_COMMITTED"}));
  // The pending set is emptied before the committed set is announced, so a listener does not see
  // the same chips in both.
  EXPECT_EQ(events[0].betManager()->total(), 0);
  EXPECT_EQ(events[1].status, std::optional<std::string>("TOTAL_BET"));
  EXPECT_EQ(game.committedBets()->total(), 500);
  EXPECT_EQ(game.lastCommittedBets()->getAmount(2), 300);

  // Re-bet, commit again (the flag cleared with the reply), refused by the server.
  game.reBet();
  // reBet() takes its amounts from the last committed bets, so 200 + 300 = 500 is pending again
  // beside the 500 already booked.
  EXPECT_EQ(game.pendingBets()->total(), 500);
  game.commit();
  EXPECT_EQ(server.sentOf("bet").size(), 2u);
  // The serial goes up by one with each bet that is sent. The second commit() above was held back
  // and used none.
  EXPECT_EQ(server.sentOf("bet")[1].arg.get("bs").toNumber(), 2);
  events.clear();
  // A runEor text marks a refusal and is passed on as the event's status. No BET_INFO comes with
  // it, since the pending set does not change.
  server.message("onBet", Value::object({{"runEor", "NO_CREDIT"}}));
  EXPECT_EQ(types(), (Strings{"BET_INFO_COMMITTED"}));
  EXPECT_EQ(events[0].status, std::optional<std::string>("NO_CREDIT"));
  EXPECT_EQ(game.pendingBets()->total(), 500);  // kept for another commit
  EXPECT_EQ(game.committedBets()->total(), 500);
}

// Follows one bet through a local refusal, a round that moves on too early, a late confirmation
// and the start of the next round.
TEST_F(LiveGameFixture, CommitRulesAndLateReplies) {
  login();
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}}));
  game.addBet(1, 50);  // below the minimum of 100
  events.clear();
  game.commit();
  // The minimum is checked before sending, so a bet that is too small never reaches the server and
  // the player gets only the reason.
  EXPECT_TRUE(server.sentOf("bet").empty());
  ASSERT_EQ(types(), (Strings{"BET_INFO_COMMITTED"}));
  EXPECT_EQ(events[0].status, std::optional<std::string>("UNDER_MIN"));

  // The refused 50 was kept, so this raises the spot to 150, which passes the minimum of 100.
  game.addBet(1, 100);
  game.commit();
  // The round moves on before the reply: the player is told the bet is unconfirmed, in the log too
  // (serial, round and amounts, never the sid).
  testsupport::LogCapture log;
  events.clear();
  // The status change ends the wait for the reply. Without that, an unanswered bet would block
  // commits in later rounds too.
  update(Value::object({{"status", "dealing"}, {"credit", 10000}, {"payoff", 0}}));
  EXPECT_FALSE(game.betInFlight());
  ASSERT_EQ(of("BET_INFO_COMMITTED").size(), 1u);
  EXPECT_EQ(of("BET_INFO_COMMITTED")[0].status, std::optional<std::string>("BET_NOT_CONFIRMED"));
  EXPECT_TRUE(log.contains("bet 1 of round")) << log.all();
  EXPECT_TRUE(log.contains("(b1=150)")) << log.all();  // the 50 refused above was still pending

  // The late "yes" is shown as booked, at the amount the server booked, and is what a re-bet places.
  events.clear();
  // No bet is in flight any more, but serial 1 belongs to the bet reported as unconfirmed, so the
  // reply is still booked. Only the committed set changes, hence a single event.
  server.message("onBet", Value::object({{"b1", 150}, {"bs", 1}}));
  ASSERT_EQ(types(), (Strings{"BET_INFO_COMMITTED"}));
  EXPECT_EQ(events[0].status, std::optional<std::string>("TOTAL_BET"));
  EXPECT_EQ(game.committedBets()->total(), 150);
  EXPECT_EQ(game.lastCommittedBets()->getAmount(1), 150);
  EXPECT_TRUE(log.contains("b1=150"));
  // "S1" is the session id set in login(). It must not show up in what is logged, even though the
  // bet's amounts do.
  EXPECT_FALSE(log.contains("S1"));

  // It stays on the table through the waiting phase and goes with the next round.
  update(Value::object({{"status", "waiting"}}));
  EXPECT_EQ(game.committedBets()->total(), 150);
  // Committed bets are cleared when betting starts and not when the phase before it does, which
  // leaves them visible during "waiting".
  update(Value::object({{"status", "betting"}}));
  EXPECT_EQ(game.committedBets()->total(), 0);
  // The last committed bets are kept apart from the committed set, so a re-bet still finds the 150
  // after that set was emptied.
  game.reBet();
  EXPECT_EQ(game.pendingBets()->getAmount(1), 150);
}

// The bs number ties a reply to its bet. Without it, a reply left over from round R1 would be
// booked as the answer to the bet of round R2.
TEST_F(LiveGameFixture, BetRepliesAreMatchedByTheirSerial) {
  login();
  update(Value::object({{"status", "betting"}, {"roundSerial", "R1"}, {"credit", 10000}, {"payoff", 0}}));
  game.addBet(1, 100);
  game.commit();  // bs 1, never answered in its round
  // Leaving "betting" ends the wait for bet 1, which is what allows bet 2 to go out in the next
  // round.
  update(Value::object({{"status", "dealing"}}));
  update(Value::object({{"status", "waiting"}}));
  update(Value::object({{"status", "betting"}, {"roundSerial", "R2"}}));
  game.addBet(2, 500);
  game.commit();  // bs 2
  ASSERT_EQ(game.awaitedBetSerial(), 2);

  // Last round's reply, held back: set aside, the lock kept, nothing booked.
  testsupport::LogCapture log;
  events.clear();
  // The game awaits serial 2, so serial 1 neither raises an event nor releases the lock. It only
  // leaves a line in the log.
  server.message("onBet", Value::object({{"b1", 100}, {"bs", 1}}));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(game.betInFlight());
  EXPECT_EQ(game.committedBets()->total(), 0);
  EXPECT_TRUE(log.contains("bet 1")) << log.all();
  // Shows that the lock still holds: the count stays at the two requests already sent, bs 1 and bs
  // 2.
  game.commit();
  EXPECT_EQ(server.sentOf("bet").size(), 2u);

  // The answer to this bet books it; a repeat of that answer books nothing more.
  server.message("onBet", Value::object({{"b2", 500}, {"bs", 2}}));
  EXPECT_FALSE(game.betInFlight());
  EXPECT_EQ(game.committedBets()->total(), 500);
  // Nothing is awaited now and serial 2 has been booked. Adding it again would give 1000.
  server.message("onBet", Value::object({{"b2", 500}, {"bs", 2}}));
  EXPECT_EQ(game.committedBets()->total(), 500);

  // A reply without a serial is taken for the bet in flight, as servers without `bs` answer.
  game.addBet(1, 200);
  game.commit();
  server.message("onBet", Value::object({{"b1", 200}}));
  // Bets booked within one round add up: 500 from the bet before plus 200 from this one.
  EXPECT_EQ(game.committedBets()->total(), 700);
}

// While a reply is awaited the pending set must stay as it was sent, because the reply is going to
// be booked against it. The four calls that could change it are refused alike.
TEST_F(LiveGameFixture, NoChipIsPlacedOrTakenWhileABetIsInFlight) {
  login();
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}}));
  game.addBet(1, 200);
  game.commit();
  events.clear();
  game.addBet(1, 300);
  game.reBet();
  game.undoBet();
  game.cancelBet();
  // Each refused call raises exactly one BET_INFO with the reason, in place of the two that a chip
  // over a limit gives.
  ASSERT_EQ(types(), (Strings{"BET_INFO", "BET_INFO", "BET_INFO", "BET_INFO"}));
  for (const auto& e : events) EXPECT_EQ(e.status, std::optional<std::string>("BET_IN_FLIGHT"));
  EXPECT_EQ(game.pendingBets()->total(), 200);

  server.message("onBet", Value::object({{"b1", 200}, {"bs", 1}}));
  EXPECT_EQ(game.committedBets()->total(), 200);
  EXPECT_EQ(game.lastCommittedBets()->total(), 200);
  // Chips go down again once the reply is in; the re-bet places what the server booked.
  game.reBet();
  EXPECT_EQ(game.pendingBets()->total(), 200);
}

// Amounts in server messages are checked before they are booked, both in the reply to a bet and in
// restored chips.
TEST_F(LiveGameFixture, AmountsNoTableHoldsAreNeverBooked) {
  login();  // banker's round maximum 5000
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}}));
  struct Case {
    const char* what;
    Value amount;
  };
  // The infinite and the very large amount are separate cases: 1e15 is finite and is only caught
  // by comparing it with the maximum of 5000.
  for (const Case& k : {Case{"negative", Value(-100)}, Case{"not a number", Value("junk")},
                        Case{"infinite", Value(INFINITY)}, Case{"above the maximum", Value(1e15)}}) {
    SCOPED_TRACE(k.what);
    testsupport::LogCapture log;
    game.addBet(1, 100);
    game.commit();
    // The serial is read from the game because each pass sends another bet, so a fixed number
    // would match only one of them.
    server.message("onBet", Value::object({{"b1", k.amount}, {"bs", game.awaitedBetSerial()}}));
    // An amount that cannot be booked still answers the bet. If the lock stayed, the commit in the
    // next pass would send nothing.
    EXPECT_FALSE(game.betInFlight());
    EXPECT_EQ(game.committedBets()->total(), 0);
    // The last committed bets must stay empty too, or a re-bet would place the bad amount.
    EXPECT_EQ(game.lastCommittedBets()->total(), 0);
    EXPECT_TRUE(log.contains("not booked: b1=")) << log.all();

    // The check works per spot: the bad b1 is dropped while b2 in the same message still counts,
    // which gives 300.
    server.message("onRestoreChips", Value::object({{"b1", k.amount}, {"b2", 300}}));
    EXPECT_EQ(game.committedBets()->total(), 300);
    // Empties the committed set, so the next pass can expect a total of 0 again.
    game.committedBets()->cancelBet();
  }
}

// An undo can only lower the bet, so it goes through without a readable credit, where adding a
// chip is refused.
TEST_F(LiveGameFixture, TakingAChipBackIsNeverRefused) {
  login();
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}}));
  for (int i = 0; i < 3; ++i) game.addBet(1, 100);
  update(Value::object({{"credit", "junk"}}));  // the balance becomes unreadable
  events.clear();
  game.undoBet();
  ASSERT_EQ(types(), (Strings{"BET_INFO"}));
  // An absent status means there was no objection. The undo takes one chip of 100 off the 300.
  EXPECT_FALSE(events[0].status.has_value());
  EXPECT_EQ(game.pendingBets()->total(), 200);
  game.addBet(1, 100);  // a raise is still refused while the balance is unknown
  EXPECT_EQ(of("BET_INFO").back().status, std::optional<std::string>("INSUFFICIENT_CREDIT"));
  // Back at 200 and not lower: the refusal undid only the chip that was just added.
  EXPECT_EQ(game.pendingBets()->total(), 200);
}

TEST_F(LiveGameFixture, BetRequestsCarryTheTimeAndTheSessionsSerial) {
  // Milliseconds since the epoch as a double, the type toNumber() is compared with. Values of this
  // size fit a double exactly, so no rounding disturbs the comparison.
  auto nowMs = [] {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
  };
  login();
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}}));
  game.addBet(1, 50);
  game.commit();  // refused here (under the minimum): no serial used
  game.addBet(1, 100);
  // The clock is read on both sides of commit(), so the request's ts must lie between the two
  // readings, with no tolerance to choose.
  const double before = nowMs();
  game.commit();
  const double after = nowMs();
  // This reply has to arrive before the next commit(), which would otherwise be held back and
  // leave only one request to compare.
  server.message("onBet", Value::object({{"b1", 100}, {"b2", 0}, {"bs", 1}}));
  game.addBet(2, 100);
  game.commit();
  const auto bets = server.sentOf("bet");
  ASSERT_EQ(bets.size(), 2u);
  EXPECT_GE(bets[0].arg.get("ts").toNumber(), before);
  EXPECT_LE(bets[0].arg.get("ts").toNumber(), after);
  EXPECT_EQ(bets[0].arg.get("bs").toNumber(), 1);
  EXPECT_EQ(bets[1].arg.get("bs").toNumber(), 2);

  // A new table session numbers from 1 again.
  FakeServer other;
  // A second game with its own server shows that the serial belongs to the game object and is not
  // shared between tables.
  LiveGame next{std::make_shared<BacVip>(25), other.factory()};
  next.setSid("S2");
  next.connect("media:1935");
  other.status("NetConnection.Connect.Success");
  // Credit and limits are all a bet needs here, so the rest of the login chain is left out.
  other.message("onUserInfo", Value::object({{"credit", 1000}, {"min", 100}}));
  other.message("onUpdate", Value::object({{"status", "betting"}}));
  next.addBet(1, 100);
  next.commit();
  ASSERT_EQ(other.sentOf("bet").size(), 1u);
  EXPECT_EQ(other.sentOf("bet")[0].arg.get("bs").toNumber(), 1);
}

TEST_F(LiveGameFixture, AnEmptyStatusIsAChangeOfStatus) {
  // The status key is there and differs from the round's word: the round leaves "betting" for
  // no known word, which drops the chips not sent and does nothing more.
  login();
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}}));
  game.addBet(1, 100);
  events.clear();
  update(Value::object({{"status", ""}, {"credit", 10000}, {"payoff", 0}}));
  EXPECT_EQ(types(), (Strings{"BET_INFO", "BET_INFO_COMMITTED", "STATUS_CHANGED", "ROUND_INFO"}));
  // The status is present and empty, which differs from no status at all: a listener can tell a
  // change to "" from an event without a status.
  EXPECT_EQ(of("STATUS_CHANGED")[0].status, std::optional<std::string>(""));
  EXPECT_EQ(game.roundInfo()->status(), "");
  EXPECT_EQ(game.pendingBets()->total(), 0);
  events.clear();
  // The round's word is now "" as well, so the same update no longer counts as a change.
  update(Value::object({{"status", ""}, {"credit", 10000}, {"payoff", 0}}));
  EXPECT_EQ(types(), (Strings{"ROUND_INFO"}));
}

// Restored chips belong to a round still being played, so the first betting start after the
// restore keeps them and the second clears them.
TEST_F(LiveGameFixture, RestoredChipsSurviveTheNextBettingStart) {
  login();
  update(Value::object({{"status", "dealing"}, {"credit", 10000}, {"payoff", 0}}));
  events.clear();
  // Only b1 and b6 count: 300 plus the text "50" read as a number gives 350. The keys b0 and bx
  // and the amount "junk" add nothing.
  server.message("onRestoreChips", Value::object({{"b1", 300}, {"b6", "50"}, {"b0", 7}, {"bx", 1}, {"b2", "junk"}}));
  ASSERT_EQ(types(), (Strings{"BET_INFO_COMMITTED"}));
  EXPECT_EQ(events[0].status, std::optional<std::string>("TOTAL_BET"));
  EXPECT_EQ(game.committedBets()->total(), 350);
  update(Value::object({{"status", "betting"}, {"credit", 10000}, {"payoff", 0}}));
  EXPECT_EQ(game.committedBets()->total(), 350);
  update(Value::object({{"status", "dealing"}}));
  update(Value::object({{"status", "betting"}}));
  EXPECT_EQ(game.committedBets()->total(), 0);
}

// Final bet is on when the credit at the start of betting is below the minimum, here 50 against
// 100. ACTIVE is reported at each such start, INACTIVE only once when it ends.
TEST_F(LiveGameFixture, FinalBet) {
  login(Value::object({{"credit", 50}, {"min", 100}, {"max", 5000}}));
  for (int round = 0; round < 2; ++round) {
    update(Value::object({{"status", "betting"}, {"credit", 50}, {"payoff", 0}}));
    auto fb = of("FINAL_BET");
    ASSERT_EQ(fb.size(), 1u) << round;
    EXPECT_EQ(fb[0].status, std::optional<std::string>("ACTIVE"));
    EXPECT_EQ(fb[0].message().get("credit").toNumber(), 50);
    EXPECT_EQ(types()[1], "FINAL_BET");  // between the emptied pending set and the committed set
    events.clear();
    // Betting has to be left first, because only a change of status back to "betting" starts a new
    // round of checks.
    update(Value::object({{"status", "waiting"}}));
    events.clear();
  }
  update(Value::object({{"status", "betting"}}));
  game.commit();  // nothing pending: sent all the same
  EXPECT_EQ(server.sentOf("bet").size(), 1u);
  // A reply without amounts or a refusal still answers the empty bet.
  server.message("onBet", Value::object({}));
  // The credit of 100 equals the minimum, which is enough, so the next betting start reports
  // INACTIVE.
  update(Value::object({{"status", "waiting"}, {"credit", 100}, {"payoff", 0}}));
  events.clear();
  update(Value::object({{"status", "betting"}}));
  ASSERT_EQ(of("FINAL_BET").size(), 1u);
  EXPECT_EQ(of("FINAL_BET")[0].status, std::optional<std::string>("INACTIVE"));
  update(Value::object({{"status", "waiting"}}));
  events.clear();
  update(Value::object({{"status", "betting"}}));
  // Final bet was already off at the previous start, so there is nothing more to report.
  EXPECT_TRUE(of("FINAL_BET").empty());
}

TEST_F(LiveGameFixture, IdleWarnings) {
  for (const char* kick : {"Y", "N"}) {
    events.clear();
    // Each pass makes its own game on the shared server. The fixture's own game is never connected
    // here, so the messages are meant for this one.
    LiveGame g(std::make_shared<BacVip>(25), server.factory());
    std::vector<std::string> idle;
    std::vector<platform::core::Subscription> s;
    // Type and count are joined without a separator, so "IDLE35" below is IDLE3 raised at count 5.
    for (const char* t : {"IDLE3", "IDLE5", "IDLE_PAUSE"})
      s.push_back(g.subscribe(t, [&idle, &g](Event& e) { idle.push_back(e.type() + std::to_string(g.idleCount())); }));
    g.setSid("S");
    g.connect("m");
    server.status("NetConnection.Connect.Success");
    server.message("onUserInfo", Value::object({{"kick", kick}, {"credit", 1}}));
    for (int round = 0; round < 12; ++round) {
      server.message("onUpdate", Value::object({{"status", "betting"}}));
      // The reset falls in the fourth of twelve rounds. At most nine rounds are left to count, so
      // 5 is reached once more and 10 never.
      if (round == 3) server.message("onBetJP", Value::object());  // counts from 0 again
      server.message("onUpdate", Value::object({{"status", "waiting"}}));
    }
    if (std::string(kick) == "Y") EXPECT_EQ(idle, (Strings{"IDLE35"})) << "only the count 5 after the reset";
    else EXPECT_TRUE(idle.empty());
  }
}

// The same counting without a reset and with kick on. After the count of 11 the pause warning
// repeats in the next round.
TEST_F(LiveGameFixture, IdleCountsFiveTenEleven) {
  login(Value::object({{"kick", "Y"}, {"credit", 1}}));
  std::vector<std::string> at;
  for (int round = 1; round <= 12; ++round) {
    update(Value::object({{"status", "betting"}}));
    // Cleared after betting starts, so only warnings raised by the move to "waiting" are noted,
    // which fixes the moment at which a round counts as idle.
    events.clear();
    update(Value::object({{"status", "waiting"}}));
    for (const auto& e : events)
      if (e.type().rfind("IDLE", 0) == 0) at.push_back(std::to_string(round) + e.type());
  }
  EXPECT_EQ(at, (Strings{"5IDLE3", "10IDLE5", "11IDLE_PAUSE", "12IDLE_PAUSE"}));
}

// These commands need a VIP level, and each has its own limit on how often it goes out. The ON_CHG
// events are raised for refused calls too, with status false.
TEST_F(LiveGameFixture, VipCommands) {
  login();  // VIP level 0: every command is ignored
  game.setChDealer();
  game.setChRoadmap();
  game.setChDeal();
  game.setFlyPoker();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(server.sent.size(), 4u);  // the login chain only

  // A further table list is enough to raise the level to 2. No new login is needed.
  server.message("onTableList", Value::object({{"vip", 2}}));
  events.clear();
  game.setChDealer();
  game.setChDealer();
  auto dealer = of("ON_CHG_DEALER");
  ASSERT_EQ(dealer.size(), 2u);
  EXPECT_EQ(dealer[0].message().get("status"), Value(true));
  EXPECT_EQ(dealer[1].message().get("status"), Value(false));
  // Two calls but one request: the second fell inside the window that the first had closed.
  EXPECT_EQ(server.sentOf("ChangeDealer").size(), 1u);
  // Ten full rounds, which is one betting start short of reopening the dealer change.
  for (int i = 0; i < 10; ++i) {
    update(Value::object({{"status", "betting"}}));
    update(Value::object({{"status", "waiting"}}));
  }
  game.setChDealer();  // still inside the window
  EXPECT_EQ(server.sentOf("ChangeDealer").size(), 1u);
  update(Value::object({{"status", "betting"}}));  // the 11th start reopens it
  game.setChDealer();
  EXPECT_EQ(server.sentOf("ChangeDealer").size(), 2u);

  // At round number 3-5 the roadmap command is refused with status false, and at 3-6 it is sent
  // with status true.
  update(Value::object({{"roundNo", "3-5"}}));
  game.setChRoadmap();
  update(Value::object({{"roundNo", "3-6"}}));
  game.setChRoadmap();
  EXPECT_EQ(server.sentOf("CleanRoadmap").size(), 1u);
  auto road = of("ON_CHG_ROADMAP");
  ASSERT_EQ(road.size(), 2u);
  EXPECT_EQ(road[0].message().get("status"), Value(false));
  EXPECT_EQ(road[1].message().get("status"), Value(true));

  events.clear();
  // Three requests go out, and the fourth call raises ON_FLY_POKER_MAX in place of a request.
  for (int i = 0; i < 4; ++i) game.setFlyPoker();
  EXPECT_EQ(server.sentOf("setDealing").size(), 3u);
  EXPECT_EQ(of("ON_FLY_POKER_MAX").size(), 1u);
  // A bet reply gives the allowance back, even one that refuses the bet.
  server.message("onBet", Value::object({{"runEor", "X"}}));
  game.setFlyPoker();
  game.setChDeal();
  // Three from the loop, then one from each of the two commands, which share the setDealing
  // request.
  EXPECT_EQ(server.sentOf("setDealing").size(), 5u);
}

TEST_F(LiveGameFixture, ChipSetsAndSqueezeRequests) {
  login();
  game.setChip("10,100,1000");
  // The list is sent under both spellings, chipList and chiplist, and the answers below may use
  // either one.
  EXPECT_EQ(server.sentOf("setChipValue").at(0).arg.get("chipList").toText(), "10,100,1000");
  EXPECT_EQ(server.sentOf("setChipValue").at(0).arg.get("chiplist").toText(), "10,100,1000");
  server.message("onSetChip", Value::object({{"status", "failed"}, {"chipList", "1,5"}}));
  server.message("onSetChip", Value::object({{"status", "ok"}, {"chiplist", "10,100"}}));
  auto chips = of("ON_SETCHIP");
  ASSERT_EQ(chips.size(), 2u);
  // A failed answer is reported with an empty list. The "1,5" that came with it is not passed on.
  EXPECT_EQ(chips[0].message(), Value::object({{"chiplist", ""}, {"status", "failed"}}));
  EXPECT_EQ(chips[1].message().get("chiplist").toText(), "10,100");
  // An accepted list is also written to the player's record, where later readers find it.
  EXPECT_EQ(game.userInfo()->chipList(), "10,100");

  game.setMiPoker({"Y", "Y", "N", "N", "N", "N"});
  EXPECT_EQ(server.sentOf("OpenPoker").at(0).arg.get("opoker"),
            Value::array({Value("Y"), Value("Y"), Value("N"), Value("N"), Value("N"), Value("N")}));
  game.setMidata(Value::object({{"x", 1}}));
  EXPECT_EQ(server.sentOf("setMidata").at(0).arg.get("midata"), Value::object({{"x", 1}}));

  server.message("onBetJP", Value::object({{"runEor", "JP_ERR"}}));
  server.message("pushMidata", Value::object({{"x", 2}}));
  ASSERT_EQ(of("ON_BET_JP").size(), 1u);
  // The event carries the server's object as it came, so the listener looks for runEor itself.
  EXPECT_EQ(of("ON_BET_JP")[0].message(), Value::object({{"runEor", "JP_ERR"}}));
  EXPECT_EQ(of("ON_PUSH_MIDATA")[0].message(), Value::object({{"x", 2}}));
}

}  // namespace
}  // namespace game
