/*
 * Checks the MP3 scanner, which reads frame headers and adds up frames to find a sound's length
 * without decoding it. Single headers come first, then whole buffers with tags, junk and truncated
 * frames, then prefixes and damaged copies of one file, and last the output of a real encoder.
 * Apart from that last file the input is built by helpers, so frame counts, offsets and lengths
 * are known exactly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/media/audio/Mp3Scan.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Peers.h"
#include "tests/support/TempDir.h"

using platform::media::parseMp3FrameHeader;
using platform::media::scanMp3;
using testsupport::Mp3FrameShape;

namespace {

// Pairs the shape a header is built from with what the parser must read back; length is the whole
// frame in bytes, header included.
struct HeaderCase {
  const char* name;
  Mp3FrameShape shape;
  int version, sampleRate, samples, channels;
  std::size_t length;
};

TEST(Mp3Scan, FrameHeadersOfEveryVersion) {
  const HeaderCase cases[] = {
      {"mpeg1 128k 44.1k", {1, 9, 0, false, false}, 1, 44100, 1152, 2, 417},
      {"mpeg1 128k 44.1k padded", {1, 9, 0, true, false}, 1, 44100, 1152, 2, 418},
      {"mpeg1 128k 48k mono", {1, 9, 1, false, true}, 1, 48000, 1152, 1, 384},
      {"mpeg1 320k 32k", {1, 14, 2, false, false}, 1, 32000, 1152, 2, 1440},
      {"mpeg2 64k 22.05k", {2, 8, 0, false, false}, 2, 22050, 576, 2, 208},
      {"mpeg2 160k 16k", {2, 14, 2, false, false}, 2, 16000, 576, 2, 720},
      {"mpeg2.5 8k 8k", {25, 1, 2, false, true}, 25, 8000, 576, 1, 72},
      {"mpeg2.5 32k 11.025k", {25, 4, 0, true, false}, 25, 11025, 576, 2, 209},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = testsupport::mp3FrameHeader(c.shape);
    auto h = parseMp3FrameHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->version, c.version);
    EXPECT_EQ(h->sampleRate, c.sampleRate);
    EXPECT_EQ(h->samples, c.samples);
    EXPECT_EQ(h->channels, c.channels);
    EXPECT_EQ(h->length, c.length);
  }
}

// A header is refused when it is not layer III or when no frame length can be worked out from it.
// A free bit rate is legal MP3, but the header does not tell the rate.
TEST(Mp3Scan, RefusesHeadersItCannotMeasure) {
  // A valid header whose first three bytes make the last case, so that only the missing fourth
  // byte can be the reason for refusing it.
  auto good = testsupport::mp3FrameHeader({});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"layer II", testsupport::mp3FrameHeader({1, 9, 1, false, false, 2})},
      {"layer I", testsupport::mp3FrameHeader({1, 9, 1, false, false, 1})},
      {"free bit rate", testsupport::mp3FrameHeader({1, 0, 1})},
      {"bad bit rate", testsupport::mp3FrameHeader({1, 15, 1})},
      {"reserved sample rate", testsupport::mp3FrameHeader({1, 9, 3})},
      {"reserved version", {0xFF, 0xEB, 0x94, 0x00}},
      {"no sync", {0xFF, 0x7B, 0x94, 0x00}},
      {"three bytes", {good[0], good[1], good[2]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parseMp3FrameHeader(c.bytes.data(), c.bytes.size()).has_value());
  }
}

// Only complete frames count, and firstFrame is the offset of the first real one. An ID3v2 tag
// takes 10 bytes of header plus its body, and 10 more with a footer: 10 + 300 = 310, and 10 + 33 +
// 10 = 53. Two tags in a row add up: 15 + 16 = 31.
TEST(Mp3Scan, LengthOfFramesAroundTagsAndJunk) {
  using testsupport::concat;
  const auto ten = testsupport::silentMp3(10);  // 240 ms
  std::vector<std::uint8_t> id3v1(128, 0);
  std::memcpy(id3v1.data(), "TAG", 3);
  // A stray sync word in junk: a plausible header whose "next frame" is not there.
  std::vector<std::uint8_t> junk = {1, 2, 3};
  auto fake = testsupport::mp3FrameHeader({});
  junk.insert(junk.end(), fake.begin(), fake.end());
  // Fills up to 50 bytes, so the real frames start at offset 50. The stray header at offset 3
  // points to 3 + 384 = 387, which lies inside the first real frame.
  junk.resize(50, 7);
  auto truncated = testsupport::mp3Frame({}, 384);
  // Keeps the header whole but only 200 of the 384 bytes it announces, so the frame must add
  // neither count nor length.
  truncated.resize(200);
  const auto mpeg2 = [] {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 5; ++i) {
      auto f = testsupport::mp3Frame({2, 8, 1}, 240);  // MPEG-2 64k 24 kHz: 24 ms, 192 bytes
      // Cut to the length the header states, 72 * 64000 / 24000 = 192, so that each following
      // header sits where the scanner looks for it.
      f.resize(192);
      out.insert(out.end(), f.begin(), f.end());
    }
    return out;
  }();

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t frames;
    std::size_t firstFrame;
    double lengthMs;
  } cases[] = {
      {"plain frames", ten, 10, 0, 240},
      {"one frame", testsupport::silentMp3(1), 1, 0, 24},
      {"id3v2 before", concat({testsupport::id3v2Tag(300), ten}), 10, 310, 240},
      {"id3v2 with footer", concat({testsupport::id3v2Tag(33, true), ten}), 10, 53, 240},
      {"two id3v2 tags", concat({testsupport::id3v2Tag(5), testsupport::id3v2Tag(6), ten}), 10, 31, 240},
      {"junk with a stray sync", concat({junk, ten}), 10, 50, 240},
      {"id3v1 after", concat({ten, id3v1}), 10, 0, 240},
      {"truncated last frame left out", concat({ten, truncated}), 10, 0, 240},
      {"mpeg-2 frames", mpeg2, 5, 0, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = scanMp3(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(info.ok()) << info.error().describe();
    EXPECT_EQ(info->frames, c.frames);
    EXPECT_EQ(info->firstFrame, c.firstFrame);
    EXPECT_DOUBLE_EQ(info->lengthMs, c.lengthMs);
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    EXPECT_EQ(info->sampleRate, c.name == std::string("mpeg-2 frames") ? 24000 : 48000);
  }
}

// Input without one complete layer III frame gives a "decode" error, whether it is empty, has no
// sync, ends inside a tag or holds frames of another layer.
TEST(Mp3Scan, BadBytesAreAnErrorNotACrash) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> noise(4096);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng() & 0x7F);  // no sync byte at all
  auto tagOnly = testsupport::id3v2Tag(100);
  auto tagPastEnd = testsupport::id3v2Tag(100);
  // The tag still announces 100 bytes of body, so skipping it by its own size would lead past the
  // 50 bytes there are.
  tagPastEnd.resize(50);
  auto lone = testsupport::mp3Frame({}, 384);
  // One byte short of a complete frame.
  lone.resize(383);
  std::vector<std::uint8_t> layer2;
  // Four intact frames in a row, so the layer is the only reason to refuse them.
  for (int i = 0; i < 4; ++i) {
    auto f = testsupport::mp3Frame({1, 9, 1, false, false, 2}, 384);
    layer2.insert(layer2.end(), f.begin(), f.end());
  }
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"noise", noise},
      {"text", {'<', 'h', 't', 'm', 'l', '>', ' ', '4', '0', '4'}},
      {"tag only", tagOnly},
      {"tag past the end", tagPastEnd},
      {"one truncated frame", lone},
      {"layer II frames", layer2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = scanMp3(c.bytes.data(), c.bytes.size());
    ASSERT_FALSE(info.ok());
    EXPECT_EQ(info.error().code, "decode");
  }
  // A null pointer with a nonzero size has to be refused before anything is read.
  EXPECT_FALSE(scanMp3(nullptr, 10).ok());
}

// Every prefix (as a download delivers it) and every damaged byte stays inside the buffer (the
// sanitizers check that) and never measures more than the whole file.
TEST(Mp3Scan, PrefixesAndDamageStayBounded) {
  auto file = testsupport::concat({testsupport::id3v2Tag(20), testsupport::silentMp3(6)});
  const double whole = scanMp3(file.data(), file.size())->lengthMs;
  double previous = 0;
  // Runs from the empty prefix to the complete file, both included.
  for (std::size_t n = 0; n <= file.size(); ++n) {
    // A copy of exactly n bytes: a read beyond the prefix leaves the vector instead of landing
    // unnoticed in the rest of the file.
    std::vector<std::uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    auto info = scanMp3(prefix.data(), prefix.size());
    // A prefix too short to scan counts as 0 ms, which lets the length be compared from one prefix
    // to the next: it may only stay or grow, up to the 6 * 24 = 144 ms of the whole file.
    const double len = info.ok() ? info->lengthMs : 0;
    EXPECT_GE(len, previous) << n;
    EXPECT_LE(len, whole) << n;
    previous = len;
  }
  EXPECT_EQ(previous, whole);
  // A fixed seed makes the damage the same in every run, so a failing offset can be reproduced.
  std::mt19937 rng(11);
  for (std::size_t i = 0; i < file.size(); i += 3) {
    auto damaged = file;
    damaged[i] = static_cast<std::uint8_t>(rng());
    auto info = scanMp3(damaged.data(), damaged.size());
    // An error is as good an answer as a length here. If the scan succeeds, the count may exceed
    // the file's six frames by one at most.
    if (info.ok()) {
      EXPECT_LE(info->frames, 7u) << i;
    }
  }
}

// A file from a real encoder: a tag, an encoder info frame and its own padding. The length is the
// tone's, give or take the frames an encoder adds at the ends.
TEST(Mp3Scan, FileFromARealEncoder) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) VIP_PEER_MISSING("ffmpeg is not installed");
  testsupport::TempDir dir;
  const std::string out = dir.file("tone.mp3");
  const std::string cmd = "ffmpeg -nostdin -loglevel error -f lavfi -i sine=frequency=440:duration=1.5 -ac 1 -ar 44100 "
                          "-c:a libmp3lame -b:a 64k -metadata title=tone -y '" + out + "'";
  // An installed ffmpeg may be built without the libmp3lame encoder, so a failed run skips the
  // test.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "ffmpeg could not encode MP3";
  std::ifstream in(out, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(std::memcmp(bytes.data(), "ID3", 3), 0);
  auto info = scanMp3(bytes.data(), bytes.size());
  ASSERT_TRUE(info.ok()) << info.error().describe();
  // The title makes ffmpeg put an ID3v2 tag in front, and that tag's header alone takes 10 bytes.
  EXPECT_GT(info->firstFrame, 10u);
  EXPECT_EQ(info->sampleRate, 44100);
  EXPECT_EQ(info->channels, 1);
  EXPECT_GE(info->lengthMs, 1500.0);
  // A frame lasts 1152 / 44100 s, about 26.1 ms, so this allows four frames more than the tone
  // itself.
  EXPECT_LE(info->lengthMs, 1500.0 + 4 * 26.2);
}

}  // namespace
