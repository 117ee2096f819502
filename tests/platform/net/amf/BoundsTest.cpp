// Everything the readers get comes from a peer: malformed input must end in an "amf" error
// with an offset, never in a crash, a read past the end or an unbounded allocation.

#include <gtest/gtest.h>

#include <string>

#include "platform/net/amf/Amf.h"
#include "tests/platform/net/amf/AmfTestSupport.h"

namespace {

using amftest::concat;
using amftest::hex;
using amftest::Same;
using platform::core::Value;
using namespace platform::net::amf;

// Reads only the first value and ignores what follows it, unlike decodeWhole. Braces as the
// default give the reader its own default limits.
template <class Reader>
platform::core::Result<Value> readOne(const Bytes& b, Limits limits = {}) {
  Reader r(b.data(), b.size(), limits);
  return r.read();
}

using amftest::text3;

// The same seat appears twice, so the writers can send its second place as a reference, and both
// seats share a class and member names. Cutting this message short therefore also cuts through
// references and reused traits, not just inline values.
Value sampleMessage() {
  Value seat = Value::object("game.Seat", {{"name", Value("\xE5\x8F\xB0")}, {"bet", Value(100.5)}, {"chips", Value(5)}});
  return Value::object(
      {{"action", Value("onUpdateGameInfo")},
       {"seats", Value::array({seat, Value::object("game.Seat", {{"name", Value("b")}, {"bet", Value(-3)}, {"chips", Value()}}), seat})},
       {"road", Value::array({Value(1), Value(2)}, {{"kind", Value("big")}})},
       {"when", Value::date(1.7e12)},
       {"doc", Value::xml("<r/>")},
       {"raw", Value::bytes({1, 2, 3})},
       {"ok", Value(true)},
       {"none", Value::null()}});
}

// Forms only a peer writes: sealed and dynamic traits and their reuse, vectors, a dictionary,
// an array collection and references to each table.
const Bytes& peerMessage3() {
  // The outer array is object entry 0 and holds seven elements, since 0F = 7 * 2 + 1. The first P
  // object is entry 1 and adds the strings P, y, x and a as 0 to 3. Later parts lean on this
  // order: 0A 01 reuses its traits, the dictionary key 06 00 is "P", the collection holds 06 02,
  // which is "y", and the final 0A 02 is the first object again. Inserting a part or a new string
  // ahead of these shifts the indexes.
  static const Bytes b = concat({
      hex("09 0F 01"),
      hex("0A 2B 03 50 03 79 03 78 04 05 04 06 03 61 04 07 01"),
      hex("0A 01 04 08 04 09 01"),
      hex("0D 05 00 00000001 FFFFFFFF"),
      hex("0F 03 00 3FF8000000000000"),
      hex("11 03 00 06 00 04 01"),
      hex("0A 07"), text3("flex.messaging.io.ArrayCollection"), hex("09 03 01 06 02"),
      hex("0A 02"),
  });
  return b;
}

// Pins what the hand-made message means, so that the truncation test below starts from input known
// to be well formed and to reach the reference forms.
TEST(AmfBounds, PeerFormsDecodeTogether) {
  auto v = readOne<Amf3Reader>(peerMessage3());
  ASSERT_TRUE(v) << v.error().describe();
  Value p1 = Value::object("P", {{"y", Value(5)}, {"x", Value(6)}, {"a", Value(7)}});
  EXPECT_TRUE(Same(Value::array({p1, Value::object("P", {{"y", Value(8)}, {"x", Value(9)}}), Value::array({Value(1), Value(-1)}),
                                 Value::array({Value(1.5)}), Value::object({{"P", Value(1)}}), Value::array({Value("y")}), p1}),
                   *v));
  EXPECT_TRUE(v->at(0).sameAs(v->at(6)));
}

TEST(AmfBounds, EveryTruncationIsAnErrorWithinTheInput) {
  Amf0Writer w0;
  w0.write(sampleMessage());
  const Bytes amf0 = w0.take();
  Amf0Writer s0;
  s0.writeAmf3(sampleMessage());
  const Bytes switched = s0.take();
  Amf3Writer w3;
  w3.write(sampleMessage());
  const Bytes amf3 = w3.take();

  // The flag chooses the reader. The switched sample starts as AMF0, so it needs the AMF0 reader
  // although its content is AMF3.
  struct Sample {
    const char* name;
    Bytes bytes;
    bool amf0;
  };
  const Sample samples[] = {{"amf0", amf0, true}, {"amf0 switched", switched, true}, {"amf3", amf3, false}, {"amf3 peer forms", peerMessage3(), false}};
  for (const auto& s : samples) {
    SCOPED_TRACE(s.name);
    // The full message must decode first, or the failures of its prefixes could come from
    // something other than the cut.
    auto full = s.amf0 ? readOne<Amf0Reader>(s.bytes) : readOne<Amf3Reader>(s.bytes);
    ASSERT_TRUE(full) << full.error().describe();
    // Covers each proper prefix, from the empty one to the one that lacks only the last byte. None
    // may decode, because the outermost container ends with the last byte.
    for (std::size_t n = 0; n < s.bytes.size(); ++n) {
      // A copy of exactly n bytes, so that the sanitizer sees any read past its end.
      const Bytes prefix(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(n));
      auto v = s.amf0 ? readOne<Amf0Reader>(prefix) : readOne<Amf3Reader>(prefix);
      ASSERT_FALSE(v) << "prefix of " << n << " bytes";
      EXPECT_EQ(v.error().code, "amf");
      // A cut shows up in one of two ways: the bytes run out while an item is read, or a count
      // asks for more items than the rest could hold. Another message would mean that the reader
      // took missing data for malformed data.
      EXPECT_TRUE(v.error().message == "truncated input" || v.error().message == "count beyond the input")
          << "prefix of " << n << " bytes: " << v.error().message;
      // An offset equal to n is allowed, because it points at the place where the next byte was
      // expected.
      EXPECT_LE(v.error().offset, n);
    }
  }
}

struct Bad {
  const char* name;
  Bytes bytes;
  const char* message;  // a part of the message
  std::size_t offset;
};

// The message needs to match only in part, but the offset must be exact. A case that decodes ends
// this helper at once and skips the cases after it, while the calling test goes on.
void expectFailures(const Bad* cases, std::size_t count, bool amf0) {
  for (std::size_t i = 0; i < count; ++i) {
    const Bad& c = cases[i];
    SCOPED_TRACE(c.name);
    auto v = amf0 ? readOne<Amf0Reader>(c.bytes) : readOne<Amf3Reader>(c.bytes);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().code, "amf");
    EXPECT_NE(v.error().message.find(c.message), std::string::npos) << v.error().message;
    EXPECT_EQ(v.error().offset, c.offset);
  }
}

