/*
 * Checks the AMF0 reader and writer against exact bytes written as hex. Tables of cases cover the
 * forms that map both ways, then those that are only read and those that are only written, because
 * the writer picks one form or has to narrow a value. The later tests are about state that lasts
 * across values: the reference table a reader or writer keeps during one message, the fresh tables
 * of each switch to AMF3, and what take() resets.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/amf/Amf.h"
#include "tests/platform/net/amf/AmfTestSupport.h"

namespace {

using amftest::concat;
using amftest::Exact;
using amftest::hex;
using amftest::Same;
using amftest::toHex;
using platform::core::Value;
using namespace platform::net::amf;

Bytes encode0(const Value& v) { return amftest::encodeWith<Amf0Writer>(v); }
platform::core::Result<Value> decode0(const Bytes& b) { return amftest::decodeWhole<Amf0Reader>(b); }

// An array with a dense part, indexed from 0, and named entries. The named part is what calls for
// the ECMA form; with nothing named the writer uses the strict one.
Value ecma(std::vector<Value> dense, platform::core::Entries named) { return Value::array(std::move(dense), std::move(named)); }

// Values whose AMF0 form is the same in both directions.
TEST(Amf0, EncodesAndDecodesEachTypeByteExact) {
  // Numbers are big-endian doubles, so negative zero keeps its sign bit. Objects and ECMA arrays
  // end with an empty key and 09. The ECMA count covers dense and named entries together, 1 + 1 =
  // 2 here, and the dense element is sent under its index "0" as key.
  const Exact cases[] = {
      {"number", Value(1.5), hex("00 3FF8000000000000")},
      {"negative zero", Value(-0.0), hex("00 8000000000000000")},
      {"true", Value(true), hex("01 01")},
      {"false", Value(false), hex("01 00")},
      {"string", Value("hi"), hex("02 0002 6869")},
      {"empty string", Value(""), hex("02 0000")},
      {"utf-8 string", Value("\xE4\xB8\xAD"), hex("02 0003 E4B8AD")},
      {"null", Value::null(), hex("05")},
      {"undefined", Value(), hex("06")},
      {"object", Value::object({{"a", 1.0}}), hex("03 0001 61 00 3FF0000000000000 0000 09")},
      {"empty object", Value::object(), hex("03 0000 09")},
      {"typed object", Value::object("T", {{"x", Value("y")}}), hex("10 0001 54 0001 78 02 0001 79 0000 09")},
      {"strict array", Value::array({1.0, Value("a")}), hex("0A 00000002 00 3FF0000000000000 02 0001 61")},
      {"empty strict array", Value::array(), hex("0A 00000000")},
      {"ecma array", ecma({true}, {{"k", Value::null()}}), hex("08 00000002 0001 30 01 01 0001 6B 05 0000 09")},
      {"date", Value::date(1000), hex("0B 408F400000000000 0000")},
      {"xml document", Value::xml("<a/>"), hex("0F 00000004 3C612F3E")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as hex text, which also evens out the spacing used in the table and makes a
    // mismatch readable.
    EXPECT_EQ(toHex(encode0(c.value)), toHex(c.bytes));
    auto back = decode0(c.bytes);
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_TRUE(Same(c.value, *back));
  }
}

TEST(Amf0, LongStringsSwitchToTheLongForm) {
  // The longest string whose length fits the 16-bit field, and one a byte longer.
  const std::string shortest(0xFFFF, 'a'), longer(0x10000, 'b');
  const Bytes s = encode0(Value(shortest));
  // One marker byte and two length bytes come before the text; the long form below has four length
  // bytes, hence 5.
  ASSERT_EQ(s.size(), 3u + 0xFFFF);
  EXPECT_EQ(toHex(Bytes(s.begin(), s.begin() + 3)), "02 FF FF");

  const Bytes l = encode0(Value(longer));
  ASSERT_EQ(l.size(), 5u + 0x10000);
  EXPECT_EQ(toHex(Bytes(l.begin(), l.begin() + 5)), "0C 00 01 00 00");
  auto back = decode0(l);
  ASSERT_TRUE(back);
  EXPECT_TRUE(Same(Value(longer), *back));
}

// What a peer may send that our writer never produces in that form.
TEST(Amf0, DecodesOtherWireForms) {
  // Index keys join the dense part only as far as they form an unbroken run from 0, in whatever
  // order they arrive. With "2" and "0" but no "1", only "0" becomes an element. "01" is not the
  // plain spelling of an index, and "1" without a "0" has no run to join, so both stay named.
  // Entries are read up to the end marker whatever the count says. After marker 11 one AMF3 value
  // follows, then AMF0 goes on.
  const Exact cases[] = {
      {"date in another zone keeps its UTC time", Value::date(1000), hex("0B 408F400000000000 FF88")},
      {"long string", Value("hi"), hex("0C 00000002 6869")},
      {"ecma array count is only a hint", ecma({}, {{"k", Value(true)}}), hex("08 00000000 0001 6B 01 01 0000 09")},
      {"ecma index keys fill the dense part", ecma({1.0, 2.0}, {}),
       hex("08 00000002 0001 30 00 3FF0000000000000 0001 31 00 4000000000000000 0000 09")},
      {"index keys in any order", ecma({Value("a"), Value("b"), Value("c")}, {}),
       hex("08 00000003 0001 32 02 0001 63 0001 30 02 0001 61 0001 31 02 0001 62 0000 09")},
      {"past a gap index keys stay named", ecma({Value(true)}, {{"2", Value(false)}}),
       hex("08 00000002 0001 32 01 00 0001 30 01 01 0000 09")},
      {"other keys stay named", ecma({}, {{"01", Value(true)}, {"1", Value(false)}, {"-1", Value::null()}}),
       hex("08 00000003 0002 3031 01 01 0001 31 01 00 0002 2D31 05 0000 09")},
      {"a repeated index key takes the last value", ecma({Value(2.0)}, {}),
       hex("08 00000002 0001 30 00 3FF0000000000000 0001 30 00 4000000000000000 0000 09")},
      {"a repeated key keeps its place and takes the last value",
       Value::object({{"a", Value(2.0)}, {"b", Value(true)}}),
       hex("03 0001 61 00 3FF0000000000000 0001 62 01 01 0001 61 00 4000000000000000 0000 09")},
      {"switch to AMF3", Value(5), hex("11 04 05")},
      {"switch to AMF3 inside an object", Value::object({{"n", Value(-1)}, {"s", Value("x")}}),
       hex("03 0001 6E 11 04 FFFFFFFF 0001 73 11 06 03 78 0000 09")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto back = decode0(c.bytes);
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_TRUE(Same(c.value, *back));
  }
}

// What our writer has to narrow because AMF0 cannot say it.
TEST(Amf0, EncodesValuesWithoutAnAmf0Form) {
  // Checked in the writing direction only, since these values do not come back as they were. An
  // empty key is dropped because on the wire it begins the end marker. Named index keys that
  // continue the dense run are written as elements in index order: element 0 with named "2" and
  // "1" gives 0, 1, 2, then "k", a count of 4. If nothing named is left, the strict form is used.
  // A dense element wins over a named key with its index.
  const Exact cases[] = {
      {"integer as a number", Value(7), hex("00 401C000000000000")},
      {"big integer as a number", Value(1LL << 40), hex("00 4270000000000000")},
      {"bytes through the AMF3 switch", Value::bytes({1, 2}), hex("11 0C 05 0102")},
      {"an empty key cannot be sent", Value::object({{"", Value(1.0)}, {"a", Value::null()}}),
       hex("03 0001 61 05 0000 09")},
      {"a named key that repeats a dense index gives way to the element",
       ecma({true}, {{"0", Value(false)}, {"k", Value::null()}, {"", Value(1.0)}}),
       hex("08 00000002 0001 30 01 01 0001 6B 05 0000 09")},
      {"with only such keys named, the array goes plain",
       ecma({true, false}, {{"1", Value::null()}, {"", Value(1.0)}}), hex("0A 00000002 01 01 01 00")},
      {"named index keys that carry on the dense run are elements",
       ecma({true}, {{"2", Value(false)}, {"1", Value::null()}, {"k", Value(true)}}),
       hex("08 00000004 0001 30 0101 0001 31 05 0001 32 0100 0001 6B 0101 0000 09")},
      {"and may make it plain", ecma({true}, {{"1", Value(false)}}), hex("0A 00000002 0101 0100")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toHex(encode0(c.value)), toHex(c.bytes));
  }
}

TEST(Amf0, ReferencesShareTheReferencedValue) {
  // [obj, ref to obj]: the array itself is entry 0 of the table, the object entry 1.
  auto v = decode0(hex("0A 00000002 03 0001 61 01 01 0000 09 07 0001"));
  ASSERT_TRUE(v) << v.error().describe();
  ASSERT_EQ(v->size(), 2u);
  // sameAs asks for shared storage, not equal content: the reference has to yield the object
  // already read, not a copy.
  EXPECT_TRUE(v->at(0).sameAs(v->at(1)));
  EXPECT_TRUE(v->at(1).get("a").boolean());

  // The table lives as long as the reader, across values of one message.
  auto all = decodeAllAmf0(hex("03 0000 09 07 0000"));
  // The first object is entry 0 here, as no array surrounds it, and the second value refers back
  // to it.
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_TRUE((*all)[0].sameAs((*all)[1]));
}

// What decides is the storage, not the content. The second inner becomes a reference to entry 1,
// the outer array being entry 0, while the third object looks the same but is written in full.
TEST(Amf0, WriterReferencesStorageWrittenTwice) {
  Value inner = Value::object({{"a", Value(true)}});
  Value outer = Value::array({inner, inner, Value::object({{"a", Value(true)}})});
  const Bytes b = encode0(outer);
  EXPECT_EQ(toHex(b), toHex(hex("0A 00000003 03 0001 61 01 01 0000 09 07 0001 03 0001 61 01 01 0000 09")));
  auto back = decode0(b);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->at(0).sameAs(back->at(1)));
  // The distinction survives the trip: equal content written separately comes back as a separate
  // object.
  EXPECT_FALSE(back->at(0).sameAs(back->at(2)));
}

TEST(Amf0, WriterNeverTakesANewValueForAnOldOne) {
  // Temporaries may land at the address of one written before; they are still new values.
  Amf0Writer w;
  // Each object is gone before the next is made. If an address alone counted as identity, a later
  // object could go out as a reference and come back with an earlier i.
  for (int i = 0; i < 3; ++i) w.write(Value::object({{"i", Value(static_cast<double>(i))}}));
  auto all = decodeAllAmf0(w.take());
  ASSERT_TRUE(all) << all.error().describe();
  ASSERT_EQ(all->size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*all)[i].get("i").number(), i);
}

// The second "ab" is spelled out again: with a string table carried over from the first switch it
// would be the reference 06 00. The 05 is the AMF3 length, 2 * 2 + 1, where the low bit marks text
// that follows. The plain write afterwards uses the AMF0 form.
TEST(Amf0, EachSwitchToAmf3StartsFreshTables) {
  Amf0Writer w;
  w.writeAmf3(Value("ab"));
  w.writeAmf3(Value("ab"));
  w.write(Value("ab"));
  const Bytes b = w.take();
  EXPECT_EQ(toHex(b), toHex(hex("11 06 05 6162 11 06 05 6162 02 0002 6162")));
  auto all = decodeAllAmf0(b);
  ASSERT_TRUE(all) << all.error().describe();
  ASSERT_EQ(all->size(), 3u);
  for (const auto& v : *all) EXPECT_EQ(v.text(), "ab");
}

TEST(Amf0, TakeStartsANewMessage) {
  Amf0Writer w;
  Value o = Value::object();
  w.write(o);
  EXPECT_EQ(toHex(w.take()), "03 00 00 09");
  // take() hands over the bytes and leaves the writer empty, ready for the next message.
  EXPECT_TRUE(w.bytes().empty());
  w.write(o);  // no reference into the previous message
  EXPECT_EQ(toHex(w.take()), "03 00 00 09");
}

// Compares values after a full trip instead of fixed bytes, so larger structures can be covered:
// typed objects, arrays within arrays, and a named "length" beside dense elements.
TEST(Amf0, RoundTripsNestedValues) {
  // Used three times in one case, once inside another object, so the trip also passes through
  // references at different depths.
  Value shared = Value::object({{"id", Value(9.0)}});
  const Value cases[] = {
      Value::object({{"z", Value(1.0)}, {"a", Value("two")}, {"m", Value::null()}, {"b", Value()}}),
      Value::object("game.Table",
                    {{"seats", Value::array({Value::object({{"name", Value("\xE5\x8F\xB0")}, {"bet", Value(100.5)}}),
                                             Value::object({{"name", Value("b")}, {"bet", Value(0.0)}})})},
                     {"open", Value(true)},
                     {"when", Value::date(1.7e12)},
                     {"doc", Value::xml("<r a=\"1\"/>")}}),
      ecma({Value("x"), Value::array({Value::array({Value::array()})})}, {{"length", Value("named")}}),
      Value::array({shared, Value::object({{"in", shared}}), shared}),
      Value::object({{"deep", Value::object({{"deeper", Value::object({{"deepest", Value::array({Value(-1e300)})}})}})}}),
  };
  for (const auto& v : cases) {
    auto back = decode0(encode0(v));
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_TRUE(Same(v, *back));
  }
}

TEST(Amf0, DecodeAllReadsEveryValueOrFails) {
  // Four values end to end: null, undefined, true and "x". Nothing separates them, so each value
  // has to end exactly where the next begins.
  auto all = decodeAllAmf0(hex("05 06 01 01 02 0001 78"));
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 4u);
  EXPECT_TRUE((*all)[0].isNull());
  EXPECT_TRUE((*all)[1].isUndefined());
  EXPECT_EQ((*all)[3].text(), "x");

  // The boolean marker at offset 2 lacks its value byte, so the error points to offset 3, the end
  // of the input. The two good values before it do not turn this into a partial success.
  auto bad = decodeAllAmf0(hex("05 06 01"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().code, "amf");
  EXPECT_EQ(bad.error().offset, 3u);

  // No bytes at all is a valid message with no values, not an error.
  auto none = decodeAllAmf0({});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
