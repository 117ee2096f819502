/*
 * Checks RTMP chunking from both ends: ChunkWriter cuts messages into chunks and ChunkReader puts
 * them together again. Both keep the previous header of each chunk stream and a current chunk
 * size, so bytes must be read in the order they were written and a size change must reach both
 * sides at the same point. Round trips through random cuts test the pair together, while
 * hand-written bytes pin each side to the wire format on its own. Further tests cover
 * interleaving, aborts, refused input, truncation and the payloads of user control messages.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/net/rtmp/Chunks.h"

using namespace platform::net::rtmp;

namespace {

// Payload byte i is fill + 7 * i, cut to eight bits: fill 0xA0 gives A0 A7 AE. Neighbouring
// 128-byte chunks therefore differ, and swapping them is noticed.
Message msg(std::uint32_t cs, std::uint32_t ts, std::uint8_t type, std::uint32_t sid, std::size_t size,
            std::uint8_t fill = 0) {
  Message m;
  m.chunkStream = cs;
  m.timestamp = ts;
  m.type = type;
  m.streamId = sid;
  m.payload.resize(size);
  for (std::size_t i = 0; i < size; ++i) m.payload[i] = static_cast<std::uint8_t>(fill + i * 7);
  return m;
}

void expectSame(const std::vector<Message>& got, const std::vector<Message>& want) {
  // The size check must stop the helper here, since the loop indexes got by want's size. It
  // returns from this helper alone; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_EQ(got[i].chunkStream, want[i].chunkStream);
    EXPECT_EQ(got[i].timestamp, want[i].timestamp);
    EXPECT_EQ(got[i].type, want[i].type);
    EXPECT_EQ(got[i].streamId, want[i].streamId);
    EXPECT_EQ(got[i].payload, want[i].payload);
  }
}

// Feeds in random pieces; returns the first error, if any.
platform::core::Result<void> feedRandom(ChunkReader& r, const Bytes& bytes, std::vector<Message>& out,
                                        std::mt19937& rng, std::size_t maxPiece = 300) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // A piece is 1 to maxPiece bytes, so every step advances and cuts can fall inside headers as
    // well as payloads. The minimum trims the last piece to what is left.
    std::size_t n = std::min<std::size_t>(bytes.size() - pos, 1 + rng() % maxPiece);
    auto fed = r.feed(bytes.data() + pos, n, out);
    if (!fed) return fed;
    pos += n;
  }
  return {};
}

Bytes hex(std::initializer_list<int> b) {
  Bytes out;
  for (int v : b) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

}  // namespace

TEST(RtmpChunks, MessagesSurviveWriterAndReaderFedInRandomPieces) {
  // Chunk stream ids of every basic-header width, timestamps past the 24-bit escape (so type-3
  // continuations carry the extended field), empty and multi-chunk payloads, repeated headers
  // that compress to forms 1 and 2, and a stream id change on one chunk stream.
  std::vector<Message> messages = {
      msg(3, 0, 20, 0, 200),
      msg(3, 40, 20, 0, 200, 1),        // same length and type: form 2
      msg(3, 80, 20, 0, 17, 2),         // new length: form 1
      msg(2, 0, 4, 0, 6),
      msg(63, 5, 9, 1, 1000),
      msg(64, 5, 9, 1, 129),            // two-byte basic header
      msg(319, 6, 8, 1, 0),             // empty payload
      msg(320, 7, 8, 1, 300),           // three-byte basic header
      msg(65599, 8, 9, 1, 5000),
      msg(6, 0xFFFFFF, 9, 1, 700),      // exactly the escape value
      msg(6, 0x12345678, 9, 1, 700, 3), // large delta: extended on every chunk
      msg(6, 0x12345700, 9, 1, 10, 4),
      msg(6, 10, 9, 1, 10, 5),          // timestamp goes back: full header again
      msg(6, 20, 9, 2, 10, 6),          // other message stream: full header again
  };
  // Size 1 puts a header before every payload byte. 128 is the default and needs no announcement.
  // At 128 the 129-byte message takes two chunks and at 129 exactly one, while 65536 leaves every
  // message whole.
  for (std::uint32_t chunkSize : {1u, 128u, 129u, 4096u, 65536u}) {
    for (unsigned seed : {11u, 12u, 13u}) {
      SCOPED_TRACE("chunk size " + std::to_string(chunkSize) + ", seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      ChunkWriter writer;
      Bytes wire;
      if (chunkSize != kDefaultChunkSize) {
        // The announcement goes out under the old size, and only then does the writer switch. The
        // reader switches when it has read the same message, so both change at the same byte.
        writer.write(setChunkSizeMessage(chunkSize), wire);
        writer.setChunkSize(chunkSize);
      }
      // One writer takes all messages, because compression depends on the previous header of the
      // same chunk stream. From 0xFFFFFF to 0x12345678 the delta is 0x11345679 and needs the
      // extended field; the next delta, 0x88, fits in three bytes again.
      for (const auto& m : messages) writer.write(m, wire);
      ChunkReader reader;
      std::vector<Message> got;
      auto fed = feedRandom(reader, wire, got, rng);
      ASSERT_TRUE(fed.ok()) << fed.error().describe();
      // The reader acts on the size change and also hands the message out, so it is taken off the
      // front before comparing.
      if (chunkSize != kDefaultChunkSize) {
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front().type, msgtype::SetChunkSize);
        got.erase(got.begin());
      }
      expectSame(got, messages);
      EXPECT_EQ(reader.chunkSize(), chunkSize);
      // Nothing may stay buffered once the last message is complete, and bytesRead counts headers
      // as well as payload.
      EXPECT_EQ(reader.bufferedBytes(), 0u);
      EXPECT_EQ(reader.bytesRead(), wire.size());
    }
  }
}

TEST(RtmpChunks, WriterProducesTheExpectedBytes) {
  ChunkWriter w;
  Bytes out;
  w.write(msg(3, 0x010203, 20, 1, 3, 0xA0), out);
  // fmt 0 on chunk stream 3: timestamp, length 3, type 20, stream id 1 little-endian.
  EXPECT_EQ(out, hex({0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x03, 0x14, 0x01, 0x00, 0x00, 0x00, 0xA0, 0xA7, 0xAE}));
  out.clear();
  // Only the timestamp changes, by 16, so the header shrinks to three bytes of delta. The first
  // byte 0x83 is form 2 in the top two bits and chunk stream 3 in the rest.
  w.write(msg(3, 0x010203 + 16, 20, 1, 3, 0xA0), out);
  EXPECT_EQ(out, hex({0x83, 0x00, 0x00, 0x10, 0xA0, 0xA7, 0xAE})) << "form 2 with the delta";
  out.clear();
  ChunkWriter big;
  // Chunk stream 70 is past the one-byte range, and 0x01000000 is one more than 24 bits can hold.
  // The 130 payload bytes make two chunks, of 128 and 2.
  Message m = msg(70, 0x01000000, 9, 0, 130);
  big.write(m, out);
  // First chunk: 2 basic header, 11 message header, 4 extended timestamp, 128 payload, 145 in all.
  // Second: 2 + 4 + 2. Together 153 bytes.
  ASSERT_EQ(out.size(), 2 + 11 + 4 + 128 + 2 + 4 + 2u);
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 70 - 64);
  EXPECT_EQ(out[2], 0xFF);  // escaped timestamp
  // The real timestamp follows the two headers, at offset 2 + 11 = 13, most significant byte
  // first.
  EXPECT_EQ(out[13], 0x01);  // extended timestamp 0x01000000
  const std::size_t cont = 2 + 11 + 4 + 128;
  EXPECT_EQ(out[cont], 0xC0) << "type-3 continuation, two-byte form";
  EXPECT_EQ(out[cont + 1], 70 - 64);
  EXPECT_EQ(Bytes(out.begin() + cont + 2, out.begin() + cont + 6), hex({0x01, 0x00, 0x00, 0x00}))
      << "the continuation repeats the extended timestamp";
}

TEST(RtmpChunks, ReaderAppliesDeltasOfHeaderForms) {
  // fmt0 ts 1000, fmt2 delta 40, fmt3 starting a new message (delta 40 again), fmt1 delta 5 with
  // a new length and type, then fmt3 after a fmt0 (the delta is the fmt0 timestamp).
  Bytes wire = hex({0x04, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x01, 0x08, 0x01, 0x00, 0x00, 0x00, 0x11,
                    0x84, 0x00, 0x00, 0x28, 0x22,
                    0xC4, 0x33,
                    0x44, 0x00, 0x00, 0x05, 0x00, 0x00, 0x02, 0x09, 0x44, 0x55,
                    0x05, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x08, 0x01, 0x00, 0x00, 0x00, 0x66,
                    0xC5, 0x77});
  ChunkReader r;
  std::vector<Message> got;
  ASSERT_TRUE(r.feed(wire.data(), wire.size(), got).ok());
  ASSERT_EQ(got.size(), 6u);
  // Chunk stream 4 adds up its deltas: 1000, then + 40, + 40 from the repeated form 2 delta, and +
  // 5, which gives 1085.
  EXPECT_EQ(got[0].timestamp, 1000u);
  EXPECT_EQ(got[1].timestamp, 1040u);
  EXPECT_EQ(got[2].timestamp, 1080u);
  EXPECT_EQ(got[3].timestamp, 1085u);
  EXPECT_EQ(got[3].type, 9);
  // Form 1 carries no message stream id, so the 1 comes from the form 0 header that opened this
  // chunk stream.
  EXPECT_EQ(got[3].streamId, 1u);
  EXPECT_EQ(got[3].payload, hex({0x44, 0x55}));
  EXPECT_EQ(got[4].timestamp, 10u);
  // Chunk stream 5 has its own clock, untouched by stream 4. Its form 3 chunk reuses the 10 of the
  // full header as a delta: 10 + 10 = 20.
  EXPECT_EQ(got[5].timestamp, 20u);
}

TEST(RtmpChunks, InterleavedChunkStreamsAndAbort) {
  ChunkReader r;
  ChunkWriter w;
  // Two 300-byte messages on streams 4 and 5, chunks interleaved by hand: write each whole,
  // then splice the chunks (128 + 128 + 44 payload bytes each).
  Bytes a, b;
  w.write(msg(4, 0, 8, 1, 300, 1), a);
  w.write(msg(5, 0, 9, 1, 300, 2), b);
  auto chunk = [](const Bytes& all, std::size_t i) {
    // The first chunk has a 12-byte header and ends at 140. The second has a one-byte header and
    // ends at 140 + 1 + 128 = 269. The third holds the last 44 bytes.
    const std::size_t starts[3] = {0, 12 + 128, 12 + 128 + 1 + 128};
    const std::size_t ends[3] = {12 + 128, 12 + 128 + 1 + 128, all.size()};
    return Bytes(all.begin() + starts[i], all.begin() + ends[i]);
  };
  Bytes wire;
  for (std::size_t i = 0; i < 3; ++i) {
    auto ca = chunk(a, i), cb = chunk(b, i);
    // Alternating the two streams chunk by chunk means both messages are unfinished at once.
    // Stream 4 gets its last chunk first, so its message is expected first.
    wire.insert(wire.end(), ca.begin(), ca.end());
    wire.insert(wire.end(), cb.begin(), cb.end());
  }
  std::vector<Message> got;
  ASSERT_TRUE(r.feed(wire.data(), wire.size(), got).ok());
  expectSame(got, {msg(4, 0, 8, 1, 300, 1), msg(5, 0, 9, 1, 300, 2)});

  // A message cut short by an abort is dropped; the next one on that chunk stream reads fine.
  Bytes c;
  ChunkWriter w2;
  w2.write(msg(7, 0, 9, 1, 300, 3), c);
  // Keeps the first chunk alone: 12 header bytes and 128 of the 300 payload bytes.
  Bytes wire2(c.begin(), c.begin() + 12 + 128);
  w2.write(abortMessage(7), wire2);
  // For this writer the 300-byte message was sent whole, so this header is compressed against it.
  // The reader must therefore drop the partial payload on an abort but keep the chunk stream's
  // header state.
  w2.write(msg(7, 50, 9, 1, 20, 4), wire2);
  got.clear();
  ChunkReader r2;
  ASSERT_TRUE(r2.feed(wire2.data(), wire2.size(), got).ok());
  // The abort itself is handed out as a message; the one it cut short is not.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, msgtype::Abort);
  EXPECT_EQ(got[1].payload, msg(7, 50, 9, 1, 20, 4).payload);
}

TEST(RtmpChunks, BadInputIsAnErrorAndTheReaderStaysFailed) {
  ChunkLimits small;
  small.maxMessageBytes = 1000;
  auto setChunk = [](std::uint32_t size) {
    Bytes out;
    ChunkWriter w;
    w.write(setChunkSizeMessage(size), out);
    // setChunkSizeMessage masks the top bit; write the raw value to test the reader's bound.
    out[12] = std::uint8_t(size >> 24);
    return out;
  };
  // Builds a 12-byte full header with timestamp 0, type 9 and stream id 1. It needs a chunk stream
  // id below 64 in first, which leaves the form bits zero.
  auto header = [](std::uint8_t first, std::uint32_t length) {
    return hex({first, 0, 0, 0, int(length >> 16), int((length >> 8) & 0xff), int(length & 0xff), 9, 1, 0, 0, 0});
  };
  struct Case {
    const char* name;
    Bytes wire;
    ChunkLimits limits;
  };
  Bytes twoUnfinished = header(0x04, 900);
  twoUnfinished.resize(twoUnfinished.size() + 128);
  Bytes second = header(0x05, 900);
  twoUnfinished.insert(twoUnfinished.end(), second.begin(), second.end());
  twoUnfinished.resize(twoUnfinished.size() + 128);
  // Two opening chunks and six more make 8 * 128 = 1024 bytes held. Neither message is longer than
  // 900, so what the case tests is a cap on the sum over all chunk streams.
  for (int i = 0; i < 6; ++i) {  // more chunks of both until 1000 bytes are held unfinished
    twoUnfinished.push_back(0xC4);
    twoUnfinished.resize(twoUnfinished.size() + 128);
  }
  Bytes midMessage = header(0x04, 300);
  midMessage.resize(midMessage.size() + 128);
  // The first message still lacks 172 of its 300 bytes when this full header arrives on the same
  // chunk stream.
  Bytes again = header(0x04, 10);
  midMessage.insert(midMessage.end(), again.begin(), again.end());
  std::vector<Case> cases = {
      {"chunk size 0", setChunk(0), {}},
      {"chunk size past 16 MiB", setChunk((16u << 20) + 1), {}},
      {"chunk size with the top bit only", setChunk(0x80000000u), {}},
      {"message longer than the cap", header(0x04, 1001), small},
      {"form 1 on an unknown chunk stream", hex({0x44, 0, 0, 0, 0, 0, 1, 9, 0}), {}},
      {"form 2 on an unknown chunk stream", hex({0x84, 0, 0, 0}), {}},
      {"form 3 on an unknown chunk stream", hex({0xC4, 0}), {}},
      {"unfinished messages past the cap", twoUnfinished, small},
      {"new header inside a message", midMessage, {}},
      {"short set-chunk-size", hex({0x02, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 1}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkReader r(c.limits);
    std::vector<Message> got;
    auto fed = r.feed(c.wire.data(), c.wire.size(), got);
    EXPECT_FALSE(fed.ok());
    EXPECT_EQ(fed.ok() ? "" : fed.error().code, "rtmp");
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.bufferedBytes(), 0u) << "a failed reader keeps nothing";
    // A well-formed one-byte message on a new chunk stream, which a fresh reader would take. It is
    // refused here because the earlier failure is permanent.
    Bytes more = hex({0x03, 0, 0, 0, 0, 0, 1, 20, 0, 0, 0, 0, 2});
    EXPECT_FALSE(r.feed(more.data(), more.size(), got).ok());
  }
}

TEST(RtmpChunks, TruncatedInputWaitsWithoutError) {
  ChunkWriter w;
  Bytes wire;
  w.write(msg(3, 0, 20, 0, 500), wire);
  // The cuts fall after the basic header, inside the message header, right after it (12), at the
  // end of the first chunk (12 + 128 = 140), and one byte before the end.
  for (std::size_t cut : {std::size_t(1), std::size_t(5), std::size_t(12), std::size_t(140), wire.size() - 1}) {
    ChunkReader r;
    std::vector<Message> got;
    ASSERT_TRUE(r.feed(wire.data(), cut, got).ok());
    EXPECT_TRUE(got.empty());
    // Only the remaining bytes are sent, so the reader must have kept its place from the first
    // part.
    ASSERT_TRUE(r.feed(wire.data() + cut, wire.size() - cut, got).ok());
    EXPECT_EQ(got.size(), 1u);
  }
}

TEST(RtmpChunks, UserControlMessages) {
  struct Case {
    UserControlEvent e;
    std::size_t size;
  };
  // The payload is a two-byte event type and a four-byte value, 6 bytes in all; set-buffer-length
  // adds a second four-byte value and comes to 10.
  for (const Case& c : {Case{{usercontrol::StreamBegin, 1, 0}, 6}, Case{{usercontrol::SetBufferLength, 1, 3000}, 10},
                        Case{{usercontrol::PingRequest, 123456, 0}, 6}}) {
    Message m = userControlMessage(c.e);
    EXPECT_EQ(m.payload.size(), c.size);
    auto back = parseUserControl(m);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->type, c.e.type);
    EXPECT_EQ(back->value, c.e.value);
    EXPECT_EQ(back->extra, c.e.extra);
  }
  Message shortOne;
  shortOne.type = msgtype::UserControl;
  // Event type 3 with value 1, ending where the four bytes of the buffer length should begin.
  shortOne.payload = hex({0, 3, 0, 0, 0, 1});
  EXPECT_FALSE(parseUserControl(shortOne).ok()) << "set-buffer-length needs its length";
}