TEST(AmfBounds, MalformedAmf0) {
  // For most of these a fault in a value is placed at its marker. In the reference past the table,
  // the array takes bytes 0 to 4 and is entry 0, the empty object takes 5 to 8 and is entry 1, so
  // the marker at byte 9 asks for a third entry that does not exist. FFFFFFFF elements break the
  // item limit, while 00001000, 4096 elements with two bytes left, breaks only the check against
  // the input. After the switch to AMF3, offsets still count from the start of the whole message.
  const Bad cases[] = {
      {"unknown marker", hex("12"), "unknown AMF0 marker 0x12", 0},
      {"movie clip", hex("04"), "unsupported AMF0 marker 0x04", 0},
      {"unsupported", hex("0D"), "unsupported AMF0 marker 0x0d", 0},
      {"record set", hex("0E"), "unsupported AMF0 marker 0x0e", 0},
      {"object end outside an object", hex("09"), "object end outside", 0},
      {"reference to nothing", hex("07 0000"), "reference out of range", 0},
      {"reference past the table", hex("0A 00000002 03 0000 09 07 0002"), "reference out of range", 9},
      {"object containing itself", hex("03 0001 61 07 0000 0000 09"), "contains it", 4},
      {"absurd array count", hex("0A FFFFFFFF"), "too large", 0},
      {"array count beyond the input", hex("0A 00001000 05 05"), "count beyond the input", 0},
      {"absurd long string", hex("0C 7FFFFFFF"), "string too long", 0},
      {"long string beyond the input", hex("0C 00000010 6162"), "truncated", 0},
      {"absurd xml", hex("0F FFFFFFFF"), "string too long", 0},
      {"key beyond the input", hex("03 FFFF 61"), "truncated", 1},
      {"empty key without the end marker", hex("03 0000 05"), "object end expected", 3},
      {"bad marker inside an object", hex("03 0001 61 04"), "unsupported AMF0 marker 0x04", 4},
      {"bad AMF3 value after the switch", hex("0A 00000002 05 11 12"), "unknown AMF3 marker 0x12", 7},
      {"bad AMF3 reference after the switch", hex("0A 00000002 05 11 06 02"), "string reference out of range", 8},
  };
  expectFailures(cases, std::size(cases), true);
}

