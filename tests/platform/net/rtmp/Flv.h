#pragma once
// Reads the tags of a small FLV file, for feeding recorded video through our stream code.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rtmptest {

struct FlvTag {
  std::uint8_t type = 0;  // 8 audio, 9 video, 18 data
  std::uint32_t timestamp = 0;
  std::vector<std::uint8_t> body;
};

inline std::vector<FlvTag> readFlv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<FlvTag> tags;
  if (b.size() < 13 || b[0] != 'F' || b[1] != 'L' || b[2] != 'V') return tags;
  // Bytes 5 to 8 give the header length, big-endian. The usual 9 plus the 4-byte size field after
  // the header puts the first tag at 13.
  std::size_t pos = (std::size_t(b[5]) << 24 | std::size_t(b[6]) << 16 | std::size_t(b[7]) << 8 | b[8]) + 4;
  while (pos + 11 <= b.size()) {
    FlvTag t;
    t.type = b[pos] & 0x1f;
    std::size_t size = std::size_t(b[pos + 1]) << 16 | std::size_t(b[pos + 2]) << 8 | b[pos + 3];
    // The low 24 bits come first and the top byte last: 00 00 28 01 reads as 0x01000028.
    t.timestamp = std::uint32_t(b[pos + 4]) << 16 | std::uint32_t(b[pos + 5]) << 8 | b[pos + 6] |
                  std::uint32_t(b[pos + 7]) << 24;
    if (pos + 11 + size > b.size()) break;
    t.body.assign(b.begin() + static_cast<std::ptrdiff_t>(pos + 11),
                  b.begin() + static_cast<std::ptrdiff_t>(pos + 11 + size));
    tags.push_back(std::move(t));
    // Skips the 11-byte tag header, the body and the 4-byte size behind it.
    pos += 11 + size + 4;
  }
  return tags;
}

inline const char* kTestVideo = "tests/platform/net/rtmp/data/testsrc.flv";  // 160x120, 15 frames/s, 2 s
// 160x120 at 15 frames/s with 44.1 kHz stereo AAC, 2.4 s: black and silent until 1.2 s, then
// white with a 1 kHz tone, so the picture's mark and the sound's mark fall at the same time.
inline const char* kMarkedClip = "tests/platform/net/rtmp/data/marked.flv";
inline constexpr std::uint32_t kMarkAtMs = 1200;

}  // namespace rtmptest
