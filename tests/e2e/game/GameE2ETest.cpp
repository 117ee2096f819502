// The live game engine against the operator simulator in-process, over loopback, on the manual
// clock: the table model logs in to a table's game service and follows its dealer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/kel/Kel.h"
#include "game/VIPModel.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tools/house/House.h"

namespace game {
namespace {

using framework::Kel;
using platform::core::Event;
using platform::core::Value;
using Strings = std::vector<std::string>;

// Logs a `BacVIPModel` in to one table of a simulator in the same process and compares the two
// sides: what the model shows and which events it raises against the house's own accounts, stakes
// and dealer. `enter()` builds the model with its recorder and waits until the table is usable;
// `runFor()` and `untilStatus()` then move the clock in small steps and let the messages between
// them arrive. Faults set on the game service produce late replies, refusals and silence. Each
// test has a house of its own, so credits and hands start afresh.
constexpr int kTable = 25;

class GameE2E : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    // A fixed seed makes the deals repeatable; even so, the tests compare with the dealer's
    // records and not with cards written down here.
    o.seed = 7;
    house_ = std::make_unique<house::House>(loop.runtime, o);
    auto& t = house_->tableDefaults();
    // Short phases keep a hand to a few seconds of program time, while 5 s of betting leaves room
    // for several `runFor()` calls in one round.
    t.bettingSeconds = 5;
    t.initingMs = 1000;
    t.dealCardMs = 500;
    t.waitingMs = 2000;
    auto started = house_->start();
    ASSERT_TRUE(started.ok()) << started.error().describe();
    initFacade();
    // Read after `start()`, since the port was left to the system.
    Kel::setFmsIp("127.0.0.1:" + std::to_string(house_->rtmpPort()));
  }
  void TearDown() override {
    // The model goes first, while the server it is connected to still exists.
    model.reset();
    house_.reset();
    KelFixture::TearDown();
  }

  // Logs the account in to the lobby (a session id for the facade) and opens the table.
  void enter(const std::string& account, const std::string& password, EnterRole role = kSeat) {
    auto sid = house_->accounts().login(account, "vip", password);
    // A failed assertion in a helper returns from the helper only; the test body goes on, so the
    // first failure reported is the one to read.
    ASSERT_TRUE(sid.has_value());
    Kel::setSID(*sid);
    Kel::setLineType("1");
    model = std::make_unique<BacVIPModel>(role, "3001", std::to_string(kTable));
    // Attached before `connect()`, or the first events of the login would be missed.
    recorder = std::make_unique<testsupport::EventRecorder>(*model, types);
    closes = model->subscribe(IVIPModel::QD_CLOSE_GAME, [this](Event&) {
      ++closeCount;
      // The handler lets go of the connection itself, as the owner of a table must on a close; the
      // count shows whether a close is reported more than once.
      model->removeHandle();
    });
    model->connect();
    // Both are needed: the tests and `untilStatus()` dereference `roundInfo()` without checking
    // it.
    ASSERT_TRUE(loop.pumpUntil([&] { return model->defaultIp().has_value() && model->roundInfo(); }));
  }
  house::game::GameService& service() { return *house_->gameService(kTable); }
  // Program time passes on the manual clock; the bytes between need real (loopback) time too.
  void runFor(std::int64_t ms) {
    // Time passes in whole steps of 100 ms, so other values round up: `runFor(250)` runs for t =
    // 0, 100 and 200 and moves the clock by 300.
    for (std::int64_t t = 0; t < ms; t += 100) {
      loop.advance(100);
      settle();
    }
  }
  // Lets every message in flight arrive, without moving the clock: a ping round trip as a barrier.
  void settle() {
    // No real count equals this value, so the first pass always runs. After that the loop ends as
    // soon as three frames have added no recorded event, or after 50 passes.
    std::size_t before = ~std::size_t(0);
    for (int i = 0; i < 50 && recorder && recorder->types().size() != before; ++i) {
      before = recorder->types().size();
      for (int k = 0; k < 3; ++k) loop.runtime.runFrame();
    }
  }
  void untilStatus(const std::string& word, int maxMs = 60000) {
    // Returns at once when the word already holds. To count hands, a caller must therefore wait
    // for two different words in turn, or it would see the same hand again.
    for (int t = 0; t < maxMs && model->roundInfo()->status() != word; t += 100) runFor(100);
    ASSERT_EQ(model->roundInfo()->status(), word);
  }

