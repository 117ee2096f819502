/*
 * Checks how values convert to numbers, 32-bit integers and text, how money is formatted, and how
 * containers are stored, compared and passed between threads. The conversions follow the rules of
 * ECMAScript, for instance undefined as NaN but null as 0. The container tests rest on one rule:
 * copying a Value shares its storage, and only clone separates it.
 */
#include "platform/core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using platform::core::Value;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct NumberCase {
  Value in;
  double number;   // NaN means "expect NaN"
  // The fraction is cut towards zero and the rest wraps modulo 2^32: 123456789012 leaves
  // 3197704724, which is past the signed range and so reads as -1097262572. NaN and infinity give
  // 0.
  int int32;
  const char* text;
};

TEST(ValueConversions, TableOfCases) {
  const NumberCase cases[] = {
      {Value(), kNaN, 0, "undefined"},
      {Value::null(), 0, 0, "null"},
      {Value(true), 1, 1, "true"},
      {Value(""), 0, 0, ""},
      {Value("  12 "), 12, 12, "  12 "},
      {Value("1.5"), 1.5, 1, "1.5"},
      {Value("-2.7"), -2.7, -2, "-2.7"},
      {Value("0x1F"), 31, 31, "0x1F"},
      {Value("1e3"), 1000, 1000, "1e3"},
      {Value(".5"), 0.5, 0, ".5"},
      {Value("abc"), kNaN, 0, "abc"},
      {Value("12abc"), kNaN, 0, "12abc"},
      {Value("Infinity"), std::numeric_limits<double>::infinity(), 0, "Infinity"},
      {Value(15.0), 15, 15, "15"},
      {Value(1.5), 1.5, 1, "1.5"},
      {Value(0.1 + 0.2), 0.30000000000000004, 0, "0.30000000000000004"},
      {Value(1e21), 1e21, -559939584, "1e+21"},
      {Value(123456789012.0), 123456789012.0, -1097262572, "123456789012"},
      {Value(1e-7), 1e-7, 0, "1e-7"},
      {Value(0.000001), 0.000001, 0, "0.000001"},
      {Value(2147483648.0), 2147483648.0, -2147483647 - 1, "2147483648"},
      {Value(4294967297.5), 4294967297.5, 1, "4294967297.5"},
      {Value(-0.0), 0, 0, "0"},
      {Value(kNaN), kNaN, 0, "NaN"},
      {Value(42), 42, 42, "42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.toText());
    // NaN equals nothing, itself included, so it needs its own check.
    if (std::isnan(c.number)) EXPECT_TRUE(std::isnan(c.in.toNumber()));
    else EXPECT_DOUBLE_EQ(c.in.toNumber(), c.number);
    EXPECT_EQ(c.in.toInt32(), c.int32);
    EXPECT_EQ(c.in.toText(), c.text);
  }
}

// The rounding must follow the decimal digits, not the stored binary: 1.005 is held as slightly
// less than that, yet has to give 1.01. An amount that rounds to zero loses its minus sign.
TEST(ValueConversions, MoneyRoundsHalfUpToTwoDecimals) {
  struct { double amount; const char* text; } cases[] = {
      {0, "$ 0.00"}, {1.005, "$ 1.01"}, {2.675, "$ 2.68"}, {1.004999, "$ 1.00"},
      {99.995, "$ 100.00"}, {1234567.5, "$ 1234567.50"}, {-3.456, "$ -3.46"}, {-0.001, "$ 0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::core::moneyText(c.amount, "$"), c.text) << c.amount;
  EXPECT_EQ(platform::core::moneyText(5, "¥"), "¥ 5.00");
}

TEST(ValueObjects, KeysKeepOrderAndStorageIsShared) {
  Value o = Value::object();
  o.set("b", 1);
  o.set("a", "x");
  o.set("b", 2);  // replaces in place
  EXPECT_EQ(o.keys(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(o["b"].toInt32(), 2);
  EXPECT_TRUE(o["missing"].isUndefined());

  Value alias = o;
  // Writing through the alias shows up in o, because both are handles on the same storage.
  alias.set("c", true);
  EXPECT_TRUE(o.has("c"));
  EXPECT_TRUE(alias.sameAs(o));

  Value copy = o.clone();
  copy.set("d", 1);
  EXPECT_FALSE(o.has("d"));
  EXPECT_EQ(copy["a"], o["a"]);
  EXPECT_FALSE(copy.sameAs(o));
}

TEST(ValueArrays, DenseAndNamedParts) {
  Value a = Value::array({Value(1), Value("two"), Value::null()});
  a.set("name", "n");
  // Writing past the end grows the array from three elements to five, leaving index 3 as a hole
  // that reads undefined. The named entry does not count towards the size.
  a.setAt(4, 5);
  EXPECT_EQ(a.size(), 5u);
  EXPECT_TRUE(a.at(3).isUndefined());
  EXPECT_TRUE(a.at(99).isUndefined());
  EXPECT_EQ(a["name"].text(), "n");
  // Null and the hole both become empty text, hence the three commas in a row.
  EXPECT_EQ(a.toText(), "1,two,,,5");
  // Non-containers ignore container operations.
  Value n(3);
  n.set("x", 1);
  n.push(1);
  EXPECT_EQ(n.size(), 0u);
  EXPECT_TRUE(n["x"].isUndefined());
}

TEST(ValueEquality, IntegerAndNumberCompareByValue) {
  EXPECT_EQ(Value(3), Value(3.0));
  EXPECT_NE(Value("3"), Value(3));
  EXPECT_EQ(Value(kNaN), Value(kNaN));  // structural: codecs must round-trip NaN
  EXPECT_EQ(Value::bytes({1, 2}), Value::bytes({1, 2}));
}

// Values are recycled per thread: one made on a worker and dropped on the main thread (and the
// reverse, after the worker has ended) must keep its contents and free cleanly.
TEST(Value, CrossesThreadsIntactAndFreesCleanly) {
  auto build = [](int n) {
    std::vector<Value> out;
    for (int i = 0; i < n; ++i) {
      // The string built here has at least 28 characters, past the usual inline buffers of
      // std::string, so heap memory crosses the threads too.
      Value o = Value::object({{"i", Value(i)}, {"text", Value("item " + std::to_string(i) + " of a long enough text")}});
      o.set("list", Value::array({Value("a"), Value::object()}));
      out.push_back(o);
    }
    return out;
  };
  std::vector<Value> fromWorker;
  // The join makes the results visible here and means the worker has ended before its values are
  // read and dropped.
  std::thread([&] { fromWorker = build(3000); }).join();
  std::vector<Value> fromMain = build(3000);
  // The values are moved into the thread, so clear drops main-thread values on another thread.
  std::thread([moved = std::move(fromMain)]() mutable { moved.clear(); }).join();
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(fromWorker[i].get("i").integer(), i);
    ASSERT_EQ(fromWorker[i].get("text").text(), "item " + std::to_string(i) + " of a long enough text");
  }
  fromWorker.clear();
  // Builds again after both kinds of freeing, so storage damaged while being recycled has a chance
  // to show.
  const std::vector<Value> again = build(10);
  EXPECT_EQ(again[9].get("list").at(0).text(), "a");
}

}  // namespace
