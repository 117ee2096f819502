/*
 * Checks how bets are collected and how they are held against limits. A game definition hands out
 * bet sets, a limiter turns player and table records into numbers, and a checker compares a
 * pending and a committed set with those numbers and keeps the reason of a refusal. The tests
 * follow that path: the sets alone, the definition, the limiter alone, and then the checker with
 * real sets and a real limiter behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/BacLimitChecker.h"
#include "game/BacVip.h"
#include "game/BacVipLimiter.h"
#include "game/BetManager.h"

namespace game {
namespace {

using platform::core::Value;

// A bet set with a counter of its change events. The callback captures this object's address, so a
// copy would go on counting in the original.
struct Counted {
  std::shared_ptr<BetManager> set = BacVip(25).getBetManager();
  int changes = 0;
  // Declared last because it subscribes to the set: members are built in order, so the set and the
  // counter exist by now, and the subscription is destroyed before them.
  platform::core::Subscription sub = set->subscribe(BetManagerEvent::CHANGE, [this](platform::core::Event&) { ++changes; });
};

TEST(BetManager, StepsSumsAndEvents) {
  Counted c;
  c.set->addBet(1, 100);
  c.set->addBet(1, 100);
  c.set->undoBet();
  EXPECT_EQ(c.set->getAmount(1), 100);
  EXPECT_EQ(c.set->total(), 100);
  // Two adds and one undo make three events; an undo that removes a step reports just like an add.
  EXPECT_EQ(c.changes, 3);

  c.set->addBet(0, 50);  // counts in its slot, never in the total
  c.set->addBet(250, 5);  // outside every slot: kept as a step, counted nowhere
  EXPECT_EQ(c.set->getAmount(0), 50);
  EXPECT_EQ(c.set->getAmount(250), 0);
  EXPECT_EQ(c.set->total(), 100);

  c.set->cancelBet();
  c.set->undoBet();  // nothing left: no event
  // The adds for types 0 and 250 and the cancel bring 3 to 6. The type 250 step raises an event
  // although no amount changes.
  EXPECT_EQ(c.changes, 6);
  c.set->cancelBet();  // an empty set still reports
  EXPECT_EQ(c.changes, 7);
  EXPECT_EQ(c.set->total(), 0);
}

TEST(BetManager, SetStepsReferToEachOther) {
  BacVip def(25);
  auto pending = def.getBetManager();
  auto last = def.getBetManager();
  last->addBet(1, 300);
  last->addBet(3, 20);
  pending->addBet(2, 10);
  pending->addBetSet(last);
  // A whole set goes in as one step: 10 of its own plus 300 and 20 from the other set make 330.
  EXPECT_EQ(pending->getAmount(1), 300);
  EXPECT_EQ(pending->total(), 330);
  last->addBetSet(pending);  // a cycle: the stored sums are read, steps are not walked again
  EXPECT_EQ(last->getAmount(1), 600);
  // One undo takes back the whole added set, both its 300 and its 20, and leaves the step of 10.
  pending->undoBet();
  EXPECT_EQ(pending->total(), 10);
  EXPECT_EQ(pending->stepCount(), 1u);

  // A definition with another game type. Its set must be refused without a step or an event, since
  // the bet types of two games cannot be summed.
  struct Other : GameDefine {
    Other() { gameType_ = 7; maxBetType_ = 13; }
  } other;
  Counted c;
  c.set->addBetSet(std::make_shared<BetManager>(other));
  EXPECT_EQ(c.changes, 0);
  EXPECT_EQ(c.set->stepCount(), 0u);
}

TEST(GameDefine, PathsNamesAndTheAbstractBase) {
  BacVip bac(25);
  EXPECT_EQ(bac.gameType(), 3001);
  EXPECT_EQ(bac.gamePath(), "BacPlayerVip/g25");
  EXPECT_EQ(bac.videoPath(), "daabcf");
  EXPECT_EQ(bac.minBetType(), 1);
  EXPECT_EQ(bac.maxBetType(), 13);
  EXPECT_EQ(BacVip().gameCode(), 1);
  GameDefine base;
  EXPECT_EQ(base.gameType(), 0);
  // The inner catch checks the message and then throws again, so the outer macro can still check
  // the type. Without the rethrow the expectation would fail.
  EXPECT_THROW(
      {
        try {
          base.getBetManager();
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Abstract method must overridden!");
          throw;
        }
      },
      std::logic_error);
  EXPECT_THROW(base.getLimiter(), std::logic_error);
  EXPECT_THROW(base.getLimitChecker(), std::logic_error);
}

TEST(BacVipLimiter, PlayerAndTableLimits) {
  BacVipLimiter l;
  // Before a record arrives the whole-number limits read 0 while the tie limit is NaN. NaN is
  // unequal even to itself, so it has to be tested with isnan.
  EXPECT_EQ(l.getLimit("roundBetMin"), 0);
  EXPECT_TRUE(std::isnan(l.getLimit("tieMax")));
  EXPECT_EQ(l.getLimit("nonsense"), 0);

  // Numbers may come as text or as numbers, and "--" stands for no upper bound. "800.7" loses its
  // fraction and becomes 800.
  l.setUserInfo(Value::object({{"max", "--"}, {"min", "100"}, {"pair", 500}, {"ou", "800.7"}}));
  EXPECT_EQ(l.getLimit("roundBetMax"), std::numeric_limits<double>::max());
  EXPECT_EQ(l.getLimit("roundBetMin"), 100);
  EXPECT_EQ(l.getLimit("hightlowMax"), 800);
  EXPECT_TRUE(std::isnan(l.getLimit("tieMax")));  // missing: unlimited

  // An observer keeps the player's limits but takes the seat values.
  l.setTableInfo(Value::object({{"logintype", "upSeat"}, {"max", 1000}, {"seatID", "4"}, {"jpPoker", "x"}}));
  EXPECT_EQ(l.getLimit("roundBetMax"), std::numeric_limits<double>::max());
  EXPECT_EQ(l.getLimit("seatID"), 4);
  EXPECT_EQ(l.getJPPoker(), std::optional<std::string>("x"));

  l.setTableInfo(Value::object({{"logintype", "downSeat"}, {"max", "2000.9"}, {"min", 50}, {"tieMax", "250.5"},
                                {"perfectPairMax", "99.9"}, {"ouMax", "3000000000"}}));
  EXPECT_EQ(l.getLimit("roundBetMax"), 2000);      // cut to a whole number
  EXPECT_EQ(l.getLimit("tieMax"), 250.5);          // kept as a real
  EXPECT_EQ(l.getLimit("perfectPairMax"), 99);
  EXPECT_EQ(l.getLimit("hightlowMax"), 2147483647);  // saturates instead of wrapping negative
  // This record has no pairMax key, so the limit reads as NaN and not as a figure kept from
  // before.
  EXPECT_TRUE(std::isnan(l.getLimit("pairMax")));

  l.setTableInfo(Value::object({{"logintype", "downSeat"}, {"max", "--"}}));
  EXPECT_EQ(l.getLimit("roundBetMax"), std::numeric_limits<double>::max());  // unbounded, as for the player
}

// A checker wired to two sets and a limiter. The text lookup puts its id in angle brackets, so a
// reason shows which parts went through the lookup.
struct CheckerFixture : ::testing::Test {
  BacVip def{25};
  std::shared_ptr<BetManager> pending = def.getBetManager();
  std::shared_ptr<BetManager> committed = def.getBetManager();
  std::shared_ptr<BacVipLimiter> limiter = std::make_shared<BacVipLimiter>();
  BacLimitChecker checker{[](const std::string& id) { return "<" + id + ">"; }};

  // The checker gets the same shared objects the tests change later, so bets and limits set
  // afterwards count without wiring it again.
  CheckerFixture() {
    checker.setBetManager(pending);
    checker.setCommitManager(committed);
    checker.setLimiter(limiter);
  }
};

TEST_F(CheckerFixture, UpperLimitsByGroup) {
  limiter->setUserInfo(Value::object({{"max", 1000}, {"min", 100}, {"pair", 200}, {"tie", 100}, {"ou", 300},
                                      {"eitherPair", 50}, {"perfectPair", 40}}));
  struct Case {
    std::vector<std::pair<int, double>> pending, committed;
    const char* reason;
  } cases[] = {
      {{{1, 600}, {2, 600}}, {}, ""},                      // banker and player are not added together
      {{{1, 600}}, {{1, 500}}, "<BAC_MAX> ， <OVER_MAX>"},  // pending plus committed
      {{{1, 1000}}, {}, ""},                               // equal passes
      {{{11, 1001}}, {}, "<BAC_MAX> ， <OVER_MAX>"},
      {{{7, 301}}, {}, "<HIGHT_LOW_MAX> ， <OVER_MAX>"},
      {{{5, 201}}, {}, "<PAIRMAX> ， <OVER_MAX>"},
      {{{3, 101}}, {}, "<MAX_TIE_BET> ， <OVER_MAX>"},
      {{{12, 51}}, {}, "<MAX_EITHERPAIR_BET> ， <OVER_MAX>"},
      {{{13, 41}}, {}, "<MAX_PERFECTPAIR_BET> ， <OVER_MAX>"},
      {{{13, 41}, {1, 2000}}, {}, "<BAC_MAX> ， <OVER_MAX>"},  // groups are tried in order
  };
  for (const Case& c : cases) {
    // The sets live through the whole loop, so both are emptied first; bets of the previous case
    // would otherwise add to this one.
    pending->cancelBet();
    committed->cancelBet();
    for (auto [t, v] : c.pending) pending->addBet(t, v);
    for (auto [t, v] : c.committed) committed->addBet(t, v);
    // The expected verdict comes from the reason: an empty one means the bets pass. Passing cases
    // after refused ones also show that the old reason is wiped.
    EXPECT_EQ(checker.checkMax(), std::string(c.reason).empty()) << c.reason;
    EXPECT_EQ(checker.failedReason(), c.reason);
  }
}

TEST_F(CheckerFixture, MissingLimits) {
  limiter->setUserInfo(Value::object({{"max", 1000}}));
  pending->addBet(3, 1e9);  // no tie limit: never refused
  EXPECT_TRUE(checker.checkMax());
  pending->addBet(6, 1);  // no integer limit for big/small: 0, every bet refused
  EXPECT_FALSE(checker.checkMax());
  EXPECT_EQ(checker.failedReason(), "<HIGHT_LOW_MAX> ， <OVER_MAX>");
}

TEST_F(CheckerFixture, LowerLimit) {
  limiter->setUserInfo(Value::object({{"min", 100}}));
  EXPECT_FALSE(checker.checkMin());  // nothing pending
  // No angle brackets here: this reason is a bare code that does not go through the text lookup.
  EXPECT_EQ(checker.failedReason(), "UNDER_MIN");
  committed->addBet(1, 500);
  pending->addBet(1, 50);
  EXPECT_FALSE(checker.checkMin());  // committed bets do not help
  // 50 + 50 reaches the minimum of 100 exactly, which is enough. The zero bet on type 2 is not
  // held to the minimum.
  pending->addBet(1, 50);
  pending->addBet(2, 0);
  EXPECT_TRUE(checker.checkMin());
  EXPECT_EQ(checker.failedReason(), "");
}

}  // namespace
}  // namespace game
