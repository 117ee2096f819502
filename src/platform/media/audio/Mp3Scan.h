#pragma once
// Length of an MP3 file from its frame headers alone, without decoding: MPEG-1, MPEG-2 and
// MPEG-2.5 layer III frames, after any ID3v2 tags. The bytes come from the network, so the scan
// is bounded by the buffer and bad input gives an error, never a read past the end.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/core/Result.h"

namespace platform::media {

struct Mp3FrameHeader {
  int version = 0;        // 1 (MPEG-1), 2 (MPEG-2) or 25 (MPEG-2.5)
  int sampleRate = 0;     // Hz
  int samples = 0;        // per frame: 1152 (MPEG-1) or 576
  int channels = 0;       // 1 or 2
  std::size_t length = 0; // bytes, header included
};

struct Mp3Info {
  double lengthMs = 0;         // sum of the frames' durations
  std::size_t frames = 0;
  int sampleRate = 0;          // of the first frame
  int channels = 0;            // of the first frame
  std::size_t firstFrame = 0;  // byte offset of the first frame (after the tags)
};

// The header at p, when the four bytes there are a layer III frame header we can measure
// (free-format bit rates and reserved values are refused).
std::optional<Mp3FrameHeader> parseMp3FrameHeader(const std::uint8_t* p, std::size_t available);

// Bytes taken by the ID3v2 tags at the start of the data (0 when there is none).
std::size_t id3v2Size(const std::uint8_t* data, std::size_t size);

// Walks the frames. A first frame counts only when the next frame's header, the end of the data
// or an ID3v1 tag follows it, so stray sync bits in tags or junk are not taken for audio; a truncated
// last frame is left out. Error "decode" when no frame is found.
core::Result<Mp3Info> scanMp3(const std::uint8_t* data, std::size_t size);

}  // namespace platform::media
