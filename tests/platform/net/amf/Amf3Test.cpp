/*
 * Checks the AMF3 reader and writer against hand-written bytes, then checks them against each
 * other. The exact cases build a Value, encode it with a new writer, compare the hex and decode
 * the same literal bytes with a new reader, so a mistake shared by both sides still shows. Later
 * tests follow the string, object and traits tables, which fill in wire order and which references
 * index by position, so their literals depend on what came earlier in the message. Error cases pin
 * the byte offset as well as the failure.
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

// A new writer for each call means empty tables, so the first use of a string or object is always
// inline in the expected bytes.
Bytes encode3(const Value& v) { return amftest::encodeWith<Amf3Writer>(v); }
// Bytes left after the value turn the result into an error with code "test", so a reader that
// stops early cannot pass.
platform::core::Result<Value> decode3(const Bytes& b) { return amftest::decodeWhole<Amf3Reader>(b); }

using amftest::text3;

// Values whose AMF3 form is the same in both directions.
TEST(Amf3, EncodesAndDecodesEachTypeByteExact) {
  // Lengths and references share one header integer whose low bit means inline: "hi" has 05 = 2 *
  // 2 + 1, and 00 refers to entry 0. For an object, 0B is binary 1011: inline object, inline
  // traits, dynamic members, no sealed ones. In the reused traits case the second object has
  // header 01, which is traits entry 0, and its key 00 is string entry 0, "a".
  const Exact cases[] = {
      {"undefined", Value(), hex("00")},
      {"null", Value::null(), hex("01")},
      {"false", Value(false), hex("02")},
      {"true", Value(true), hex("03")},
      {"integer 0", Value(0), hex("04 00")},
      {"integer 127", Value(127), hex("04 7F")},
      {"integer 128", Value(128), hex("04 8100")},
      {"integer 16383", Value(16383), hex("04 FF7F")},
      {"integer 16384", Value(16384), hex("04 818000")},
      {"integer 2097151", Value(2097151), hex("04 FFFF7F")},
      {"integer 2097152", Value(2097152), hex("04 80C08000")},
      {"largest integer", Value(268435455), hex("04 BFFFFFFF")},
      {"integer -1", Value(-1), hex("04 FFFFFFFF")},
      {"smallest integer", Value(-268435456), hex("04 C0808000")},
      {"double", Value(1.5), hex("05 3FF8000000000000")},
      {"integral double stays a double", Value(2.0), hex("05 4000000000000000")},
      {"string", Value("hi"), hex("06 05 6869")},
      {"empty string", Value(""), hex("06 01")},
      {"date", Value::date(1000), hex("08 01 408F400000000000")},
      {"xml", Value::xml("<a/>"), hex("0B 09 3C612F3E")},
      {"byte array", Value::bytes({1, 2, 3}), hex("0C 07 010203")},
      {"dense array", Value::array({Value(1), Value("a")}), hex("09 05 01 04 01 06 03 61")},
      {"associative array", Value::array({Value::null()}, {{"k", Value(true)}}), hex("09 03 03 6B 03 01 01")},
      {"anonymous object", Value::object({{"a", Value(1)}}), hex("0A 0B 01 03 61 04 01 01")},
      {"typed object", Value::object("T"), hex("0A 0B 03 54 01")},
      {"strings by reference; the empty one never", Value::array({Value("ab"), Value("ab"), Value(""), Value("")}),
       hex("09 09 01 06 05 6162 06 00 06 01 06 01")},
      {"traits reused by class", Value::array({Value::object({{"a", Value(1)}}), Value::object({{"a", Value(2)}})}),
       hex("09 05 01 0A 0B 01 03 61 04 01 01 0A 01 00 04 02 01")},
      {"keys share the string table", Value::object({{"a", Value("a")}}), hex("0A 0B 01 03 61 06 00 01")},
  };
  // Decoding starts from the literal bytes, not from the encoder's output, so each direction is
  // judged by itself.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toHex(encode3(c.value)), toHex(c.bytes));
    auto back = decode3(c.bytes);
    // The assertion has to come before the dereference below, since a failed result holds no
    // value. It also ends the test, so later cases do not run.
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_TRUE(Same(c.value, *back));
  }
}

// An AMF3 integer has 29 bits with sign, -2^28 to 2^28 - 1. One step outside, 268435456 goes out
// under marker 05 as a double, where the exponent bits 41B give 1051 - 1023 = 28.
TEST(Amf3, IntegersOutsideTwentyNineBitsAreDoubles) {
  const Exact cases[] = {
      {"2^28", Value(268435456), hex("05 41B0000000000000")},
      {"-2^28-1", Value(-268435457), hex("05 C1B0000001000000")},
      {"2^40", Value(1LL << 40), hex("05 4270000000000000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toHex(encode3(c.value)), toHex(c.bytes));
    auto back = decode3(c.bytes);
    ASSERT_TRUE(back);
    // The wire no longer tells that the value was an integer, so the expected value is converted
    // to a double before the strict comparison.
    EXPECT_TRUE(Same(Value(static_cast<double>(c.value.integer())), *back));
  }
}

// What a peer may send that our writer never produces in that form.
TEST(Amf3, DecodesOtherWireForms) {
  // Header 13 means one sealed member and 2B means two plus dynamic ones. With 2B the names y and
  // x come first, then their values 5 and 6, then the pair a = 7, and the empty key 01 ends the
  // object. FFFFFFFF is -1 in an int vector but 4294967295 in a uint vector. The dictionary's
  // integer key 2 becomes the string key "2". In the last case key 00 refers to "a", so its value
  // turns from 1 to 2 while it stays ahead of b.
  const Exact cases[] = {
      {"sealed members", Value::object({{"x", Value(5)}}), hex("0A 13 01 03 78 04 05")},
      {"sealed then dynamic members, in wire order", Value::object("P", {{"y", Value(5)}, {"x", Value(6)}, {"a", Value(7)}}),
       hex("0A 2B 03 50 03 79 03 78 04 05 04 06 03 61 04 07 01")},
      {"sealed traits reused by reference",
       Value::array({Value::object("P", {{"x", Value(1)}}), Value::object("P", {{"x", Value(2)}})}),
       hex("09 05 01 0A 13 03 50 03 78 04 01 0A 01 04 02")},
      {"xml document", Value::xml("<a/>"), hex("07 09 3C612F3E")},
      {"date reference", Value::array({Value::date(1000), Value::date(1000)}), hex("09 05 01 08 01 408F400000000000 08 02")},
      {"int vector", Value::array({Value(1), Value(-1)}), hex("0D 05 00 00000001 FFFFFFFF")},
      {"uint vector", Value::array({Value(4294967295u)}), hex("0E 03 01 FFFFFFFF")},
      {"double vector", Value::array({Value(1.5)}), hex("0F 03 00 3FF8000000000000")},
      {"object vector", Value::array({Value(1), Value("a")}), hex("10 05 00 01 04 01 06 03 61")},
      {"dictionary", Value::object({{"a", Value(1)}, {"2", Value(3)}}), hex("11 05 00 06 03 61 04 01 04 02 04 03")},
      {"array collection is its source",
       Value::array({Value(1)}), concat({hex("0A 07"), text3("flex.messaging.io.ArrayCollection"), hex("09 03 01 04 01")})},
      {"object proxy is its object",
       Value::object({{"k", Value(true)}}), concat({hex("0A 07"), text3("flex.messaging.io.ObjectProxy"), hex("0A 0B 01 03 6B 03 01")})},
      {"a repeated key keeps its place and takes the last value", Value::object({{"a", Value(2)}, {"b", Value(3)}}),
       hex("0A 0B 01 03 61 04 01 03 62 04 03 00 04 02 01")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto back = decode3(c.bytes);
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_TRUE(Same(c.value, *back));
  }
}

// Checks identity and not just equality: sameAs must hold between a referenced value and the one
// first read. A reference header is the index times two, so 02 names entry 1 and 04 names entry 2.
TEST(Amf3, ObjectReferencesShareStorage) {
  // [obj, ref obj, bytes, ref bytes]; the array is entry 0, the object 1, the bytes 2.
  auto v = decode3(hex("09 09 01 0A 0B 01 01 0A 02 0C 03 07 0C 04"));
  ASSERT_TRUE(v) << v.error().describe();
  ASSERT_EQ(v->size(), 4u);
  EXPECT_TRUE(v->at(0).isObject());
  EXPECT_TRUE(v->at(0).sameAs(v->at(1)));
  EXPECT_TRUE(v->at(2).sameAs(v->at(3)));
  EXPECT_EQ(v->at(3).byteData(), std::vector<std::uint8_t>{7});

  // An array collection takes its own place in the table, ahead of its source.
  auto ac = decode3(concat({hex("09 05 01 0A 07"), text3("flex.messaging.io.ArrayCollection"), hex("09 01 01 0A 04")}));
  // Here the outer array is entry 0, the collection 1 and its empty source 2, so 0A 04 names the
  // source. If the collection took no entry, index 2 would point at nothing.
  ASSERT_TRUE(ac) << ac.error().describe();
  EXPECT_TRUE(ac->at(0).sameAs(ac->at(1)));
}

TEST(Amf3, WriterReferencesStorageAndCountsEveryTableEntry) {
  Value shared = Value::object();
  Value bytes = Value::bytes({9});
  // The date and the XML take places 1 and 2 even though they are never referenced.
  const Bytes b = encode3(Value::array({Value::date(0), Value::xml(""), shared, bytes, shared, bytes}));
  // The outer array is entry 0, the object 3 and the bytes 4, hence the closing references 06 and
  // 08. Had the writer skipped the date or the XML, those numbers would be too low and a reader
  // would pick the wrong entries.
  EXPECT_EQ(toHex(b), toHex(hex("09 0D 01 08 01 0000000000000000 0B 01 0A 0B 01 01 0C 03 09 0A 06 0C 08")));
  auto back = decode3(b);
  ASSERT_TRUE(back) << back.error().describe();
  EXPECT_TRUE(back->at(2).sameAs(back->at(4)));
  EXPECT_TRUE(back->at(3).sameAs(back->at(5)));
}

// The object must enter the writer's table before its members are written. Then the inner
// occurrence finds entry 0 and becomes 0A 00, where otherwise the writer would recurse without
// end.
TEST(Amf3, WriterKeepsAValueThatContainsItselfFinite) {
  Value o = Value::object();
  o.set("self", o);
  const Bytes b = encode3(o);
  o.remove("self");  // break the cycle, or its storage would never be freed
  EXPECT_EQ(toHex(b), toHex(hex("0A 0B 01 09 73656C66 0A 00 01")));
  auto back = decode3(b);  // and the reader refuses the cycle
  ASSERT_FALSE(back);
  // The key "self" fills bytes 4 to 7, so offset 8 is the marker of the inner reference.
  EXPECT_EQ(back.error().offset, 8u);
}

TEST(Amf3, WriterNeverTakesANewValueForAnOldOne) {
  Amf3Writer w;
  // Each array is a temporary that dies with its statement, so the next one may get the same
  // address. A writer that matched on the address of freed storage would write a reference, and
  // value 1 would read back as 0.
  for (int i = 0; i < 3; ++i) w.write(Value::array({Value(i)}));
  auto all = decodeAllAmf3(w.take());
  ASSERT_TRUE(all) << all.error().describe();
  ASSERT_EQ(all->size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*all)[i].at(0).integer(), i);
}

// Two writes through one writer share its string table, so the second "ab" is just 06 00. It can
// be decoded only by a reader that also keeps its table between values, as decodeAllAmf3 does
// here.
TEST(Amf3, TablesLastAsLongAsTheWriterAndReader) {
  Amf3Writer w;
  w.write(Value("ab"));
  w.write(Value("ab"));
  const Bytes b = w.bytes();
  EXPECT_EQ(toHex(b), "06 05 61 62 06 00");
  auto all = decodeAllAmf3(b);
  ASSERT_TRUE(all);
  EXPECT_EQ((*all)[1].text(), "ab");

  w.take();  // a new message: no reference into the previous one
  w.write(Value("ab"));
  EXPECT_EQ(toHex(w.take()), "06 05 61 62");
}

// An empty key on the wire ends the list of named members. Writing one would cut the record short
// and leave its value to be read as something else, so the writer drops that entry and keeps the
// others.
TEST(Amf3, EmptyKeysCannotBeSent) {
  EXPECT_EQ(toHex(encode3(Value::object({{"", Value(1)}, {"a", Value(2)}}))), toHex(hex("0A 0B 01 03 61 04 02 01")));
  EXPECT_EQ(toHex(encode3(Value::array({}, {{"", Value(1)}}))), toHex(hex("09 01 01")));
}

TEST(Amf3, RegisteredExternalizableClassesAreRead) {
  // A class that writes two integers, read as a point.
  registerExternalizable("test.Point", [](Amf3Reader& r) -> platform::core::Result<Value> {
    // The function reads from the same reader, which stands just after the class name, and must
    // consume exactly the bytes the class wrote. Errors go up unchanged, which keeps their offset.
    auto x = r.read();
    if (!x) return x.error();
    auto y = r.read();
    if (!y) return y.error();
    return Value::object("test.Point", {{"x", *x}, {"y", *y}});
  });
  auto v = decode3(concat({hex("0A 07"), text3("test.Point"), hex("04 01 04 02")}));
  ASSERT_TRUE(v) << v.error().describe();
  EXPECT_TRUE(Same(Value::object("test.Point", {{"x", Value(1)}, {"y", Value(2)}}), *v));

  // A failure inside keeps the offset where the class's own bytes went wrong.
  auto bad = decode3(concat({hex("0A 07"), text3("test.Point"), hex("04 01 FF")}));
  ASSERT_FALSE(bad);
  // Two header bytes, one length byte and ten name bytes put the first integer at 13 and 14, so
  // the bad marker FF is at 15.
  EXPECT_EQ(bad.error().offset, 15u);

  auto unknown = decode3(concat({hex("0A 07"), text3("test.Unknown"), hex("04 01")}));
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().code, "amf");
  EXPECT_EQ(unknown.error().message, "externalizable class test.Unknown");
  EXPECT_EQ(unknown.error().offset, 0u);
}

// Compares values only, not bytes or sharing. The 300-character string needs a two-byte length
// header, 300 * 2 + 1 = 601, and the array with a key named "length" shows that such a key stays
// an ordinary entry.
TEST(Amf3, RoundTripsNestedValues) {
  Value shared = Value::object({{"id", Value(9)}});
  Value blob = Value::bytes({0, 255, 7});
  const Value cases[] = {
      Value::object({{"z", Value(1)}, {"a", Value("two")}, {"m", Value::null()}, {"b", Value()}, {"f", Value(false)}}),
      Value::object("game.Table",
                    {{"seats", Value::array({Value::object("game.Seat", {{"name", Value("\xE5\x8F\xB0")}, {"bet", Value(100.5)}}),
                                             Value::object("game.Seat", {{"name", Value("b")}, {"bet", Value(0)}})})},
                     {"open", Value(true)},
                     {"when", Value::date(1.7e12)},
                     {"doc", Value::xml("<r a=\"1\"/>")},
                     {"raw", blob},
                     {"raw again", blob}}),
      Value::array({Value("x"), Value::array({Value::array({Value::array()})})}, {{"length", Value("named")}, {"x", Value("x")}}),
      Value::array({shared, Value::object({{"in", shared}}), shared}),
      Value::array({Value(268435455), Value(-268435456), Value(1e300), Value(-0.5), Value(std::string(300, 'q'))}),
  };
  for (const auto& v : cases) {
    auto back = decode3(encode3(v));
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_TRUE(Same(v, *back));
  }
}

TEST(Amf3, WideRecordsKeepWireOrderAndTakeRepeatedKeys) {
  // Past a few keys the search for a repeated one changes method; both must agree.
  for (int width : {5, 40}) {
    SCOPED_TRACE(width);
    Bytes b = hex("0A 0B 01");
    platform::core::Entries expected;
    for (int i = width - 1; i >= 0; --i) {  // descending, so that wire order is not sorted order
      const std::string key = "k" + std::to_string(i);
      b = concat({b, text3(key), hex("04"), Bytes{static_cast<std::uint8_t>(i)}});
      expected.emplace_back(key, Value(i));
    }
    b = concat({b, text3("k3"), hex("04 7F 01")});  // k3 again, written inline
    // Keys run downwards, so k3 sits at width - 1 - 3: index 1 for width 5 and index 36 for width
    // 40. The value 127 is larger than any the loop wrote, so it can only come from the repeated
    // key.
    expected[static_cast<std::size_t>(width - 1 - 3)].second = Value(127);
    auto v = decode3(b);
    ASSERT_TRUE(v) << v.error().describe();
    EXPECT_TRUE(Same(Value::object("", expected), *v));
  }
}

TEST(Amf3, DecodeAllReadsEveryValueOrFails) {
  auto all = decodeAllAmf3(hex("01 06 05 6162 06 00"));
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[2].text(), "ab");

  auto bad = decodeAllAmf3(hex("01 06 05 61"));  // the string's length asks for one byte more
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().code, "amf");
  // The offset is that of the length header, not of the place where the bytes run out. The null
  // before it was read without error, yet the whole call fails.
  EXPECT_EQ(bad.error().offset, 2u);
}

}  // namespace