  static inline const EnterRole kSeat{std::string("downSeat"), std::string("3"), std::string("Seat")};
  // `settle()` notices arrivals through these names alone; a message that raises none of them does
  // not prolong the wait.
  const Strings types = {"qdcloseGame", "NET_STATUS", "USER_INFO", "BET_LIMIT", "VIDEO_IP", "ROUND_INFO",
                         "STATUS_CHANGED", "BET_INFO", "BET_INFO_COMMITTED", "FINAL_BET", "IDLE3", "IDLE5",
                         "IDLE_PAUSE", "ON_GAME_V_TABLELIST", "ON_CHK", "ON_SETCHIP", "ON_ERR_MSG",
                         "ON_CHG_DEALER", "ON_PUSH_MIDATA"};
  std::unique_ptr<house::House> house_;
  std::unique_ptr<BacVIPModel> model;
  std::unique_ptr<testsupport::EventRecorder> recorder;
  platform::core::Subscription closes;
  int closeCount = 0;
};

TEST_F(GameE2E, LoginChainInOrder) {
  enter("player1", "pass1111");
  Strings first(recorder->types().begin(), recorder->types().begin() + 4);
  EXPECT_EQ(first, (Strings{"NET_STATUS", "USER_INFO", "BET_LIMIT", "VIDEO_IP"}));
  EXPECT_EQ(model->userInfo()->username(), "Player One");
  EXPECT_EQ(model->userInfo()->credit(), 50000);
  EXPECT_EQ(model->limiter()->getLimit("roundBetMin"), 100);
  EXPECT_EQ(model->videoName(), std::optional<std::string>("daabcf"));
  EXPECT_EQ(model->seatInfoArr().size(), 1u);
  runFor(1500);
  EXPECT_GE(recorder->count("ON_CHK"), 1u);
  EXPECT_EQ(closeCount, 0);
}

TEST_F(GameE2E, ChipSetsAndTheHeartbeat) {
  enter("player1", "pass1111");
  model->setChip("10,100,1000");
  model->setChip("10,7");  // not a ladder value: refused, the set stays
  runFor(200);
  EXPECT_EQ(model->chipList(), std::optional<std::string>("10,100,1000"));
  EXPECT_EQ(model->userInfo()->chipList(), "10,100,1000");
  // Two events for one accepted set: the refused request is answered with the event too.
  EXPECT_EQ(recorder->count("ON_SETCHIP"), 2u);

  runFor(3000);
  const std::size_t beats = recorder->count("ON_CHK");
  EXPECT_GE(beats, 3u);
  // The first fault silences the heartbeat, so the next 3 s must leave the count where it was.
  service().setFaults({true, 0, ""});
  runFor(3000);
  EXPECT_EQ(recorder->count("ON_CHK"), beats);
}

TEST_F(GameE2E, TheModelFollowsAShoeSegment) {
  enter("player1", "pass1111");
  house::dealer::Table& dealer = house_->table(kTable);
  for (int hand = 0; hand < 6; ++hand) {
    untilStatus("betting");
    untilStatus("waiting");
    // By "waiting" the hand is over on both sides, so the road map, result and cards can be
    // compared as wholes.
    EXPECT_EQ(model->roundInfo()->roadmap(), std::optional<std::string>(dealer.roadmap()));
    EXPECT_EQ(model->roundInfo()->result(), dealer.round().get("result").toText());
    EXPECT_EQ(model->roundInfo()->poker(), dealer.round().get("poker").toText());
  }
  EXPECT_EQ(dealer.hands().size(), 6u);
  EXPECT_EQ(model->roundInfo()->roundNo(), "1-6");
}

TEST_F(GameE2E, BetAcceptedAndSettled) {
  enter("player1", "pass1111");
  untilStatus("betting");
  model->addBet(1, 300);
  model->addBet(2, 200);
  service().setFaults({false, 300, ""});  // the reply takes a while: the second commit must not go out
  model->commitBet();
  model->commitBet();
  // Longer than the 300 ms delay, so the reply to the first commit is in before the checks.
  runFor(400);
  EXPECT_EQ(service().betsReceived("player1"), 1u);
  // `errorMsg()` carries good answers as well: "TOTAL_BET" is the word for an accepted bet.
  EXPECT_EQ(model->errorMsg(), std::optional<std::string>("TOTAL_BET"));
  EXPECT_EQ(model->betInfo()->total(), 500);
  // The stakes leave the credit on acceptance: 50000 - (300 + 200) = 49500.
  EXPECT_EQ(model->userInfo()->credit(), 49500);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((service().stakes("player1")), (std::map<int, double>{{1, 300}, {2, 200}}));

  untilStatus("waiting");
  const auto hand = house_->table(kTable).hands().back();
  // The return per unit includes the stake itself. Were it 2 for bet 1 and 0 for bet 2, 600 would
  // come back: the credit would be 49500 + 600 = 50100 and the payoff 600 - 500 = 100.
  const double back = 300 * house::game::GameService::returnPerUnit(1, hand) +
                      200 * house::game::GameService::returnPerUnit(2, hand);
  EXPECT_DOUBLE_EQ(model->userInfo()->credit(), 49500 + back);
  EXPECT_DOUBLE_EQ(model->userInfo()->payoff(), back - 500);
}

