/*
 * Drives TimeBlock against a clock that is moved by hand. An instance is a stopwatch (type 0), a
 * delayed call (type 1) or a time-out tied to an SStatus serial (type 2); the last two put a tick
 * on AppRun's list and return to type 0 once they fire or are dropped. A period has lapsed when
 * the elapsed time is strictly above it, so a frame that just meets the period does not fire the
 * call. AppRun's list is shared, which is why it is reset around each test.
 */
#include "framework/utils/TimeBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/utils/AppRun.h"
#include "framework/utils/SStatus.h"
#include "tests/support/Harness.h"

using framework::AppRun;
using framework::SStatus;
using framework::TimeBlock;
using platform::core::Value;

namespace {

class TimeBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { AppRun::resetForTests(); }
  void TearDown() override { AppRun::resetForTests(); }
  testsupport::ManualLoop loop;  // frames at 33, 66, 100, 133, ... ms
};

TEST_F(TimeBlockTest, AFreshInstanceHasLapsedOnceTheClockMoves) {
  TimeBlock t;
  EXPECT_EQ(t.blockType(), 0);
  EXPECT_EQ(t.blockTime(), 0);
  EXPECT_FALSE(t.runTime());  // 0 - 0 is not above 0
  loop.advance(1);
  EXPECT_TRUE(t.runTime());
  EXPECT_EQ(t.getRemainderTime(), 0);
  t.clear();
  EXPECT_FALSE(t.runTime());
  EXPECT_EQ(t.blockTime(), TimeBlock::NEVER);
  EXPECT_TRUE(AppRun::totalRun().empty());
}

TEST_F(TimeBlockTest, StopwatchLapsesStrictlyAfterThePeriod) {
  TimeBlock t;
  loop.advance(100);
  t.setTime(250);
  EXPECT_EQ(t.lastTime(), 100);
  EXPECT_EQ(t.getRemainderTime(), 250);
  loop.advance(200);
  EXPECT_EQ(t.getRemainderTime(), 50);
  loop.advance(50);
  EXPECT_FALSE(t.runTime());  // exactly the period: not yet
  EXPECT_EQ(t.getRemainderTime(), 0);
  loop.advance(1);
  EXPECT_TRUE(t.runTime());
  EXPECT_TRUE(AppRun::totalRun().empty());  // a stopwatch needs no tick
}

TEST_F(TimeBlockTest, DelayedCallFiresOnceWithItsArguments) {
  TimeBlock t;
  std::vector<std::string> seen;
  t.setTimeToPerform(1000, [&](const TimeBlock::Args& args) {
    seen.push_back(std::to_string(loop.now()) + ":" + args.at(0).toText() + "," + args.at(1).toText());
  }, {"first", 2});
  EXPECT_EQ(t.blockType(), 1);
  loop.advance(1000);
  EXPECT_TRUE(seen.empty());  // the frame at 1000 sees exactly the period
  loop.advance(5000);
  EXPECT_EQ(seen, std::vector<std::string>{"1033:first,2"});
  EXPECT_EQ(t.blockType(), 0);
  EXPECT_EQ(t.blockTime(), TimeBlock::NEVER);
  EXPECT_TRUE(AppRun::totalRun().empty());
}

TEST_F(TimeBlockTest, ArmingAgainRestartsThePeriodAndKeepsThePlace) {
  TimeBlock t;
  std::string order;
  auto before = AppRun::callback([&] { order += "b"; });
  auto after = AppRun::callback([&] { order += "a"; });
  AppRun::addFunction(before);
  std::int64_t firedAt = -1;
  t.setTimeToPerform(1000, [&] { firedAt = loop.now(); order += "T"; });
  AppRun::addFunction(after);
  loop.advance(600);
  // Arming again at 600 replaces the waiting call and does not add a second tick, hence the size
  // of 3. The period now counts from 600, so the frame at 1633 is the first one past it.
  t.setTimeToPerform(1000, [&] { firedAt = loop.now(); order += "T"; });
  EXPECT_EQ(AppRun::totalRun().size(), 3u);
  order.clear();
  loop.advance(1000);  // up to 1600: exactly the period again
  EXPECT_EQ(firedAt, -1);
  // The two neighbours keep writing as frames pass, so the string is emptied again to leave just
  // the frame at 1633.
  order.clear();
  loop.advance(40);
  EXPECT_EQ(firedAt, 1633);
  EXPECT_EQ(order, "bTa");  // the tick kept its place between the two
}

TEST_F(TimeBlockTest, PeriodZeroFiresOnceTheClockHasMoved) {
  TimeBlock t;
  loop.advance(33);  // on a frame
  int fired = 0;
  t.setTimeToPerform(0, [&] { ++fired; });
  loop.runtime.runFrame();  // same millisecond: not yet
  EXPECT_EQ(fired, 0);
  loop.advance(33);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimeBlockTest, SetTimeAndClearDropAPendingCall) {
  TimeBlock a, b;
  int fired = 0;
  a.setTimeToPerform(100, [&] { ++fired; });
  b.setTimeToPerform(100, [&] { ++fired; });
  loop.advance(50);
  // setTime turns the instance back into a stopwatch and so takes its tick away; at 1050 that
  // stopwatch has run 1000 ms, well past 10.
  a.setTime(10);
  b.clear();
  loop.advance(1000);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(a.runTime());
  EXPECT_TRUE(AppRun::totalRun().empty());
}

