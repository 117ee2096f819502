#pragma once
// Hand-built MP3 bytes for sound tests: layer III frames whose side information and data are all
// zero, which decoders read as silence. MPEG-1 at 48000 Hz makes frames of exactly 24 ms.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct Mp3FrameSpec {
  int version = 1;  // 1, 2 or 25 (MPEG-2.5)
  int bitrateIndex = 9;  // 128 kbit/s on MPEG-1, 80 on MPEG-2
  int rateIndex = 1;     // 48000 Hz on MPEG-1
  bool padding = false;
  bool mono = false;
  int layer = 3;
};

inline std::vector<std::uint8_t> mp3FrameHeader(const Mp3FrameSpec& s) {
  const unsigned versionBits = s.version == 1 ? 3u : s.version == 2 ? 2u : 0u;
  const unsigned layerBits = s.layer == 3 ? 1u : s.layer == 2 ? 2u : 3u;
  return {0xFF,
          static_cast<std::uint8_t>(0xE0u | (versionBits << 3) | (layerBits << 1) | 1u),
          static_cast<std::uint8_t>((static_cast<unsigned>(s.bitrateIndex) << 4) | (static_cast<unsigned>(s.rateIndex) << 2) |
                                    (s.padding ? 2u : 0u)),
          static_cast<std::uint8_t>(s.mono ? 0xC0u : 0x00u)};
}

// One frame of `length` bytes (the length the header implies).
inline std::vector<std::uint8_t> mp3Frame(const Mp3FrameSpec& s, std::size_t length) {
  auto f = mp3FrameHeader(s);
  f.resize(length, 0);
  return f;
}

// `frames` silent MPEG-1 frames at 48000 Hz, 128 kbit/s: 384 bytes and 24 ms each.
inline std::vector<std::uint8_t> silentMp3(int frames) {
  std::vector<std::uint8_t> out;
  const auto frame = mp3Frame({}, 384);
  for (int i = 0; i < frames; ++i) out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

// An ID3v2.4 tag with `body` bytes of content (synch-safe size), optionally with its footer.
inline std::vector<std::uint8_t> id3v2Tag(std::size_t body, bool footer = false) {
  std::vector<std::uint8_t> t = {'I', 'D', '3', 4, 0, static_cast<std::uint8_t>(footer ? 0x10 : 0),
                                 static_cast<std::uint8_t>((body >> 21) & 0x7F), static_cast<std::uint8_t>((body >> 14) & 0x7F),
                                 static_cast<std::uint8_t>((body >> 7) & 0x7F), static_cast<std::uint8_t>(body & 0x7F)};
  t.resize(10 + body, 0);
  if (footer) {
    const std::uint8_t f[10] = {'3', 'D', 'I', 4, 0, 0x10, t[6], t[7], t[8], t[9]};
    t.insert(t.end(), f, f + 10);
  }
  return t;
}

inline std::vector<std::uint8_t> concat(std::vector<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace testsupport
