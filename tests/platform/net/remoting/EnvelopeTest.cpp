#include "platform/net/remoting/Envelope.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::net::remoting {
namespace {

using core::Value;

amf::Bytes bytesOf(std::initializer_list<int> list) {
  amf::Bytes b;
  for (int v : list) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

void append(amf::Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
void append(amf::Bytes& b, std::initializer_list<int> list) {
  for (int v : list) b.push_back(static_cast<std::uint8_t>(v));
}

TEST(Envelope, RequestBytesAreTheGatewayFormat) {
  Envelope v0;
  v0.version = 0;
  v0.bodies.push_back(Body{"Member.getLoginCode", "/1", Value::array()});
  amf::Bytes expect0 = bytesOf({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x13});
  append(expect0, "Member.getLoginCode");
  append(expect0, {0x00, 0x02, '/', '1', 0x00, 0x00, 0x00, 0x05, 0x0A, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(encodeEnvelope(v0), expect0);

  // Version 3: the argument list stays an AMF0 strict array, each argument switches to AMF3.
  Envelope v3;
  v3.bodies.push_back(Body{"M.f", "/2", Value::array({Value("a"), Value(1)})});
  amf::Bytes expect3 = bytesOf({0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 'M', '.', 'f', 0x00, 0x02, '/', '2',
                                0x00, 0x00, 0x00, 0x0C, 0x0A, 0x00, 0x00, 0x00, 0x02, 0x11, 0x06, 0x03, 'a', 0x11,
                                0x04, 0x01});
  EXPECT_EQ(encodeEnvelope(v3), expect3);
}

TEST(Envelope, RoundTripsHeadersAndBodiesInBothVersions) {
  Value record = Value::object({{"event", true}, {"data", Value::object({{"32", "abc"}, {"7", "xyz"}})}});
  Value typed = Value::object("vo.Member");
  typed.set("name", "x");
  for (std::uint16_t version : {0, 3}) {
    SCOPED_TRACE(version);
    Envelope e;
    e.version = version;
    e.headers.push_back(Header{"Credentials", true, Value::object({{"userid", "u"}})});
    e.headers.push_back(Header{"DescribeService", false, Value::null()});
    e.bodies.push_back(Body{"/1/onResult", "null", record});
    e.bodies.push_back(Body{"Member.getServerIP", "/2", Value::array({Value("2"), Value(""), Value(2.5), typed})});
    e.bodies.push_back(Body{"/3/onStatus", "", Value::undefined()});

    auto back = decodeEnvelope(encodeEnvelope(e));
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_EQ(back->version, version);
    ASSERT_EQ(back->headers.size(), 2u);
    EXPECT_EQ(back->headers[0].name, "Credentials");
    EXPECT_TRUE(back->headers[0].mustUnderstand);
    EXPECT_EQ(back->headers[0].value, e.headers[0].value);
    EXPECT_FALSE(back->headers[1].mustUnderstand);
    EXPECT_TRUE(back->headers[1].value.isNull());
    ASSERT_EQ(back->bodies.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(back->bodies[i].targetUri, e.bodies[i].targetUri);
      EXPECT_EQ(back->bodies[i].responseUri, e.bodies[i].responseUri);
      EXPECT_EQ(back->bodies[i].value, e.bodies[i].value) << i;
    }
    EXPECT_EQ(back->bodies[1].value.at(3).className(), "vo.Member");
  }
}

TEST(Envelope, UnknownLengthAndPaddedValuesAndTheAmf3Switch) {
  // Body 1: length 0xFFFFFFFF, an AMF0 string. Body 2: declared length 4 holding null and padding.
  // Body 3: an AMF3 object behind the switch marker.
  amf::Bytes b = bytesOf({0x00, 0x03, 0x00, 0x00, 0x00, 0x03});
  append(b, {0x00, 0x01, 'a', 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x02, 'h', 'i'});
  append(b, {0x00, 0x01, 'b', 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x05, 0xEE, 0xEE, 0xEE});
  append(b, {0x00, 0x01, 'c', 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                0x11, 0x0A, 0x0B, 0x01, 0x03, 'k', 0x04, 0x07, 0x01});
  auto e = decodeEnvelope(b);
  ASSERT_TRUE(e.ok()) << e.error().describe();
  ASSERT_EQ(e->bodies.size(), 3u);
  EXPECT_EQ(e->bodies[0].value, Value("hi"));
  EXPECT_TRUE(e->bodies[1].value.isNull());
  EXPECT_EQ(e->bodies[2].targetUri, "c");
  EXPECT_EQ(e->bodies[2].value.get("k"), Value(7));
}

TEST(Envelope, EveryCutOfAMessageIsAnError) {
  Envelope e;
  e.headers.push_back(Header{"h", false, Value("v")});
  e.bodies.push_back(Body{"/1/onResult", "", Value::object({{"event", true}})});
  const amf::Bytes whole = encodeEnvelope(e);
  ASSERT_TRUE(decodeEnvelope(whole).ok());
  for (std::size_t n = 0; n < whole.size(); ++n) {
    amf::Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    auto r = decodeEnvelope(cut);
    ASSERT_FALSE(r.ok()) << "cut at " << n;
    EXPECT_EQ(r.error().code, "amf");
    EXPECT_LE(r.error().offset, n);
  }
}

TEST(Envelope, ErrorsPointAtTheFaultyBytes) {
  struct Case {
    const char* name;
    amf::Bytes bytes;
    std::size_t offset;
  } cases[] = {
      // Declared body length (at byte 10) beyond the 1 byte that follows.
      {"length past the end", bytesOf({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0x09, 0x05}), 10},
      // A number needs 9 bytes but its declared length is 2: the read stops at the length's end.
      {"value longer than its length", bytesOf({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                                 0x00, 0x00, 0x00, 0x02, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0}), 15},
      // Unknown value marker 0x7F at byte 14.
      {"bad marker", bytesOf({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                              0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), 14},
      // Two headers promised, the second is missing: its name length is due at byte 12.
      {"missing header", bytesOf({0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x05}), 12},
      // A target URI of 0x0100 bytes where 2 remain.
      {"long name", bytesOf({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 'a', 'b'}), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = decodeEnvelope(c.bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "amf");
    EXPECT_EQ(r.error().offset, c.offset) << r.error().describe();
  }
}

}  // namespace
}  // namespace platform::net::remoting