TEST(AmfBounds, MalformedAmf3) {
  // String faults are placed at the length header, offset 1, while object, array, XML and byte
  // array headers are placed at the marker, offset 0. Header 8113 is 147, which is nine sealed
  // members after the four flag bits, more than the bytes left can name. The int vector asks for
  // three items of four bytes and has one. Rejecting such counts early means that no storage is
  // set aside for items that cannot arrive.
  const Bad cases[] = {
      {"unknown marker", hex("12"), "unknown AMF3 marker 0x12", 0},
      {"string reference to nothing", hex("06 02"), "string reference out of range", 1},
      {"object reference to nothing", hex("0A 02"), "object reference out of range", 0},
      {"date reference to nothing", hex("08 00"), "object reference out of range", 0},
      {"traits reference to nothing", hex("0A 05"), "traits reference out of range", 0},
      {"the empty string is never in the table", hex("09 05 01 06 01 06 00"), "string reference out of range", 6},
      {"array containing itself", hex("09 03 01 09 00"), "contains it", 3},
      {"object containing itself", hex("0A 0B 01 03 61 0A 00 01"), "contains it", 5},
      {"absurd string", hex("06 FFFFFFFF"), "string too long", 1},
      {"string beyond the input", hex("06 8101 61"), "truncated", 1},
      {"absurd byte array", hex("0C FFFFFFFF"), "byte array too long", 0},
      {"byte array beyond the input", hex("0C 8101"), "truncated", 0},
      {"absurd xml", hex("0B FFFFFFFF"), "XML too long", 0},
      {"absurd array", hex("09 FFFFFFFF"), "too large", 0},
      {"array count beyond the input", hex("09 8101 01"), "count beyond the input", 0},
      {"absurd sealed member count", hex("0A FFFFFFFF 01"), "too large", 0},
      {"sealed members beyond the input", hex("0A 8113 01 03 61"), "count beyond the input", 0},
      {"int vector beyond the input", hex("0D 07 00 00000001"), "count beyond the input", 0},
      {"double vector beyond the input", hex("0F 03 00 3FF0"), "count beyond the input", 0},
      {"absurd dictionary", hex("11 FFFFFFFF 00"), "too large", 0},
      {"missing member value", hex("0A 0B 01 03 61"), "truncated", 5},
      {"missing end of dynamic members", hex("0A 0B 01 03 61 01"), "truncated", 6},
      {"integer cut short", hex("04 FF FF"), "truncated", 1},
      {"date cut short", hex("08 01 3FF0"), "truncated", 2},
      {"sealed member name missing", hex("0A 13 01"), "count beyond the input", 0},
  };
  expectFailures(cases, std::size(cases), false);
}

Bytes repeat(const Bytes& unit, std::size_t n, const Bytes& tail = {}) {
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), unit.begin(), unit.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Each case nests one kind of container around a small value that is no container itself, so the
// number of levels is exactly the depth asked for.
TEST(AmfBounds, NestingIsCappedAtTheDepthLimit) {
  const std::size_t limit = Limits{}.maxDepth;
  struct Case {
    const char* name;
    Bytes level;  // one container holding the next
    Bytes innermost;
    Bytes closer;  // what ends each container after the one inside
    bool amf0;
  };
  const Case cases[] = {
      {"amf0 strict arrays", hex("0A 00000001"), hex("05"), {}, true},
      {"amf0 objects", hex("03 0001 61"), hex("05"), hex("0000 09"), true},
      {"amf3 arrays", hex("09 03 01"), hex("01"), {}, false},
      {"amf3 objects", hex("0A 0B 01 03 61"), hex("01"), hex("01"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto at = [&](std::size_t depth) {
      // All openings come first, then the innermost value, then one closer for each opening.
      // Strict arrays and AMF3 arrays need no closer because their count ends them.
      const Bytes b = concat({repeat(c.level, depth), c.innermost, repeat(c.closer, depth)});
      return c.amf0 ? readOne<Amf0Reader>(b) : readOne<Amf3Reader>(b);
    };
    auto deepest = at(limit);
    EXPECT_TRUE(deepest) << deepest.error().describe();
    auto deep = at(limit + 1);
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "nesting too deep");
    // The offset is the marker of the first container too many. With AMF3 arrays of three bytes a
    // level, it stands at three times the limit.
    EXPECT_EQ(deep.error().offset, limit * c.level.size());
    // Far deeper input stops at the same place, without going down any further.
    auto far = at(100000);
    ASSERT_FALSE(far);
    EXPECT_EQ(far.error().offset, limit * c.level.size());
  }
}

TEST(AmfBounds, DepthCarriesAcrossTheSwitchToAmf3) {
  const std::size_t limit = Limits{}.maxDepth;
  // The AMF0 arrays use up all levels but one, and the AMF3 array behind marker 11 takes the last.
  // The second message nests one more array there, which would pass if the AMF3 part started its
  // own count from zero.
  auto ok = readOne<Amf0Reader>(repeat(hex("0A 00000001"), limit - 1, hex("11 09 03 01 01")));
  EXPECT_TRUE(ok) << ok.error().describe();
  auto deep = readOne<Amf0Reader>(repeat(hex("0A 00000001"), limit - 1, hex("11 09 03 01 09 03 01 01")));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message, "nesting too deep");
}

