/*
 * Checks when frames fall, what runs inside one and in what order, and how timers, hooks,
 * subscriptions and weak references end. Most tests step a ManualLoop with advance, so the
 * expected times are exact milliseconds of its clock. Callbacks append to a string or list that is
 * compared whole, which also catches calls that should not have happened.
 */
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

using namespace platform::core;

namespace {

TEST(Runtime, FramesAtTheFrameRateAndCurrentRuntime) {
  testsupport::ManualLoop loop;
  EXPECT_EQ(Runtime::current(), &loop.runtime);
  std::vector<std::int64_t> times;
  loop.runtime.onFrame([&] { times.push_back(loop.now()); });
  loop.advance(100);
  // A frame lasts a third of 100 ms, and the fraction is carried: adding a rounded 33 each time
  // would put the third frame at 99.
  EXPECT_EQ(times, (std::vector<std::int64_t>{33, 66, 100}));
  loop.advance(10);
  EXPECT_EQ(loop.now(), 110);
  EXPECT_EQ(times.size(), 3u);
  loop.runtime.setFrameRate(10);  // the frame already due keeps its time; the next ones are 100 ms apart
  loop.advance(200);
  // The clock ends at 310, so 133 and 233 are reached and 333 is not.
  EXPECT_EQ(times, (std::vector<std::int64_t>{33, 66, 100, 133, 233}));
}

TEST(Runtime, NestedRuntimesRestoreCurrent) {
  testsupport::ManualLoop outer;
  {
    testsupport::ManualLoop inner;
    EXPECT_EQ(Runtime::current(), &inner.runtime);
    EXPECT_NE(inner.runtime.serial(), outer.runtime.serial());
  }
  EXPECT_EQ(Runtime::current(), &outer.runtime);

  // Ended out of order: the current one is always a live one.
  auto first = std::make_unique<testsupport::ManualLoop>();
  auto second = std::make_unique<testsupport::ManualLoop>();
  // Ends the older runtime while the newer is current; ending the newer one must then fall back to
  // outer, not to this dead one.
  first.reset();
  EXPECT_EQ(Runtime::current(), &second->runtime);
  second.reset();
  EXPECT_EQ(Runtime::current(), &outer.runtime);
}

TEST(Runtime, TimersFireOnTheFirstFrameAtOrAfterDue) {
  testsupport::ManualLoop loop;
  std::string log;
  loop.runtime.setTimeout(50, [&] { log += "t50@" + std::to_string(loop.now()) + " "; });
  TimerId cancelled = loop.runtime.setTimeout(40, [&] { log += "never "; });
  TimerId every = loop.runtime.setInterval(30, [&] { log += "i@" + std::to_string(loop.now()) + " "; });
  loop.runtime.clearTimer(cancelled);
  loop.advance(100);
  // Frames fall at 33, 66 and 100. The interval first due at 30 waits for 33, and the timeout due
  // at 50 waits for 66.
  EXPECT_EQ(log, "i@33 t50@66 i@66 i@100 ");
  loop.runtime.clearTimer(every);
  log.clear();
  loop.advance(1000);
  EXPECT_EQ(log, "");
  // With the timeout fired and the others cleared nothing is pending, which reads as -1.
  EXPECT_EQ(loop.runtime.msToNextTimer(), -1);
}

TEST(Runtime, TimerClearedByAnEarlierTimerOfTheSameFrame) {
  testsupport::ManualLoop loop;
  int fired = 0;
  TimerId second = 0;
  // Both timers are due by the frame at 33, so the runtime must notice the clearing even for a
  // timer that is already due. The id is captured by reference because it is assigned only on the
  // next line.
  loop.runtime.setTimeout(10, [&] { loop.runtime.clearTimer(second); });
  second = loop.runtime.setTimeout(20, [&] { ++fired; });
  loop.advance(40);
  EXPECT_EQ(fired, 0);
}

TEST(Runtime, FrameOrderIsPumpTimersFrameAfterFrame) {
  testsupport::ManualLoop loop;
  std::string order;
  // The hooks are registered in the reverse of the order they must run in, so registration order
  // cannot make this test pass.
  loop.runtime.addAfterFrame([&] { order += "R"; });
  loop.runtime.onFrame([&] { order += "F"; });
  loop.runtime.setTimeout(0, [&] { order += "T"; });
  HookId pump = loop.runtime.addPump([&] { order += "P"; });
  loop.advance(34);
  EXPECT_EQ(order, "PTFR");
  loop.runtime.removePump(pump);
  order.clear();
  // The clock reaches 67, just past the frame at 66; the timeout was spent on the first frame.
  loop.advance(33);
  EXPECT_EQ(order, "FR");
}

TEST(Runtime, SocketsToWakeOnAndTheirPumpsBetweenFrames) {
  testsupport::ManualLoop loop;
  std::string order;
  loop.runtime.onFrame([&] { order += "F"; });
  // Due at once, so its absence after pumpIo shows that timers wait for a frame.
  loop.runtime.setTimeout(0, [&] { order += "T"; });
  loop.runtime.addPump([&] { order += "P"; });
  // The descriptor numbers are only collected and compared here; nothing waits on them.
  HookId reader = loop.runtime.addIoWatch([](std::vector<Runtime::IoWait>& out) { out.push_back({7, false}); });
  loop.runtime.addIoWatch([](std::vector<Runtime::IoWait>& out) { out.push_back({9, true}); });
  auto waits = loop.runtime.ioWaits();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].fd, 7);
  EXPECT_FALSE(waits[0].write);
  EXPECT_TRUE(waits[1].write);
  loop.runtime.removeIoWatch(reader);
  EXPECT_EQ(loop.runtime.ioWaits().size(), 1u);
  // Bytes taken in between frames: no timer fires and no frame runs or is counted.
  loop.runtime.pumpIo();
  EXPECT_EQ(order, "P");
  EXPECT_EQ(loop.runtime.frameCount(), 0u);
}

