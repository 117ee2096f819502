// The stream sound decoder: which FLV sound formats it reads, AAC from a recorded clip resampled
// to the mixer's format, raw PCM at another rate, and damaged or out-of-order tags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/media/audio/StreamAudioDecoder.h"
#include "tests/platform/net/rtmp/Flv.h"

namespace platform::media {
namespace {

TEST(StreamAudioDecoder, ReadsTheFormatsOfLiveStreams) {
  using D = StreamAudioDecoder;
  const struct {
    int format;
    bool supported;
  } cases[] = {{D::kAac, true},      {D::kMp3, true},       {D::kMp3_8k, true}, {D::kNelly, true},
               {D::kNelly8k, true},  {D::kNelly16k, true},  {D::kSpeex, true},  {D::kAdpcm, true},
               {D::kPcmLittle, true}, {D::kPcmPlatform, true}, {D::kAlaw, true}, {D::kMulaw, true},
               {9, false},  // reserved
               {15, false},  // device-specific
               {-1, false},  {16, false}};
  for (const auto& c : cases) EXPECT_EQ(D::supported(c.format), c.supported) << c.format;
}

TEST(StreamAudioDecoder, DecodesRecordedAacIntoTheMixersFormat) {
  StreamAudioDecoder d(48000, 2);
  std::size_t frames = 0, tags = 0;
  std::int16_t loudest = 0;
  for (const auto& t : rtmptest::readFlv(rtmptest::kMarkedClip)) {
    if (t.type != 8) continue;
    ++tags;
    auto r = d.decodeTag(t.body.data(), t.body.size(), [&](const std::int16_t* s, std::size_t n) {
      for (std::size_t i = 0; i < n * 2; ++i) loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(s[i])));
    });
    ASSERT_TRUE(r.ok()) << r.error().describe();
    frames += r.value();
  }
  ASSERT_GT(tags, 50u);
  // 2.4 s of 44.1 kHz sound comes out at 48 kHz, less what the resampler and AAC still hold.
  EXPECT_NEAR(static_cast<double>(frames), 2.4 * 48000, 0.05 * 48000);
  EXPECT_GT(loudest, 2000) << "the tone (an eighth of full scale) is there";
}

TEST(StreamAudioDecoder, RawPcmIsResampled) {
  // 16-bit little-endian mono at 11025 Hz: format 3, rate index 1, 16 bits, mono.
  std::vector<std::uint8_t> tag{static_cast<std::uint8_t>(3 << 4 | 1 << 2 | 1 << 1)};
  for (int i = 0; i < 1102; ++i) {
    const std::int16_t v = (i % 20 < 10) ? 10000 : -10000;
    tag.push_back(static_cast<std::uint8_t>(v & 0xff));
    tag.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  }
  StreamAudioDecoder d(44100, 2);
  std::size_t frames = 0;
  for (int i = 0; i < 10; ++i) {
    auto r = d.decodeTag(tag.data(), tag.size(), nullptr);
    ASSERT_TRUE(r.ok()) << r.error().describe();
    frames += r.value();
  }
  EXPECT_NEAR(static_cast<double>(frames), 44100, 441) << "one second of sound stays one second";
}

TEST(StreamAudioDecoder, BadTagsAreErrorsAndChangeNothing) {
  StreamAudioDecoder d(44100, 2);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},                          // empty
      {0xaf},                      // AAC without its packet type
      {0xaf, 0x01, 0x21, 0x10},    // AAC data before its configuration
      {0xaf, 0x05, 0x12, 0x10},    // unknown AAC packet type
      {0xaf, 0x00, 0xff},          // a configuration too short to be one
      {0x9f, 0x01, 0x02},          // a reserved format
  };
  for (const auto& tag : bad) EXPECT_FALSE(d.decodeTag(tag.data(), tag.size(), nullptr).ok()) << tag.size();

  // A real clip after the garbage still decodes.
  std::size_t frames = 0;
  for (const auto& t : rtmptest::readFlv(rtmptest::kMarkedClip)) {
    if (t.type == 8) frames += d.decodeTag(t.body.data(), t.body.size(), nullptr).valueOr(0);
  }
  EXPECT_GT(frames, 44100u);
}

}  // namespace
}  // namespace platform::media
