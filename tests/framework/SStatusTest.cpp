/*
 * Checks a state machine whose states are callables, registered with addStatus() and entered with
 * go(). Registration hands out serials from 0 and returns the state that go() later needs; a state
 * counts as the same one by identity, so copies match. go() runs the callable before it returns,
 * which the tests observe through counters and strings captured by reference. A machine built with
 * a name also writes a debug line on entry.
 */
#include "framework/utils/SStatus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/utils/GetFuncName.h"
#include "platform/core/Log.h"
#include "tests/support/LogCapture.h"

using framework::SStatus;
using platform::core::Value;

// Outside the anonymous namespace, so that its name can be read from the stack.
void enterFromHere(SStatus& m, const SStatus::State& s);
// Kept out of line so that it has a stack frame of its own, since its name is expected at the end
// of the debug line.
__attribute__((noinline)) void enterFromHere(SStatus& m, const SStatus::State& s) {
  m.go(s);
  asm volatile("");  // keeps the call from becoming a jump
}


namespace {

// Gives the message of a logic_error, or an empty text when nothing was thrown, so comparing with
// an expected message also catches a missing throw. Other exception types pass through and fail
// the test.
std::string thrownBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

TEST(SStatus, RegistrationGivesSerialsInOrderAndRefusesRepeats) {
  SStatus m;
  EXPECT_EQ(m.cntSn(), 0);
  SStatus::State a = m.addStatus([] {}, "first");
  SStatus::State b(([](const SStatus::Args&) {}));
  m.addStatus(b);
  EXPECT_EQ(m.cntSn(), 2);
  ASSERT_NE(m.statusData(a), nullptr);
  EXPECT_EQ(m.statusData(a)->sn, 0);
  EXPECT_EQ(m.statusData(a)->note, "first");
  EXPECT_TRUE(m.statusData(a)->func == a);
  EXPECT_EQ(m.statusData(b)->sn, 1);
  EXPECT_EQ(thrownBy([&] { m.addStatus(a, "again"); }), "status repeat...");
  SStatus::State copyOfB = b;  // a copy is the same state
  EXPECT_EQ(thrownBy([&] { m.addStatus(copyOfB); }), "status repeat...");
  EXPECT_EQ(thrownBy([&] { m.addStatus(SStatus::State()); }), "status is null");
  // The refused registrations used up no serial: the count is still 2.
  EXPECT_EQ(m.cntSn(), 2);
}

TEST(SStatus, GoEntersAtOnceWithTheArguments) {
  SStatus m;
  std::vector<std::string> log;
  auto record = [&](const char* name) {
    // The returned callable outlives this call of record(), so the name is captured by value while
    // the log, which lives as long as the test, is captured by reference.
    return [&log, name](const SStatus::Args& args) {
      std::string line = name;
      for (const Value& v : args) line += " " + v.toText();
      log.push_back(line);
    };
  };
  auto a = m.addStatus(record("a"));
  auto b = m.addStatus(record("b"));
  EXPECT_FALSE(m.nowStatus());
  // Serial 0 is reported before any entry and is also the serial of the first state, so only
  // nowStatus() tells the two apart.
  EXPECT_EQ(m.nowSn(), 0);

  m.go(b);
  EXPECT_TRUE(m.nowStatus() == b);
  EXPECT_EQ(m.nowSn(), 1);
  m.go({a, "x", 2, Value::null()});
  m.go({b});  // a list of one: no arguments
  m.go(b);    // the current state again runs again
  Value list = Value::array({1});
  m.go({a, list});
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a x 2 null", "b", "b", "a 1"}));
  EXPECT_TRUE(m.nowStatus() == a);
  EXPECT_EQ(m.nowSn(), 0);
}

TEST(SStatus, GoIgnoresValuesAndRefusesUnknownStates) {
  SStatus m;
  int calls = 0;
  auto a = m.addStatus([&] { ++calls; });
  m.go(a);
  // Anything that is not a state or a list is ignored; the machine stays where it is.
  m.go(nullptr);
  m.go(SStatus::State());
  m.go("a text");
  m.go(7);
  m.go(Value::null());
  m.go(Value::array({1, 2}));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(m.nowStatus() == a);

  SStatus other;
  auto foreign = other.addStatus([&] { ++calls; });
  // A list asks for an entry, so its first item has to be a state of this machine: an empty list,
  // a text or a null in front is an error, although the same bare text or null is ignored. A state
  // registered with another machine is refused in either form.
  const std::vector<std::function<void()>> faults = {
      [&] { m.go(foreign); },
      [&] { m.go({foreign, 1}); },
      [&] { m.go({}); },
      [&] { m.go({"a", 1}); },
      [&] { m.go({Value::null()}); },
      [&] { m.go(std::vector<SStatus::Item>{}); },
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(thrownBy(faults[i]), "status not exist!");
  }
  // Still the one call from the start: no refused entry ran the foreign state or ran the current
  // one again.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(m.nowStatus() == a);
}

TEST(SStatus, AStateMayEnterAnotherWhileItRuns) {
  SStatus m;
  std::string order;
  // Declared ahead of the first state, whose callable holds it by reference; it gets its value
  // below, before go(first) reads it.
  SStatus::State second;
  auto first = m.addStatus([&] {
    order += "1(";
    m.go(second);
    order += ")";
    EXPECT_TRUE(m.nowStatus() == second);  // the state entered last is current
  });
  second = m.addStatus([&] { order += "2"; });
  m.go(first);
  EXPECT_EQ(order, "1(2)");
  EXPECT_TRUE(m.nowStatus() == second);
  EXPECT_EQ(m.nowSn(), 1);
}

TEST(SStatus, NamedMachinesWriteADebugLine) {
  const auto level = platform::core::log::level();
  platform::core::log::setLevel(platform::core::LogLevel::Debug);
  testsupport::LogCapture logs;
  SStatus named("login");
  auto s = named.addStatus([] {}, "check domain");
  enterFromHere(named, s);
  SStatus quiet;
  auto q = quiet.addStatus([] {}, "never shown");
  quiet.go(q);
  // Restored before the assertion, which would leave the test on failure and let the debug level
  // leak into later tests.
  platform::core::log::setLevel(level);

  // One line for two entries: the machine without a name logged nothing, even at debug level.
  ASSERT_EQ(logs.lines().size(), 1u) << logs.all();
  EXPECT_EQ(logs.lines()[0].text, "\"status login, sn:0 check domain   enterFromHere()\"");
}

}  // namespace