TEST_F(GameE2E, ReLoginMidRoundRestoresTheChips) {
  enter("player1", "pass1111");
  untilStatus("betting");
  model->addBet(3, 100);
  model->commitBet();
  runFor(200);
  // Leaves the table while the house plays on, so the new model below joins the round in which the
  // bet was booked.
  model->removeHandle();
  enter("player1", "pass1111");
  // Restored before the first round update, and kept through that update's "betting" start.
  EXPECT_EQ(model->session()->committedBets()->getAmount(3), 100);
}

TEST_F(GameE2E, RefusedBetKeepsThePendingChips) {
  enter("player1", "pass1111");
  untilStatus("betting");
  service().setFaults({false, 0, "BET_MAX_TIME"});
  model->addBet(1, 300);
  model->commitBet();
  runFor(200);
  EXPECT_EQ(model->errorMsg(), std::optional<std::string>("BET_MAX_TIME"));
  // A refusal neither clears the chips nor takes the stake, so the player can commit again.
  EXPECT_EQ(model->session()->pendingBets()->total(), 300);
  EXPECT_EQ(model->userInfo()->credit(), 50000);
}

TEST_F(GameE2E, ABetTheServerRefusesLeavesNoStake) {
  enter("player1", "pass1111");
  untilStatus("betting");
  // Straight to the server, past the client's own checks: banker within its limit, big over it.
  model->session()->konnector().callRemoteMethodAmf(
      "bet", Value::object({{"b1", 100.0}, {"b6", 30000.0}, {"roundSerial", model->roundInfo()->roundSerial()}}));
  runFor(200);
  EXPECT_EQ(model->errorMsg(), std::optional<std::string>("OVER_MAX"));
  // The bet is refused as a whole: the 100 that was within its limit is not booked either.
  EXPECT_TRUE(service().stakes("player1").empty());
  EXPECT_EQ(model->userInfo()->credit(), 50000);
}

TEST_F(GameE2E, FinalBet) {
  enter("player2", "pass2222");  // credit 80, below the minimum of 100
  untilStatus("betting");
  EXPECT_EQ(model->status(), std::optional<std::string>("betting"));
  EXPECT_EQ(recorder->count("FINAL_BET"), 1u);
  // The credit cannot reach the minimum, so the model offers all of it as one last bet; once
  // accepted, that leaves 80 - 80 = 0.
  EXPECT_EQ(model->finalBet(), 80);
  model->addBet(1, 80);
  model->commitBet();
  runFor(300);
  EXPECT_EQ(model->errorMsg(), std::optional<std::string>("TOTAL_BET"));
  EXPECT_EQ(model->userInfo()->credit(), 0);
}

TEST_F(GameE2E, IdleWarningsAtFiveTenEleven) {
  enter("player1", "pass1111");
  Strings idle;
  // Each entry notes the idle count at the moment of the event, so the final comparison covers
  // both order and thresholds.
  auto a = model->subscribe("IDLE3", [&](Event&) { idle.push_back("IDLE3@" + std::to_string(model->session()->idleCount())); });
  auto b = model->subscribe("IDLE5", [&](Event&) { idle.push_back("IDLE5@" + std::to_string(model->session()->idleCount())); });
  auto c = model->subscribe("IDLE_PAUSE", [&](Event&) { idle.push_back("PAUSE@" + std::to_string(model->session()->idleCount())); });
  for (int hand = 0; hand < 11; ++hand) {
    untilStatus("betting");
    untilStatus("waiting");
  }
  // The digits in the event names are not the counts: IDLE3 comes at 5 hands without a bet and
  // IDLE5 at 10.
  EXPECT_EQ(idle, (Strings{"IDLE3@5", "IDLE5@10", "PAUSE@11"}));
}

