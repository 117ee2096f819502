/*
 * Checks in what order listeners run, what becomes of a dispatch when a running listener changes
 * or destroys the dispatcher, and how a stop, a type mismatch or an ended subscription keeps a
 * listener from being called. The tests build their own dispatcher and let the listeners write to
 * a captured string or counter. The expected string is therefore the call order itself, and an
 * extra call fails as surely as a missing one.
 */
#include "platform/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform::core;

namespace {

TEST(EventDispatcher, PriorityThenRegistrationOrder) {
  EventDispatcher d;
  std::string order;
  d.addEventListener("e", [&](Event&) { order += "a"; });
  d.addEventListener("e", [&](Event&) { order += "b"; }, 5);
  d.addEventListener("e", [&](Event&) { order += "c"; });
  d.addEventListener("e", [&](Event&) { order += "d"; }, 5);
  d.addEventListener("other", [&](Event&) { order += "x"; });
  Event e("e");
  d.dispatchEvent(e);
  // Priority 5 runs ahead of the default and ties keep registration order, so b and d come before
  // a and c.
  EXPECT_EQ(order, "bdac");
}

TEST(EventDispatcher, ChangesDuringDispatch) {
  EventDispatcher d;
  std::string order;
  // Declared ahead because the first listener captures both by reference; they hold real ids by
  // the time it runs.
  ListenerId second = 0, self = 0;
  self = d.addEventListener("e", [&](Event&) {
    order += "1";
    d.removeEventListener(self);    // removing itself
    d.removeEventListener(second);  // and a later one: not called
    d.addEventListener("e", [&](Event&) { order += "N"; });  // waits for the next dispatch
  });
  second = d.addEventListener("e", [&](Event&) { order += "2"; });
  d.addEventListener("e", [&](Event&) { order += "3"; });
  Event e("e");
  d.dispatchEvent(e);
  EXPECT_EQ(order, "13");
  order.clear();
  d.dispatchEvent(e);
  // The first listener is gone, so only the survivor and the one added last time run.
  EXPECT_EQ(order, "3N");
}

TEST(EventDispatcher, OwnerDestroyedMidDispatch) {
  auto d = std::make_unique<EventDispatcher>();
  int calls = 0;
  d->addEventListener("e", [&](Event&) {
    ++calls;
    // Destroys the dispatcher while its own dispatchEvent is still running; the listener behind
    // this one must then be skipped.
    d.reset();
  });
  d->addEventListener("e", [&](Event&) { ++calls; });
  Event e("e");
  d->dispatchEvent(e);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(d, nullptr);
}

TEST(EventDispatcher, StopImmediateAndTypedListeners) {
  struct Custom : Event {
    explicit Custom(int v) : Event("c"), value(v) {}
    int value;
  };
  EventDispatcher d;
  int got = 0, after = 0;
  d.on<Custom>("c", [&](Custom& c) {
    got = c.value;
    c.stopImmediatePropagation();
  });
  d.addEventListener("c", [&](Event&) { ++after; });
  Custom c(7);
  d.dispatchEvent(c);
  EXPECT_EQ(got, 7);
  EXPECT_EQ(after, 0);
  Event plain("c");  // not a Custom: the typed listener ignores it
  d.dispatchEvent(plain);
  // Only the plain event reaches this listener, since the Custom one was stopped before it.
  EXPECT_EQ(after, 1);
}

TEST(EventDispatcher, SubscriptionRemovesAndSurvivesDispatcher) {
  auto d = std::make_unique<EventDispatcher>();
  int calls = 0;
  {
    Subscription s = d->subscribe("e", [&](Event&) { ++calls; });
    EXPECT_TRUE(d->hasEventListener("e"));
  }
  EXPECT_FALSE(d->hasEventListener("e"));
  Subscription late = d->subscribe("e", [&](Event&) { ++calls; });
  d.reset();
  late.reset();  // the dispatcher is gone: must not touch it
  EXPECT_EQ(calls, 0);
}

}  // namespace
