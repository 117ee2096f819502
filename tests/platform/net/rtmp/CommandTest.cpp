/*
 * Checks the codec for command and data messages in both AMF encodings. Values go through encode
 * and decode and are compared at the far end, while hand-written payloads pin the wire form and
 * what the decoder accepts from others. Broken payloads must come back as failed results. The
 * tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "platform/net/rtmp/Commands.h"

using namespace platform::net::rtmp;
using platform::core::Value;

namespace {

// The object mixes a string, an integer and an array with three kinds of value, so one argument
// exercises nested containers. gameCode is passed as an int because the AMF3 pass checks that the
// integer kind survives.
Value sampleObject() {
  Value o = Value::object();
  o.set("action", "onUpdate");
  o.set("gameCode", 25);
  o.set("nested", Value::array({Value(1.5), Value("x"), Value(true)}));
  return o;
}

}  // namespace

TEST(RtmpCommands, RoundTripInBothEncodings) {
  for (int encoding : {0, 3}) {
    SCOPED_TRACE("encoding " + std::to_string(encoding));
    // Value() is undefined, which must stay distinct from the null command object after the round
    // trip.
    Command c{"serverHandlerAMF", 7, Value::null(), {sampleObject(), Value("text"), Value(-2.0), Value(), Value(false)}};
    Message m = encodeCommand(c, encoding, 5, csid::StreamCommand);
    EXPECT_EQ(m.type, encoding == 3 ? msgtype::CommandAmf3 : msgtype::CommandAmf0);
    EXPECT_EQ(m.streamId, 5u);
    EXPECT_EQ(m.chunkStream, csid::StreamCommand);
    if (encoding == 3) {
      EXPECT_EQ(m.payload[0], 0x00) << "format byte";
      EXPECT_EQ(m.payload[1], 0x02) << "the name stays an AMF0 string";
    }
    auto back = decodeCommand(m);
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_EQ(back->name, "serverHandlerAMF");
    EXPECT_EQ(back->transactionId, 7);
    EXPECT_TRUE(back->commandObject.isNull());
    ASSERT_EQ(back->args.size(), 5u);
    EXPECT_EQ(back->args[0].get("action").text(), "onUpdate");
    // Compared as a number because AMF0 carries numbers as doubles; the integer kind can be asked
    // for in the AMF3 pass alone.
    EXPECT_EQ(back->args[0].get("gameCode").toNumber(), 25);
    if (encoding == 3) {
      EXPECT_TRUE(back->args[0].get("gameCode").isInteger()) << "AMF3 keeps integers";
    }
    EXPECT_EQ(back->args[0].get("nested").at(1).text(), "x");
    EXPECT_EQ(back->args[1].text(), "text");
    EXPECT_EQ(back->args[2].toNumber(), -2);
    EXPECT_TRUE(back->args[3].isUndefined());
    EXPECT_TRUE(back->args[4].isBoolean());

    DataMessage d{"onMetaData", {sampleObject()}};
    Message dm = encodeData(d, encoding, 1);
    EXPECT_EQ(dm.type, encoding == 3 ? msgtype::DataAmf3 : msgtype::DataAmf0);
    auto dback = decodeData(dm);
    ASSERT_TRUE(dback.ok()) << dback.error().describe();
    EXPECT_EQ(dback->name, "onMetaData");
    ASSERT_EQ(dback->args.size(), 1u);
    EXPECT_EQ(dback->args[0].get("action").text(), "onUpdate");
  }
}

TEST(RtmpCommands, Amf0CommandBytes) {
  Message m = encodeCommand(Command{"play", 0, Value::null(), {Value("video0")}}, 0, 1);
  // An AMF0 string is marker 0x02, a 16-bit big-endian length and the characters, so "play" starts
  // with 02 00 04. A number is marker 0x00 and eight bytes of a double.
  const Bytes want = {0x02, 0x00, 0x04, 'p', 'l', 'a', 'y',                   // "play"
                      0x00, 0, 0, 0, 0, 0, 0, 0, 0,                           // 0.0
                      0x05,                                                   // null
                      0x02, 0x00, 0x06, 'v', 'i', 'd', 'e', 'o', '0'};
  EXPECT_EQ(m.payload, want);
}

TEST(RtmpCommands, ReadsWhatPeersSend) {
  // An AMF3 command without the format byte, and AMF0 values switching to AMF3 midway.
  Message m;
  m.type = msgtype::CommandAmf3;
  // After the name "abc", 00 3f f0 and six zeros is the double 1.0, the transaction id, and 05 is
  // the null command object. 0x11 switches to AMF3 for the next value, where 04 marks an integer
  // and 05 is its value.
  m.payload = {0x02, 0x00, 0x03, 'a', 'b', 'c', 0x00, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0, 0x05, 0x11, 0x04, 0x05};
  auto c = decodeCommand(m);
  ASSERT_TRUE(c.ok()) << c.error().describe();
  EXPECT_EQ(c->name, "abc");
  EXPECT_EQ(c->transactionId, 1);
  ASSERT_EQ(c->args.size(), 1u);
  EXPECT_EQ(c->args[0].toNumber(), 5);
  // A bare name: no transaction id, no command object.
  Message bare;
  bare.type = msgtype::CommandAmf0;
  bare.payload = {0x02, 0x00, 0x01, 'x'};
  auto b = decodeCommand(bare);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b->transactionId, 0);
  EXPECT_TRUE(b->args.empty());
}

TEST(RtmpCommands, BadPayloadsAreErrors) {
  struct Case {
    const char* name;
    std::uint8_t type;
    Bytes payload;
  };
  // The truncated name announces nine characters and holds one; the truncated number has one of
  // its eight bytes.
  const std::vector<Case> cases = {
      {"empty", msgtype::CommandAmf0, {}},
      {"name is a number", msgtype::CommandAmf0, {0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"truncated name", msgtype::CommandAmf0, {0x02, 0x00, 0x09, 'a'}},
      {"truncated number", msgtype::CommandAmf0, {0x02, 0x00, 0x01, 'a', 0x00, 0x3f}},
      {"unknown marker", msgtype::CommandAmf0, {0x02, 0x00, 0x01, 'a', 0x42}},
      {"only the format byte", msgtype::CommandAmf3, {0x00}},
      {"data without a name", msgtype::DataAmf0, {0x05}},
      {"not a command or data message", msgtype::Video, {0x17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Message m;
    m.type = c.type;
    m.payload = c.payload;
    // The DataAmf0 case goes to decodeData; the rest, the video message included, go to
    // decodeCommand.
    if (c.type == msgtype::DataAmf0) {
      EXPECT_FALSE(decodeData(m).ok());
    } else {
      EXPECT_FALSE(decodeCommand(m).ok());
    }
  }
}