TEST_F(TimeBlockTest, TheNeverPeriodDoesNotFireAndStaysRegistered) {
  // A loop whose clock can jump far without running the frames in between.
  auto clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime rt(clock, 30);
  TimeBlock t;
  int fired = 0;
  t.setTimeToPerform(TimeBlock::NEVER, nullptr);
  TimeBlock u;
  u.setTimeToPerform(TimeBlock::NEVER, [&] { ++fired; });
  clock->advance(3'000'000'000LL);  // more than 2147483647 ms of program time
  rt.runFrame();
  // However large the elapsed time, NEVER must not count as lapsed, neither for the tick nor for
  // runTime, and both instances stay registered.
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(t.blockType(), 1);
  EXPECT_EQ(AppRun::totalRun().size(), 2u);
  EXPECT_FALSE(u.runTime());
}

TEST_F(TimeBlockTest, AnActionMayArmItsOwnInstanceAgain) {
  TimeBlock t;
  std::vector<std::int64_t> at;
  std::function<void()> again = [&] {
    at.push_back(loop.now());
    // The new arming happens inside the running action, so the tick must not reset the instance
    // after the action returns, or the next call would be lost.
    if (at.size() < 3) t.setTimeToPerform(100, again);
  };
  t.setTimeToPerform(100, again);
  loop.advance(1000);
  EXPECT_EQ(at, (std::vector<std::int64_t>{133, 266, 399}));
}

TEST_F(TimeBlockTest, ADestroyedInstanceIsNeverCalled) {
  int fired = 0;
  {
    TimeBlock t;
    t.setTimeToPerform(10, [&] { ++fired; });
  }
  loop.advance(100);
  EXPECT_EQ(fired, 0);

  // The action destroys the object that owns the instance.
  struct Owner {
    TimeBlock t;
  };
  auto owner = std::make_unique<Owner>();
  owner->t.setTimeToPerform(10, [&] {
    // This destroys the instance in the middle of its own tick. The next line still uses a
    // capture, so the running action has to be kept alive apart from the instance, and the tick
    // must not touch the instance afterwards.
    owner.reset();
    ++fired;
  });
  loop.advance(100);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(AppRun::totalRun().empty());
}

struct TimeoutCase {
  const char* what;
  // Steps after arming in state A at 0 ms: each a time to advance to and the state to be in then
  // ('A', 'B', or '-' to stay); the time-out fires or not by the end.
  std::vector<std::pair<std::int64_t, char>> steps;
  bool fires;
  std::int64_t firedAt;
};

TEST_F(TimeBlockTest, TimeOutsAreBoundToTheStateSerial) {
  // Frames decide the outcome. With B entered at 500, the next frame sees another serial and drops
  // the time-out for good, so A at 540 comes too late; B and A both entered at 510 have no frame
  // between them and go unseen. In the last row the frame at 1000 just meets the period and the
  // one at 1033 sees both the lapse and state B, so the lapse has to count before the changed
  // serial.
  const TimeoutCase cases[] = {
      {"A still current when the period runs out", {{2000, '-'}}, true, 1033},
      {"B on a tick before the lapse drops it", {{500, 'B'}, {2000, '-'}}, false, 0},
      {"back in A after a tick saw B does not revive it", {{500, 'B'}, {540, 'A'}, {2000, '-'}}, false, 0},
      {"A -> B -> A between two ticks keeps it", {{510, 'B'}, {510, 'A'}, {2000, '-'}}, true, 1033},
      {"re-entering A itself keeps it", {{510, 'A'}, {2000, '-'}}, true, 1033},
      {"lapse and change seen on the same tick: it fires", {{1010, 'B'}, {2000, '-'}}, true, 1033},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppRun::resetForTests();
    // A loop for each row restarts the clock at 0, so the times in the table are absolute.
    testsupport::ManualLoop fresh;
    SStatus machine;
    auto a = machine.addStatus([] {});
    auto b = machine.addStatus([] {});
    machine.go(a);
    TimeBlock t;
    std::int64_t firedAt = 0;
    bool fired = false;
    t.setTimeoutHandle(1000, machine, [&] {
      fired = true;
      firedAt = fresh.now();
    });
    EXPECT_EQ(t.blockType(), 2);
    for (const auto& [when, state] : c.steps) {
      fresh.advance(when - fresh.now());
      if (state == 'A') machine.go(a);
      if (state == 'B') machine.go(b);
    }
    EXPECT_EQ(fired, c.fires);
    if (c.fires) {
      EXPECT_EQ(firedAt, c.firedAt);
    }
    EXPECT_TRUE(AppRun::totalRun().empty());
  }
}

TEST_F(TimeBlockTest, TimeOutBeforeTheFirstStateAndWithTheMachineGone) {
  SStatus machine;
  auto a = machine.addStatus([] {});
  auto b = machine.addStatus([] {});
  TimeBlock t;
  int fired = 0;
  t.setTimeoutHandle(100, machine, [&] { ++fired; });  // bound to serial 0, which is a's
  machine.go(a);
  loop.advance(200);
  EXPECT_EQ(fired, 1);
  machine.go(b);
  t.setTimeoutHandle(100, machine, nullptr);  // a null handler: lapses quietly
  loop.advance(200);
  EXPECT_EQ(t.blockType(), 0);

  auto gone = std::make_unique<SStatus>();
  gone->addStatus([] {});
  t.setTimeoutHandle(100, *gone, [&] { ++fired; });
  // The pending time-out must not reach into a machine that no longer exists: it ends without
  // calling the handler and the instance returns to type 0.
  gone.reset();
  loop.advance(200);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(t.blockType(), 0);
}

}  // namespace