TEST(Runtime, ScopedTimersAndFrameSubscriptionsEndWithTheirOwner) {
  std::string fired;
  ScopedTimer outliving;
  {
    testsupport::ManualLoop loop;
    ScopedTimer once = loop.runtime.timeout(50, [&] { fired += "o"; });
    {
      ScopedTimer gone = loop.runtime.interval(10, [&] { fired += "x"; });
      Subscription frame = loop.runtime.subscribeFrame([&] { fired += "f"; });
      EXPECT_TRUE(gone.pending());
    }
    ScopedTimer moved = loop.runtime.timeout(20, [&] { fired += "m"; });
    // The move hands the timer over, so it still fires once, at the frame at 33, through its new
    // holder.
    outliving = std::move(moved);
    loop.advance(100);
    EXPECT_EQ(fired, "mo") << "the ended ones never fire; the moved one does, once";
    EXPECT_FALSE(once.pending());
    // Left pending on purpose when the block ends, so that the holder outlives the runtime with a
    // live timer in it.
    outliving = loop.runtime.interval(10, [&] { fired += "i"; });
  }
  // Its runtime has ended: the timer neither fires nor touches it.
  EXPECT_FALSE(outliving.pending());
  outliving.reset();
}

TEST(Runtime, AWeakReferenceReadsNullOnceItsObjectHasEnded) {
  WeakRef<Runtime> ref;
  EXPECT_FALSE(ref);
  {
    testsupport::ManualLoop loop;
    ref = loop.runtime.weakRef();
    EXPECT_EQ(ref.get(), &loop.runtime);
  }
  EXPECT_EQ(ref.get(), nullptr);
  struct Plain {
    Lifetime lifetime;
  };
  auto plain = std::make_unique<Plain>();
  WeakRef<Plain> p = plain->lifetime.ref(plain.get());
  // If the copy shared the lifetime, p would still read as alive after the original is freed and
  // would point at dead memory.
  Plain copy = *plain;  // a copy has a lifetime of its own
  plain.reset();
  EXPECT_FALSE(p);
  EXPECT_TRUE(copy.lifetime.ref(&copy));
}

TEST(Runtime, AdvanceNeedsAManualClock) {
  Runtime real;
  EXPECT_THROW(real.advance(10), std::logic_error);
}

}  // namespace
