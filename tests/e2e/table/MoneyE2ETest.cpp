// The money path against the operator simulator on the manual clock: for every way a bet reply
// can go wrong on a real line (late, held back, dropped, repeated, refused), the table, the
// simulator's books and the credit after settlement and after logging in again agree.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo/Screen.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "tests/e2e/table/TableE2EFixture.h"

namespace table {
namespace {

using namespace table::e2e;
using house::game::BetReply;

class MoneyE2E : public TableE2E {
 protected:
  bool press(const std::string& name) {
    loop.runtime.runFrame();
    auto o = demo::findShown(*stage, name);
    return o && demo::tap(*stage, *o);
  }
  // A new account's first chip set, picked and saved on the chooser, the setting panel closed.
  void chooseChips(Client& c) {
    ASSERT_TRUE(press("chipbtnS100"));
    ASSERT_TRUE(press("saveChipBtn"));
    ASSERT_TRUE(pumpUntil([&] { return c.ctrl().chipTray()->tmpChipStr() == "100"; }));
    ASSERT_TRUE(press("exitBtn"));
  }
  double credit() { return *house_->accounts().credit(Kel::getSID()); }
  std::size_t alertCount(const std::string& id) {
    std::size_t n = 0;
    for (const auto& a : alertTexts_) n += a == id;
    return n;
  }
  void SetUp() override {
    TableE2E::SetUp();
    alerts_ = Kel::bus().subscribe(framework::KelStatusEvent::ALERT, [this](platform::core::Event& e) {
      if (const auto* a = e.as<framework::KelStatusEvent>()) alertTexts_.push_back(a->alertText);
    });
  }
  platform::core::Subscription alerts_;
  std::vector<std::string> alertTexts_;
};

TEST_F(MoneyE2E, EveryFaultOfABetReplyLeavesTableAndServerAgreed) {
  struct Row {
    const char* fault;
    BetReply reply;
    std::int64_t delayMs;
    std::string refuse;
    bool lastSecond;     // committed with one second of betting left
    double shown;        // the stake the table shows once the round is dealing
    double booked;       // what the simulator booked
    bool unconfirmed;    // the player was told the bet went unconfirmed
  };
  const Row rows[] = {
      {"none", BetReply::Normal, 0, "", false, 300, 300, false},
      {"delayed 1.5 s", BetReply::Normal, 1500, "", true, 300, 300, true},
      {"answered after the status change", BetReply::AfterStatusChange, 0, "", false, 300, 300, true},
      {"held back to the next round", BetReply::HoldToNextRound, 0, "", false, 0, 300, true},
      {"dropped", BetReply::Drop, 0, "", false, 0, 300, true},
      {"sent twice", BetReply::Duplicate, 0, "", false, 300, 300, false},
      {"refused", BetReply::Normal, 0, "BET_MAX_TIME", false, 0, 0, false},
  };
  Client& c = enter("player1", "pass1111", "seat");
  auto& ctrl = c.ctrl();
  chooseChips(c);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    untilStatus(c, "betting");
    const std::string serial = c.round().roundSerial();
    house::game::GameFaults f;
    f.betReply = row.reply;
    f.betReplyDelayMs = row.delayMs;
    f.refuseBets = row.refuse;
    service().setFaults(f);
    if (row.lastSecond)
      for (int t = 0; t < 20000 && c.round().countdown() > 1; t += 100) runFor(100);
    const std::size_t unconfirmedBefore = alertCount("BET_NOT_CONFIRMED");
    ASSERT_TRUE(press("100"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(press("area1"));
    ASSERT_TRUE(press("commitBtn"));

    // The stake on the table through the rest of the round, up to the settlement.
    double shown = 0;
    untilStatus(c, "dealing");
    for (int t = 0; t < 20000 && ctrl.status() != "waiting"; t += 100) {
      runFor(100);
      shown = std::max(shown, ctrl.chipStacks()->stack(1)->commit());
    }
    runFor(300);
    EXPECT_EQ(ctrl.status(), "waiting");
    shown = std::max(shown, ctrl.chipStacks()->stack(1)->commit());
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(c.model->session()->committedBets()->total(), row.shown);
    EXPECT_EQ(service().booked("player1", serial), row.booked);
    EXPECT_EQ(alertCount("BET_NOT_CONFIRMED") > unconfirmedBefore, row.unconfirmed);
    service().setFaults({});

    // Settled: the table's credit is the simulator's, and so is the one a new login reads.
    EXPECT_EQ(c.model->userInfo()->credit(), credit());
    c.host->gameStop();
    start(c, "player1", "pass1111", "seat");
    EXPECT_EQ(c.model->userInfo()->credit(), credit());
    EXPECT_EQ(c.model->session()->committedBets()->total(), 0);
  }
  EXPECT_EQ(c.unloaded, 0);
}

TEST_F(MoneyE2E, ABetSentAgainIsAnsweredAgainAndBookedOnce) {
  Client& c = enter("player1", "pass1111", "seat");
  chooseChips(c);
  untilStatus(c, "betting");
  const std::string serial = c.round().roundSerial();
  const double before = credit();
  ASSERT_TRUE(press("100"));
  ASSERT_TRUE(press("area1"));
  ASSERT_TRUE(press("commitBtn"));
  ASSERT_TRUE(pumpUntil([&] { return c.ctrl().betTotal() == "100.00"; }));
  // The same request again, as a client whose reply was lost would send it.
  const auto& sent = c.model->session();
  Value again = Value::object({{"b1", 100}, {"roundSerial", serial}, {"ts", 0}, {"bs", 1}});
  sent->konnector().callRemoteMethodAmf("bet", again);
  ASSERT_TRUE(pumpUntil([&] { return service().betsReceived("player1") == 2; }));
  runFor(200);
  EXPECT_EQ(service().booked("player1", serial), 100);
  EXPECT_EQ(credit(), before - 100);
  EXPECT_EQ(c.ctrl().betTotal(), "100.00");
}

TEST_F(MoneyE2E, TheWinOrLossShowsInItsOwnRoundOnly) {
  for (bool everyUpdate : {false, true}) {
    SCOPED_TRACE(everyUpdate ? "payoff in every update" : "payoff \".\" outside settlement");
    Client& c = enter("player1", "pass1111", "seat");
    auto& line = *c.ctrl().messageLine();
    if (!everyUpdate) chooseChips(c);
    house::game::GameFaults f;
    f.payoffEveryUpdate = everyUpdate;
    service().setFaults(f);
    untilStatus(c, "betting");
    ASSERT_TRUE(press("100"));
    ASSERT_TRUE(press("area2"));
    ASSERT_TRUE(press("commitBtn"));
    untilStatus(c, "waiting");
    runFor(300);
    EXPECT_TRUE(line.win_word()->visible() || line.lose_word()->visible());
    // The next round: a bet accepted, dealing: the last round's notice never comes back.
    untilStatus(c, "betting");
    ASSERT_TRUE(press("100"));
    ASSERT_TRUE(press("area2"));
    ASSERT_TRUE(press("commitBtn"));
    ASSERT_TRUE(pumpUntil([&] { return c.ctrl().betTotal() == "100.00"; }));
    runFor(300);
    EXPECT_FALSE(line.win_word()->visible() || line.lose_word()->visible());
    untilStatus(c, "dealing");
    runFor(300);
    EXPECT_FALSE(line.win_word()->visible() || line.lose_word()->visible());
    c.host->gameStop();
    stage->removeChild(c.host);
    service().setFaults({});
  }
}

}  // namespace
}  // namespace table
