#pragma once
// Hand-built MP3 bytes for sound tests: layer III frames whose side information and data are all
// zero, which decoders read as silence. MPEG-1 at 48000 Hz makes frames of exactly 24 ms.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct Mp3FrameShape {
  int version = 1;  // 1, 2 or 25 (MPEG-2.5)
  int bitrateIndex = 9;  // 128 kbit/s on MPEG-1, 80 on MPEG-2
  int rateIndex = 1;     // 48000 Hz on MPEG-1
  bool padding = false;
  bool mono = false;
  int layer = 3;
};

inline std::vector<std::uint8_t> mp3FrameHeader(const Mp3FrameShape& s) {
  const unsigned versionBits = s.version == 1 ? 3u : s.version == 2 ? 2u : 0u;
  const unsigned layerBits = s.layer == 3 ? 1u : s.layer == 2 ? 2u : 3u;
  std::vector<std::uint8_t> h(4);
  h[0] = 0xFF;
  h[1] = static_cast<std::uint8_t>(0xE0u | (versionBits << 3) | (layerBits << 1) | 1u);
  h[2] = static_cast<std::uint8_t>((static_cast<unsigned>(s.bitrateIndex) << 4) |
                                   (static_cast<unsigned>(s.rateIndex) << 2) | (s.padding ? 2u : 0u));
  h[3] = static_cast<std::uint8_t>(s.mono ? 0xC0u : 0x00u);
  return h;
}

// One frame of `length` bytes (the length the header implies).
inline std::vector<std::uint8_t> mp3Frame(const Mp3FrameShape& s, std::size_t length) {
  std::vector<std::uint8_t> f(std::max<std::size_t>(length, 4), 0);
  const auto h = mp3FrameHeader(s);
  for (std::size_t i = 0; i < 4; ++i) f[i] = h[i];
  f.resize(length);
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
  std::vector<std::uint8_t> t(10 + body + (footer ? 10 : 0), 0);
  const std::uint8_t head[10] = {'I', 'D', '3', 4, 0, static_cast<std::uint8_t>(footer ? 0x10 : 0),
                                 static_cast<std::uint8_t>((body >> 21) & 0x7F), static_cast<std::uint8_t>((body >> 14) & 0x7F),
                                 static_cast<std::uint8_t>((body >> 7) & 0x7F), static_cast<std::uint8_t>(body & 0x7F)};
  for (std::size_t i = 0; i < 10; ++i) t[i] = head[i];
  if (footer) {
    const std::uint8_t foot[10] = {'3', 'D', 'I', 4, 0, 0x10, head[6], head[7], head[8], head[9]};
    for (std::size_t i = 0; i < 10; ++i) t[10 + body + i] = foot[i];
  }
  return t;
}

inline std::vector<std::uint8_t> concat(std::vector<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace testsupport
