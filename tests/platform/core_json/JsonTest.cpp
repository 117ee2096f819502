/*
 * Runs tables of text and values through parseJson and toJson and compares exact output, types and
 * error offsets. The reader is strict: it refuses malformed text and says at which byte it gave
 * up. The writer is lenient: what JSON cannot express becomes null or a plainer form, and its
 * output must still parse. A round trip therefore keeps ordinary data but not every kind of value,
 * as a date comes back as a number.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using platform::core::parseJson;
using platform::core::toJson;
using platform::core::Value;

namespace {

using Type = Value::Type;

struct ParseCase {
  const char* text;
  Type type;          // type of the top value
  // Differs from the input where spacing, escapes or the spelling of a number is normalised. 1.0
  // is a Number but is written as 1, which would read back as an Integer.
  const char* again;  // the value written back out
};

TEST(Json, ParsesEveryKindOfValue) {
  // Some rows turn on a limit of the types. Minus zero must be a Number because an integer has no
  // such value, and 2^63 is written with the shortest digits that identify its double, filled up
  // with zeros. The surrogate pair d83d de00 joins into the single code point 1F600, which takes
  // four bytes in UTF-8.
  const ParseCase cases[] = {
      {"null", Type::Null, "null"},
      {" true ", Type::Boolean, "true"},
      {"\t\r\nfalse\n", Type::Boolean, "false"},
      {"0", Type::Integer, "0"},
      {"-17", Type::Integer, "-17"},
      {"9223372036854775807", Type::Integer, "9223372036854775807"},
      {"-9223372036854775808", Type::Integer, "-9223372036854775808"},
      // One past the 64-bit range is no longer an integer.
      {"9223372036854775808", Type::Number, "9223372036854776000"},
      {"-0", Type::Number, "0"},
      {"1.5", Type::Number, "1.5"},
      {"1.0", Type::Number, "1"},
      {"1e2", Type::Number, "100"},
      {"-2.5E-3", Type::Number, "-0.0025"},
      {"1e400", Type::Number, "null"},  // an infinity, which JSON cannot hold
      {"1e-400", Type::Number, "0"},
      {"\"\"", Type::Text, "\"\""},
      {"\"a\\\"b\\\\c\\/d\"", Type::Text, "\"a\\\"b\\\\c/d\""},
      {"\"\\b\\f\\n\\r\\t\"", Type::Text, "\"\\b\\f\\n\\r\\t\""},
      {"\"\\u0041\\u00e9\\u4e2d\"", Type::Text, "\"A\xC3\xA9\xE4\xB8\xAD\""},
      {"\"\\ud83d\\ude00\"", Type::Text, "\"\xF0\x9F\x98\x80\""},
      {"\"\\u0000\"", Type::Text, "\"\\u0000\""},
      {"\"\xE4\xB8\xAD\xE6\x96\x87\"", Type::Text, "\"\xE4\xB8\xAD\xE6\x96\x87\""},
      {"[]", Type::Array, "[]"},
      {"[ 1 , [2,[]] , {} ]", Type::Array, "[1,[2,[]],{}]"},
      {"{}", Type::Object, "{}"},
      {"{ \"b\" : 1, \"a\" : [true, null] }", Type::Object, "{\"b\":1,\"a\":[true,null]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = parseJson(c.text);
    // Stops the test at once on a failure, since the lines below read the parsed value.
    ASSERT_TRUE(r.ok()) << r.error().describe();
    EXPECT_EQ(r->type(), c.type);
    EXPECT_EQ(toJson(*r), c.again);
  }
}

TEST(Json, ObjectsKeepKeyOrderAndTheLastOfARepeatedKey) {
  auto r = parseJson(R"({"z":1,"a":2,"m":{"y":0,"b":0},"z":3})");
  ASSERT_TRUE(r.ok());
  // The repeated key keeps the place of its first appearance and takes its last value.
  EXPECT_EQ(r->keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(r->get("z").integer(), 3);
  EXPECT_EQ(r->get("m").keys(), (std::vector<std::string>{"y", "b"}));
}

struct BadCase {
  const char* text;
  // A byte offset counted from zero. A misspelt word or a bad escape is reported at its start, a
  // missing token at the byte found in its place, and text that ends too soon usually at its
  // length.
  std::size_t offset;  // where the reader gives up
};

TEST(Json, RefusesMalformedTextAtTheRightOffset) {
  // The two short escapes differ on purpose. With too few characters left for four digits the
  // offset is that of the first digit, 3; with enough of them it is that of the wrong one, the G
  // at 5.
  const BadCase cases[] = {
      {"", 0},
      {"   ", 3},
      {"nul", 0},
      {"truex", 4},
      {"01", 1},
      {"-", 1},
      {"+1", 0},
      {"1.", 2},
      {".5", 0},
      {"1e", 2},
      {"1e+", 3},
      {"0x10", 1},
      {"NaN", 0},
      {"Infinity", 0},
      {"[1,]", 3},
      {"[1 2]", 3},
      {"[", 1},
      {"{\"a\" 1}", 5},
      {"{\"a\":1,}", 7},
      {"{a:1}", 1},
      {"{'a':1}", 1},
      {"{\"a\":1", 6},
      {"\"abc", 4},
      {"\"a\nb\"", 2},
      {"\"\\x\"", 1},
      {"\"\\u12\"", 3},
      {"\"\\u12G4\"", 5},
      {"\"\\ud800\"", 1},
      {"\"\\ud800\\u0041\"", 1},
      {"\"\\udc00\"", 1},
      {"\"\xFF\"", 1},
      {"\"\xC0\xAF\"", 1},          // an overlong '/'
      {"\"\xED\xA0\x80\"", 1},      // a surrogate written as UTF-8
      {"\"\xE4\xB8\"", 1},          // a cut sequence
      {"{} {}", 3},
      {"[] x", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = parseJson(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "parse");
    EXPECT_EQ(r.error().offset, c.offset) << r.error().describe();
  }
}

TEST(Json, NestingIsCappedAtTheGivenDepth) {
  const auto nested = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  EXPECT_TRUE(parseJson(nested(128)).ok());
  auto deep = parseJson(nested(129));
  ASSERT_FALSE(deep.ok());
  // The default cap is 128 levels, so the 129th bracket, at offset 128, is the one refused.
  EXPECT_EQ(deep.error().offset, 128u);
  EXPECT_TRUE(parseJson(R"({"a":{"b":1}})", 2).ok());
  // Only containers count towards the depth: the number in the line above needs no level, while
  // the innermost object here is a third one. For the same reason a bare 7 passes with a depth of
  // 0.
  EXPECT_FALSE(parseJson(R"({"a":{"b":{}}})", 2).ok());
  EXPECT_FALSE(parseJson("[]", 0).ok());
  EXPECT_TRUE(parseJson("7", 0).ok());
  // Far past any stack a recursive reader could take.
  EXPECT_FALSE(parseJson(std::string(1'000'000, '[')).ok());
}

struct WriteCase {
  Value in;
  const char* out;
};

TEST(Json, WritesEveryValueKind) {
  Value sparse = Value::array({1, 2});
  // A named entry has no place in a JSON array, so the whole value is written as an object with
  // the indexes as keys.
  sparse.set("name", "x");
  Value classed = Value::object("Some.Class");
  // An undefined member is written as null rather than dropped, and the class name is left out.
  classed.set("k", Value());
  // The integer -9007199254740993 is one past what a double holds exactly, so it proves that
  // integers are not written by way of a double. Broken UTF-8 is replaced byte by byte: the two
  // bytes of a cut sequence become two replacement characters.
  const WriteCase cases[] = {
      {Value(), "null"},
      {Value::null(), "null"},
      {Value(false), "false"},
      {Value(42), "42"},
      {Value(-9007199254740993LL), "-9007199254740993"},
      {Value(0.1 + 0.2), "0.30000000000000004"},
      {Value(1e21), "1e+21"},
      {Value(-1e-7), "-1e-7"},
      {Value(5.0), "5"},
      {Value(std::nan("")), "null"},
      {Value(std::numeric_limits<double>::infinity()), "null"},
      {Value(-std::numeric_limits<double>::infinity()), "null"},
      {Value("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\""},
      {Value(std::string("\x01\x1f\x7f\0", 4)), "\"\\u0001\\u001f\\u007f\\u0000\""},
      {Value("a\xFFz"), "\"a\xEF\xBF\xBDz\""},
      {Value("\xE4\xB8"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {Value("/\xE2\x80\xA8"), "\"/\xE2\x80\xA8\""},
      {Value::array({Value(), Value::null(), 1}), "[null,null,1]"},
      {sparse, "{\"0\":1,\"1\":2,\"name\":\"x\"}"},
      {classed, "{\"k\":null}"},
      {Value::date(1700000000123.0), "1700000000123"},
      {Value::bytes({0, 127, 128, 255}), "[0,127,128,255]"},
      {Value::xml("<a b=\"1\"/>"), "\"<a b=\\\"1\\\"/>\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(toJson(c.in), c.out);
    // Holds for the replaced values too: whatever was written must be text the reader accepts.
    EXPECT_TRUE(parseJson(toJson(c.in)).ok());
  }
}

TEST(Json, AValueThatContainsItselfStillWrites) {
  Value a = Value::object();
  a.set("name", "loop");
  // Stores a handle on the object inside itself, so a writer that simply followed members would
  // never end.
  a.set("self", a);
  // Only an object met again inside itself becomes null; side by side, both entries are written
  // out in full.
  Value list = Value::array({a, a});  // the same object twice is not a cycle
  EXPECT_EQ(toJson(list), "[{\"name\":\"loop\",\"self\":null},{\"name\":\"loop\",\"self\":null}]");
  a.remove("self");  // break the cycle so the shared storage can be freed
}

TEST(Json, RoundTripsKeepValuesAndTypes) {
  // The numbers sit at the edges: the smallest and the largest finite double, a fraction without
  // an exact decimal form, and an integer above 32 bits.
  Value v = Value::object({{"domainList", "[\"a.example\",\"b.example\"]"},
                           {"hallid", "32"},
                           {"n", 12},
                           {"big", 1LL << 53},
                           {"real", 2.0 / 3.0},
                           {"tiny", 5e-324},
                           {"huge", 1.7976931348623157e308},
                           {"neg", -0.5},
                           {"text", "line1\nline2\t\"q\" \xE4\xB8\xAD \xF0\x9F\x98\x80"},
                           {"list", Value::array({true, false, Value::null(), Value::array(), Value::object()})}});
  const std::string once = toJson(v);
  auto back = parseJson(once);
  ASSERT_TRUE(back.ok()) << back.error().describe();
  EXPECT_EQ(*back, v);
  // Comparing the text as well pins down the key order and the spelling of the numbers.
  EXPECT_EQ(toJson(*back), once);
  // Needed besides the comparison above, because an integer and a number of equal value compare
  // equal.
  EXPECT_TRUE(back->get("n").isInteger());
  EXPECT_TRUE(back->get("big").isInteger());
  EXPECT_EQ(back->get("real").type(), Type::Number);
  EXPECT_EQ(back->get("real").number(), 2.0 / 3.0);
  EXPECT_EQ(back->get("tiny").number(), 5e-324);

  // Text written by hand, read and written again, comes out compact and otherwise the same.
  const char* pretty = "{\n  \"k\" : [ 1, 2.5, \"\\u00e9\" ],\n  \"o\" : { }\n}\n";
  auto p = parseJson(pretty);
  ASSERT_TRUE(p.ok());
  // The escaped letter comes out as its two UTF-8 bytes, since escapes are not kept for characters
  // that can stand as they are.
  EXPECT_EQ(toJson(*p), "{\"k\":[1,2.5,\"\xC3\xA9\"],\"o\":{}}");
}

}  // namespace