TEST_F(GameE2E, VipGates) {
  enter("player1", "pass1111");
  model->changeDealer();
  runFor(200);
  EXPECT_EQ(recorder->count("ON_CHG_DEALER"), 0u);  // a seated player has no VIP level
  model->removeHandle();
  enter("master1", "pass3333", EnterRole{std::string("downSeat"), std::string("3"), std::string("Master")});
  // The level follows from the role given to `enter()`, and it is what lets the same call through
  // below.
  EXPECT_EQ(model->session()->vipLevel(), 3);
  untilStatus("betting");
  model->changeDealer();
  runFor(200);
  EXPECT_EQ(recorder->count("ON_CHG_DEALER"), 1u);
  EXPECT_NE(model->roundInfo()->dealerName(), "Dealer");
  model->goDeal();  // deals at once, long before the countdown ends
  runFor(300);
  EXPECT_EQ(model->roundInfo()->status(), "dealing");
}

TEST_F(GameE2E, SqueezeRelayAndObservers) {
  house_->tableDefaults().squeezeSeconds = 3;
  enter("watch1", "pass7777", EnterRole{std::string("upSeat"), std::string("3"), std::string("Observer")});
  // Moved out of the fixture so that the second `enter()` builds a new pair beside it. From here
  // on `settle()` follows the player's events, not the watcher's.
  auto watcher = std::move(model);
  auto watcherEvents = std::move(recorder);
  enter("player1", "pass1111");
  untilStatus("betting");
  watcher->addBet(1, 100);
  watcher->commitBet();
  model->addBet(1, 300);
  model->commitBet();
  runFor(300);
  EXPECT_EQ(watcher->errorMsg(), std::optional<std::string>("NO_PRIVILEGE"));  // an observer never bets
  EXPECT_EQ(model->errorMsg(), std::optional<std::string>("TOTAL_BET"));

  // Waits on the squeeze flag, which `untilStatus()` cannot do as it compares the status word
  // only.
  for (int t = 0; t < 20000 && model->roundInfo()->miing() != "1"; t += 100) runFor(100);
  ASSERT_EQ(model->roundInfo()->miing(), "1");
  // The observer's bet was refused, which leaves the player with the only stake on the winning
  // right to squeeze.
  EXPECT_EQ(model->roundInfo()->miname(), "player1");
  EXPECT_EQ(model->roundInfo()->mitype(), "banker");
  EXPECT_EQ(model->roundInfo()->pokershow().substr(0, 7), "Y,N,Y,N");  // the banker's two cards face down
  model->sendMipokerInfo(Value::object({{"pokerName", "b1"}, {"moveX", 12}}));
  model->sendPokerShow({"N", "Y", "N", "N", "N", "N"});
  runFor(200);
  EXPECT_EQ(watcher->pushMiData(), Value::object({{"pokerName", "b1"}, {"moveX", 12}}));
  // Flags only open cards: the message said N for the first and third, yet they stay Y, and just
  // the second changes, from "Y,N,Y,N" to "Y,Y,Y,N".
  EXPECT_EQ(watcher->roundInfo()->pokershow().substr(0, 7), "Y,Y,Y,N");
  EXPECT_EQ(watcherEvents->count("ON_PUSH_MIDATA"), 1u);
  EXPECT_EQ(recorder->count("ON_PUSH_MIDATA"), 0u);  // not sent back to the squeezer
  watcher->removeHandle();
}

TEST_F(GameE2E, ConnectionDropClosesTheTableOnce) {
  enter("player1", "pass1111");
  service().dropConnections();
  runFor(500);
  // Exactly one, although the close handler calls `removeHandle()` on the connection that has just
  // gone.
  EXPECT_EQ(closeCount, 1);
  EXPECT_EQ(model->userEnterType(), std::optional<std::string>(""));
}

TEST_F(GameE2E, ABetOnAnEndedSessionClosesTheTable) {
  enter("player1", "pass1111");
  untilStatus("betting");
  // Ends the session in the accounts while the game connection stays up, so the bet is the first
  // thing to run into it.
  house_->accounts().logout(Kel::getSID());
  model->addBet(1, 300);
  model->commitBet();
  runFor(500);
  EXPECT_EQ(service().betsReceived("player1"), 0u);
  EXPECT_EQ(model->errorMsg(), std::optional<std::string>("SID_IS_NOT_EXIST"));
  EXPECT_EQ(closeCount, 1);
}

TEST_F(GameE2E, BadMessagesAreDropped) {
  enter("player1", "pass1111");
  service().sendBadMessage();
  service().sendErrMsg("NOT_YET_OPEN");
  runFor(200);
  // The valid message was sent after the bad one, so its arrival shows that the connection and the
  // reading of messages both survived.
  EXPECT_EQ(model->errorMsg(), std::optional<std::string>("NOT_YET_OPEN"));
  EXPECT_EQ(closeCount, 0);
}

}  // namespace
}  // namespace game
