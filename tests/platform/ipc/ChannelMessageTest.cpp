/*
 * Checks how a method name and its arguments become a length-prefixed frame and come back out.
 * Encoding yields a big-endian length followed by an AMF3 payload; the reader takes bytes in
 * pieces of whatever size until one frame is complete, and the payload is then decoded separately.
 * Size limits are checked both when encoding and as soon as the reader knows the declared length,
 * while the shape of the message is checked when decoding.
 */
#include "platform/ipc/ChannelMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/amf/Amf.h"

using platform::core::Value;
using platform::ipc::Bytes;
using platform::ipc::ChannelMessage;
using platform::ipc::decodePayload;
using platform::ipc::encodeFrame;
using platform::ipc::FrameReader;
using platform::ipc::kFrameHeaderBytes;
using platform::ipc::kMaxMessageBytes;

namespace {

// Builds the four length bytes with the highest first, so 256 becomes 0, 0, 1, 0. It lets a test
// declare a length that has nothing to do with the bytes that follow.
Bytes header(std::size_t n) {
  return {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
          static_cast<std::uint8_t>(n)};
}

// Writes the values back to back with a single writer and no frame header, which is the form
// decodePayload takes. Tests can so build payloads that encodeFrame would not produce.
Bytes amf3(std::initializer_list<Value> values) {
  platform::net::amf::Amf3Writer w;
  for (const auto& v : values) w.write(v);
  return w.take();
}

TEST(ChannelMessage, RoundTripsEveryKindOfArgumentFedOneByteAtATime) {
  Value record = Value::object({{"time", Value(1700000000000.0)}, {"Bigjp", Value::object({{"show", Value(true)}})}});
  Value typed = Value::object("vip.Seat");
  typed.set("userID", Value(7));
  // The positions matter further down: 1 is undefined, 2 is null and 6 is the object with a class
  // name.
  ChannelMessage in{"msg",
                    {record, Value(), Value(nullptr), Value(42), Value(1.5), Value("中文 &="), typed,
                     Value::array({Value(1), Value("two")})}};
  auto frame = encodeFrame(in);
  ASSERT_TRUE(frame) << frame.error().describe();

  FrameReader reader;
  for (std::size_t i = 0; i < frame->size(); ++i) {
    // Checked ahead of every byte, the last one included, so a reader that finished early would be
    // caught.
    EXPECT_EQ(reader.state(), FrameReader::State::NeedMore) << "at byte " << i;
    EXPECT_EQ(reader.feed(frame->data() + i, 1), 1u);
  }
  ASSERT_EQ(reader.state(), FrameReader::State::Done);
  EXPECT_EQ(reader.payload().size() + kFrameHeaderBytes, frame->size());

  auto out = decodePayload(reader.payload().data(), reader.payload().size());
  ASSERT_TRUE(out) << out.error().describe();
  EXPECT_EQ(out->method, "msg");
  ASSERT_EQ(out->args.size(), in.args.size());
  for (std::size_t i = 0; i < in.args.size(); ++i) EXPECT_EQ(out->args[i], in.args[i]) << "argument " << i;
  // Undefined and null must stay distinct over the wire, so their kinds are checked directly, as
  // is the class name.
  EXPECT_TRUE(out->args[1].isUndefined());
  EXPECT_TRUE(out->args[2].isNull());
  EXPECT_EQ(out->args[6].className(), "vip.Seat");
}

TEST(ChannelMessage, EncodingRefusesAnEmptyMethodAndPayloadsOverTheLimit) {
  EXPECT_EQ(encodeFrame({"", {}}).error().code, "method");
  // Close under the limit passes; at the limit the string's own header tips it over.
  EXPECT_TRUE(encodeFrame({"m", {Value(std::string(kMaxMessageBytes - 64, 'x'))}}));
  auto over = encodeFrame({"m", {Value(std::string(kMaxMessageBytes, 'x'))}});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().code, "too-large");
}

TEST(ChannelMessage, TheReaderRefusesADeclaredLengthOverTheLimitBeforeBufferingIt) {
  struct Case {
    std::size_t declared;
    FrameReader::State state;
  };
  // A length of zero is refused as well, since a payload holds at least a method. The limit itself
  // is still accepted, and with just 100 bytes delivered the reader goes on waiting.
  for (const Case& c : {Case{kMaxMessageBytes + 1, FrameReader::State::Refused}, Case{0xFFFFFFFFu, FrameReader::State::Refused},
                        Case{0, FrameReader::State::Refused}, Case{kMaxMessageBytes, FrameReader::State::NeedMore}}) {
    Bytes bytes = header(c.declared);
    // Filler after the header gives the reader something to take, so the count it returns shows
    // whether it stopped at the header.
    bytes.resize(bytes.size() + 100, 0x41);
    FrameReader reader;
    std::size_t used = reader.feed(bytes.data(), bytes.size());
    EXPECT_EQ(reader.state(), c.state) << c.declared;
    if (c.state == FrameReader::State::Refused) {
      EXPECT_EQ(used, kFrameHeaderBytes) << "nothing of the payload is taken";
      EXPECT_TRUE(reader.payload().empty());
      EXPECT_EQ(reader.feed(bytes.data(), bytes.size()), 0u) << "a refused frame takes nothing more";
    }
  }
}

TEST(ChannelMessage, TheReaderStopsAtTheEndOfItsFrame) {
  auto frame = encodeFrame({"ping", {}});
  ASSERT_TRUE(frame);
  Bytes twice = *frame;
  twice.insert(twice.end(), frame->begin(), frame->end());
  FrameReader reader;
  // The returned count tells a caller where the next frame starts; the second copy is left
  // untouched.
  EXPECT_EQ(reader.feed(twice.data(), twice.size()), frame->size());
  EXPECT_EQ(reader.state(), FrameReader::State::Done);
}

TEST(ChannelMessage, PayloadsThatAreNotAMessageAreRefused) {
  struct Case {
    const char* what;
    Bytes payload;
    const char* code;
  };
  // A complete, valid message with one byte too many, to show that decoding must use up the whole
  // payload.
  Bytes trailing = amf3({Value("m"), Value::array()});
  trailing.push_back(0x01);
  // The codes separate two kinds of failure: "amf" when the bytes cannot be read as values,
  // "format" when they can but do not make a non-empty method name followed by an array. A missing
  // argument list is of the first kind, because the bytes run out before a second value.
  const std::vector<Case> cases = {
      {"empty", {}, "amf"},
      {"a cut string", {0x06, 0x21, 'a'}, "amf"},
      {"method not a string", amf3({Value(5), Value::array()}), "format"},
      {"empty method", amf3({Value(""), Value::array()}), "format"},
      {"no argument list", amf3({Value("m")}), "amf"},
      {"arguments not a list", amf3({Value("m"), Value::object()}), "format"},
      {"bytes after the message", trailing, "format"},
      {"a list claiming a million items", {0x06, 0x03, 'm', 0x09, 0xFA, 0x89, 0x01, 0x01}, "amf"},
  };
  for (const auto& c : cases) {
    auto r = decodePayload(c.payload.data(), c.payload.size());
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error().code, c.code) << c.what << ": " << r.error().describe();
  }
}

}  // namespace