// A reference puts a finished value in a deeper place than where it was read: the depth it
// reaches there counts, or a few references would stack a value deeper than any walker can go.
TEST(AmfBounds, ReferencesCountTheDepthTheyReach) {
  // Wraps the value in one-element arrays, from the inside out. With zero levels it comes back
  // unchanged.
  auto chain = [](std::size_t levels, Value inner) {
    for (std::size_t i = 0; i < levels; ++i) inner = Value::array({inner});
    return inner;
  };
  // The total depth is 1 + around + shared: the outer array, the wrappers and the shared value.
  // The empty array at the bottom counts as a level, hence shared - 1 wrappers around it.
  auto message = [&](std::size_t shared, std::size_t around) {
    const Value a = chain(shared - 1, Value::array());  // `shared` levels
    return Value::array({a, chain(around, a)});         // a again, `around` levels further down
  };
  const std::size_t limit = Limits{}.maxDepth;
  for (bool amf0 : {true, false}) {
    SCOPED_TRACE(amf0 ? "amf0" : "amf3");
    // Uses the real writers, which recognise the shared storage and send its second occurrence as
    // a reference. Written out twice, the value would test only plain nesting.
    auto roundTrip = [&](const Value& v) {
      if (amf0) {
        Amf0Writer w;
        w.write(v);
        return readOne<Amf0Reader>(w.take());
      }
      Amf3Writer w;
      w.write(v);
      return readOne<Amf3Reader>(w.take());
    };
    // 1 + 30 + 33 levels: just within the limit, and the value is still shared.
    auto fits = roundTrip(message(limit - 31, 30));
    ASSERT_TRUE(fits) << fits.error().describe();
    Value deepest = fits->at(1);
    // Starting at the outermost wrapper, thirty steps pass all the wrappers and land on the shared
    // value.
    for (int i = 0; i < 30; ++i) deepest = deepest.at(0);
    EXPECT_TRUE(deepest.sameAs(fits->at(0)));
    // One level more, reached only through the reference.
    auto deep = roundTrip(message(limit - 30, 30));
    // Read inline, the shared value now reaches only 1 + 34 levels. The sum 1 + 30 + 34 = 65 comes
    // up only when the reference is resolved, so a reader that ignored references would accept it.
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "nesting too deep");
  }
}

TEST(AmfBounds, ReferencesCannotExpandAShortMessage) {
  // Each array holds two references to the one before: a few hundred bytes that would stand
  // for millions of values in every walker of the result.
  Bytes amf0 = hex("0A 00000028 0A 00000000");
  // 51 is 40 * 2 + 1, so both outer arrays hold 40 elements. The outer array is entry 0 and the
  // empty array entry 1.
  Bytes amf3 = hex("09 51 01 09 01 01");
  // The array added in step k becomes entry k + 1 and points twice at entry k. Its expanded size
  // doubles with each step, about 2^40 values at the end, from 439 bytes of AMF0 or 279 of AMF3.
  // The index k << 1 is at most 78, so it fits in one header byte.
  for (std::uint8_t k = 1; k < 40; ++k) {
    amf0 = concat({amf0, hex("0A 00000002 07 00"), Bytes{k}, hex("07 00"), Bytes{k}});
    amf3 = concat({amf3, hex("09 05 01 09"), Bytes{static_cast<std::uint8_t>(k << 1)}, hex("09"), Bytes{static_cast<std::uint8_t>(k << 1)}});
  }
  auto v0 = readOne<Amf0Reader>(amf0);
  ASSERT_FALSE(v0);
  EXPECT_EQ(v0.error().message, "too many values");
  auto v3 = readOne<Amf3Reader>(amf3);
  ASSERT_FALSE(v3);
  EXPECT_EQ(v3.error().message, "too many values");

  // Under the cap the same shape reads, and the references share storage.
  auto fits = readOne<Amf3Reader>(concat({hex("09 09 01 09 01 01"), hex("09 05 01 09 02 09 02 09 05 01 09 04 09 04 09 06")}));
  ASSERT_TRUE(fits) << fits.error().describe();
  // Entry 1 is the empty array, entry 2 refers to it twice and entry 3 refers twice to entry 2.
  // Element 2 is entry 3, so its first item must be the very storage of element 1.
  EXPECT_TRUE(fits->at(2).at(0).sameAs(fits->at(1)));
}

