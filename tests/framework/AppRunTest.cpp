/*
 * Tests AppRun, which calls its registered callbacks once per frame of the loop, in the order they
 * were added. The fixture's callbacks write their names into calls, so a string such as BAC gives
 * both who ran and in what order. Registering does not keep a callback alive: the owner's handle
 * does that, here the cbs map, and an entry whose handle is gone is passed over. The rest covers
 * changes made during a walk, a callback that throws, and several loops side by side.
 */
#include "framework/utils/AppRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/Harness.h"

using framework::AppRun;

namespace {

class AppRunTest : public ::testing::Test {
 protected:
  void SetUp() override { AppRun::resetForTests(); }
  void TearDown() override { AppRun::resetForTests(); }

  // One frame of the loop.
  void frame() { loop.advance(34); }

  // A named callback that logs its name; `extra` runs after the log line.
  AppRun::Callback& make(const std::string& name, std::function<void()> extra = nullptr) {
    auto& slot = cbs[name];
    // Assigning over an old handle lets the earlier callback go, so a name that is made again must
    // also be added again.
    slot = AppRun::callback([this, name, extra] {
      calls += name;
      if (extra) extra();
    });
    return slot;
  }
  void add(const std::string& name) { AppRun::addFunction(cbs.at(name)); }
  void remove(const std::string& name) { AppRun::removeFunction(cbs.at(name)); }

  testsupport::ManualLoop loop;
  std::map<std::string, AppRun::Callback> cbs;
  std::string calls;
};

TEST_F(AppRunTest, OncePerFrameInRegistrationOrderEachAtMostOnce) {
  make("A");
  make("B");
  make("C");
  add("B");
  add("A");
  add("B");  // already there: keeps its first place
  add("C");
  EXPECT_EQ(AppRun::totalRun().size(), 3u);
  EXPECT_TRUE(AppRun::totalRun().front() == cbs["B"]);
  EXPECT_TRUE(AppRun::isRun(cbs["A"]));
  frame();
  EXPECT_EQ(calls, "BAC");

  AppRun::Callback stranger = AppRun::callback([] {});
  AppRun::removeFunction(stranger);  // not registered: nothing changes
  AppRun::removeFunction(nullptr);
  EXPECT_FALSE(AppRun::isRun(stranger));
  remove("A");
  EXPECT_FALSE(AppRun::isRun(cbs["A"]));
  calls.clear();
  frame();
  frame();
  EXPECT_EQ(calls, "BCBC");
}

// One change made by a callback during the walk, with the names expected in that frame and in the
// one after it.
struct WalkCase {
  const char* what;
  // Gives callbacks A, B, C (registered in that order afterwards) their side effects.
  std::function<void()> setup;
  const char* firstFrame;
  const char* secondFrame;
};

TEST_F(AppRunTest, ChangesDuringTheWalk) {
  const WalkCase cases[] = {
      {"the running callback removes itself", [this] { make("A", [this] { remove("A"); }); }, "ABC", "BC"},
      {"a callback removes an earlier one", [this] { make("B", [this] { remove("A"); }); }, "ABC", "BC"},
      {"a callback removes itself and an earlier one",
       [this] {
         // Two entries go while B runs, which moves C from third place to first. The walk must
         // still reach it, exactly once.
         make("B", [this] {
           remove("B");
           remove("A");
         });
       },
       "ABC", "C"},
      {"the first removes itself and the next: the third still runs",
       [this] {
         make("A", [this] {
           remove("A");
           remove("B");
         });
       },
       "AC", "C"},
      {"a later callback removed before its turn is not called", [this] { make("A", [this] { remove("B"); }); }, "AC",
       "AC"},
      {"a callback added during the walk runs last in the same walk",
       [this] {
         // D is made here but added only when A runs. In the second frame it is already
         // registered, so adding it again changes nothing.
         make("D");
         make("A", [this] { add("D"); });
       },
       "ABCD", "ABCD"},
      {"one already called, removed and added again, runs again at the end",
       [this] {
         // A loses its first place and goes to the end, behind C, so it runs twice in the first
         // frame. In the second, B and C run, C moves A once more, and A runs last.
         make("C", [this] {
           remove("A");
           add("A");
         });
       },
       "ABCA", "BCA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppRun::resetForTests();
    cbs.clear();
    calls.clear();
    make("A");
    make("B");
    make("C");
    // The setup replaces some of the handles made above, so it has to come before they are added.
    c.setup();
    add("A");
    add("B");
    add("C");
    frame();
    EXPECT_EQ(calls, c.firstFrame);
    calls.clear();
    frame();
    EXPECT_EQ(calls, c.secondFrame);
  }
}

TEST_F(AppRunTest, AGoneHandleIsNeverCalled) {
  make("A");
  make("C");
  {
    auto owned = AppRun::callback([this] { calls += "X"; });
    AppRun::addFunction(owned);
    add("A");
    add("C");
  }  // the owner went without removing its callback
  frame();
  EXPECT_EQ(calls, "AC");
  EXPECT_EQ(AppRun::totalRun().size(), 2u);

  // An owner destroyed by an earlier callback of the same walk.
  auto victim = std::make_unique<AppRun::Callback>(AppRun::callback([this] { calls += "V"; }));
  // Removed and added again, A now stands behind C and just ahead of the victim it destroys, so V
  // must not show up.
  AppRun::removeFunction(cbs["A"]);
  make("A", [&] { victim.reset(); });
  AppRun::addFunction(cbs["A"]);
  AppRun::addFunction(*victim);
  calls.clear();
  frame();
  EXPECT_EQ(calls, "CA");

  // A callback that destroys its own handle while it runs.
  std::unique_ptr<AppRun::Callback> self;
  // The function goes on after its handle is destroyed, so the walk has to hold it until it
  // returns. CASCA is CAS from the first frame and CA from the second.
  self = std::make_unique<AppRun::Callback>(AppRun::callback([&] {
    std::string keep = "S";  // works only with what it holds itself
    self.reset();
    calls += keep;
  }));
  AppRun::addFunction(*self);
  calls.clear();
  frame();
  frame();
  EXPECT_EQ(calls, "CASCA");
}

// The exception leaves the frame, so C is not called. The next frame begins again with A and does
// not resume behind B.
TEST_F(AppRunTest, AFailureEndsTheWalkAndTheNextFrameStartsOver) {
  bool fail = true;
  make("A");
  make("B", [&] {
    if (fail) throw std::runtime_error("boom");
  });
  make("C");
  add("A");
  add("B");
  add("C");
  EXPECT_THROW(frame(), std::runtime_error);
  EXPECT_EQ(calls, "AB");
  fail = false;
  calls.clear();
  loop.advance(34);
  EXPECT_EQ(calls, "ABC");
}

TEST_F(AppRunTest, EachLoopHasItsOwnCallbacks) {
  make("A");
  add("A");
  frame();
  EXPECT_EQ(calls, "A");
  {
    // A new loop takes over as the current one, and adding and totalRun() now work on its own
    // list, while the old loop keeps A.
    testsupport::ManualLoop fresh;
    EXPECT_TRUE(AppRun::totalRun().empty());  // the old loop's callbacks are gone
    make("B");
    add("B");
    calls.clear();
    fresh.advance(34);
    EXPECT_EQ(calls, "B");
    calls.clear();
    loop.advance(34);  // the old loop walks its own callbacks, not the new loop's
    EXPECT_EQ(calls, "A");
  }
}

}  // namespace
