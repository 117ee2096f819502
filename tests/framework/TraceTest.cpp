/*
 * Checks the text dump of dynamic values and the reading of function names from the call stack.
 * Trace() hands its lines to a sink when it is given one, and otherwise to the debug log.
 * GetFuncName() takes a depth counted from its own caller, so these tests depend on real, separate
 * stack frames.
 */
#include "framework/utils/Trace.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "framework/utils/GetFuncName.h"
#include "platform/core/Log.h"
#include "tests/support/LogCapture.h"

using framework::GetFuncName;
using framework::Trace;
using platform::core::Value;

// Outside the anonymous namespace: names on the stack are read from exported symbols.
namespace tracetest {
__attribute__((noinline)) std::string outer(int depth);
__attribute__((noinline)) std::string inner(int depth);
// The result is kept in a local and the empty asm follows the call, so the call cannot become a
// tail jump that drops this frame. The same holds in outer(), where a lost frame would shift the
// name found at depth 1.
__attribute__((noinline)) std::string inner(int depth) {
  std::string s = GetFuncName(depth);
  asm volatile("");
  return s;
}
__attribute__((noinline)) std::string outer(int depth) {
  std::string s = inner(depth);
  asm volatile("");
  return s;
}
}  // namespace tracetest


namespace {

// Joins the sink's text without adding anything, so the line ends in the expected dumps come from
// Trace() itself.
std::string dump(const Value& v) {
  std::string out;
  Trace(v, [&](std::string_view line) { out += line; });
  return out;
}

struct TraceCase {
  Value in;
  const char* out;
};

TEST(Trace, FormatsOfEveryKind) {
  // The number after # is the nesting depth, not an identity: the list and the inner object below
  // are both #1. Each level indents by three more dashes, and bytes are shown signed, so 255 reads
  // -1.
  Value nested = Value::object();
  nested.set("n", 1);
  nested.set("t", "text");
  nested.set("none", Value::null());
  nested.set("unset", Value());
  nested.set("list", Value::array({true, 2.5}));
  nested.set("inner", Value::object({{"deep", Value::object()}}));
  nested.set("raw", Value::bytes({1, 255}));
  // An array may carry named keys besides its elements; the dump shows index 0 first and then the
  // key.
  Value sparse = Value::array({"a"});
  sparse.set("key", 3);
  const TraceCase cases[] = {
      {Value(42), "42\n"},
      {Value(1.5), "1.5\n"},
      {Value(std::numeric_limits<double>::quiet_NaN()), "NaN\n"},
      {Value(true), "true\n"},
      {Value("hi"), "\"hi\"\n"},
      {Value::null(), "null\n"},
      {Value(), "undefined\n"},
      {Value::bytes({0, 1, 127, 128, 255}), "ByteArray(5) : 0, 1, 127, -128, -1\n"},
      {Value::bytes({}), "ByteArray(0) : \n"},
      {Value::date(1000), "Date : 1000\n"},
      {Value::xml("<a/>"), "XML : <a/>\n"},
      {Value::object(), "(Object) #0\n"},
      {Value::object("game.GameInfo"), "(game.GameInfo) #0\n"},
      {sparse, "(Array) #0\n---0 = \"a\"\n---key = 3\n"},
      {nested,
       "(Object) #0\n"
       "---n = 1\n"
       "---t = \"text\"\n"
       "---none = null\n"
       "---unset = undefined\n"
       "---list = (Array) #1\n"
       "------0 = true\n"
       "------1 = 2.5\n"
       "---inner = (Object) #1\n"
       "------deep = (Object) #2\n"
       "---raw = ByteArray(2) : 1, -1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(dump(c.in), c.out);
  }
}

TEST(Trace, AValueInsideItselfIsShownOnce) {
  Value a = Value::object();
  // The value now contains itself. The dump prints the inner occurrence as a bare heading and does
  // not go into it, otherwise it would never end.
  a.set("self", a);
  EXPECT_EQ(dump(a), "(Object) #0\n---self = (Object) #1\n");
  // Takes the value out of itself again, so that the loop does not outlast the test.
  a.remove("self");
}

TEST(Trace, WithoutASinkOnlyTheDebugLogHearsIt) {
  testsupport::LogCapture logs;
  const auto level = platform::core::log::level();
  // At Info the debug lines are filtered out, so the first Trace() leaves no record.
  platform::core::log::setLevel(platform::core::LogLevel::Info);
  Trace(Value("quiet"));
  EXPECT_TRUE(logs.lines().empty());
  platform::core::log::setLevel(platform::core::LogLevel::Debug);
  Trace(Value::array({1}));
  // Put back before the assertion below, which would return early on failure.
  platform::core::log::setLevel(level);
  // The heading and the element arrive as two log entries, here without line ends.
  ASSERT_EQ(logs.lines().size(), 2u);
  EXPECT_EQ(logs.lines()[0].text, "(Array) #0");
  EXPECT_EQ(logs.lines()[1].text, "---0 = 1");
  EXPECT_EQ(logs.lines()[1].level, platform::core::LogLevel::Debug);
}

TEST(GetFuncName, NamesTheFunctionsOnTheStack) {
  // Depth 0 is the function that calls GetFuncName() and depth 1 is that function's caller. A
  // depth beyond either end of the stack gives an empty name, not an error.
  EXPECT_EQ(tracetest::outer(0), "tracetest::inner()");
  EXPECT_EQ(tracetest::outer(1), "tracetest::outer()");
  EXPECT_EQ(tracetest::outer(1000), "");  // deeper than the stack
  EXPECT_EQ(tracetest::outer(-1), "");
}

}  // namespace