TEST(AmfBounds, KeysCopiedFromTraitsCountAgainstTheCap) {
  // One long member name, then objects that reuse the traits and copy the name each time.
  const std::string name(100, 'k');
  Limits limits;
  limits.maxStringBytes = 1000;
  const Bytes first = concat({hex("0A 13 01"), text3(name), hex("01")});
  // Header 11 means eight objects. Their keys add up to 8 * 100 = 800 bytes, under the cap of
  // 1000.
  auto ok = readOne<Amf3Reader>(concat({hex("09 11 01"), first, repeat(hex("0A 01 01"), 7)}), limits);
  EXPECT_TRUE(ok) << ok.error().describe();
  // Header 29 means twenty objects, or 2000 bytes of keys. Each reuse costs only three bytes on
  // the wire, so a check on the strings read from the input would see the name just once.
  auto over = readOne<Amf3Reader>(concat({hex("09 29 01"), first, repeat(hex("0A 01 01"), 19)}), limits);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "too many key bytes");
}

TEST(AmfBounds, LimitsAreTheCallersToSet) {
  Limits small;
  small.maxItems = 3;
  small.maxStringBytes = 4;
  const Bad amf0[] = {
      {"strict array", hex("0A 00000004 05 05 05 05"), "too large", 0},
      {"string", hex("02 0005 6162636465"), "string too long", 0},
      {"values in total", hex("0A 00000003 05 05 05"), "too many values", 7},
  };
  const Bad amf3[] = {
      {"array", hex("09 09 01 01 01 01 01"), "too large", 0},
      {"string", hex("06 0B 6162636465"), "string too long", 1},
      {"byte array", hex("0C 0B 0102030405"), "byte array too long", 0},
      {"vector", hex("0D 09 00 00000000 00000000 00000000 00000000"), "too large", 0},
  };
  for (const auto& c : amf0) {
    SCOPED_TRACE(c.name);
    auto v = readOne<Amf0Reader>(c.bytes, small);
    ASSERT_FALSE(v);
    EXPECT_NE(v.error().message.find(c.message), std::string::npos) << v.error().message;
    EXPECT_EQ(v.error().offset, c.offset);
  }
  for (const auto& c : amf3) {
    SCOPED_TRACE(c.name);
    auto v = readOne<Amf3Reader>(c.bytes, small);
    ASSERT_FALSE(v);
    EXPECT_NE(v.error().message.find(c.message), std::string::npos) << v.error().message;
    EXPECT_EQ(v.error().offset, c.offset);
  }
  // Header 09 means four bytes, exactly the limit, which is still allowed.
  EXPECT_TRUE(readOne<Amf3Reader>(hex("06 09 61626364"), small));
}

TEST(AmfBounds, AReaderStaysFailed) {
  // After a failure the tables may be half filled: nothing more is read from that message.
  const Bytes b = hex("12 05");
  Amf0Reader r(b.data(), b.size());
  ASSERT_FALSE(r.read());
  auto again = r.read();
  ASSERT_FALSE(again);
  // The second byte, 05, is a null in AMF0. A reader that went on after the failure would return
  // that null, so the repeated error at offset 0 shows that it did not move.
  EXPECT_EQ(again.error().offset, 0u);

  Amf3Reader r3(b.data(), b.size());
  ASSERT_FALSE(r3.read());
  EXPECT_FALSE(r3.read());

  // And reading at the end is a truncation, not a value.
  Amf3Reader empty(nullptr, 0);
  // The buffer is a null pointer of length zero, so the reader has to notice the end before it
  // touches the data.
  EXPECT_TRUE(empty.atEnd());
  auto none = empty.read();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "truncated input");
}

}  // namespace
