#include "platform/media/audio/Mp3Scan.h"

#include <cstring>

namespace platform::media {
namespace {

constexpr int kKbpsMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kKbpsMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int kRatesMpeg1[3] = {44100, 48000, 32000};

// A frame header that continues the stream of `h`: same version and sample rate.
bool continues(const Mp3FrameHeader& h, const std::uint8_t* p, std::size_t available) {
  auto next = parseMp3FrameHeader(p, available);
  return next && next->version == h.version && next->sampleRate == h.sampleRate;
}

}  // namespace

std::optional<Mp3FrameHeader> parseMp3FrameHeader(const std::uint8_t* p, std::size_t available) {
  if (available < 4) return std::nullopt;
  const std::uint32_t h = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  if ((h & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
  const unsigned versionBits = (h >> 19) & 3u;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const unsigned layerBits = (h >> 17) & 3u;    // 1: layer III
  const unsigned bitrateIndex = (h >> 12) & 15u;
  const unsigned rateIndex = (h >> 10) & 3u;
  const unsigned padding = (h >> 9) & 1u;
  const unsigned mode = (h >> 6) & 3u;
  if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
    return std::nullopt;

  Mp3FrameHeader out;
  out.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  const int shift = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
  out.sampleRate = kRatesMpeg1[rateIndex] >> shift;
  const int kbps = versionBits == 3 ? kKbpsMpeg1[bitrateIndex] : kKbpsMpeg2[bitrateIndex];
  out.samples = versionBits == 3 ? 1152 : 576;
  out.channels = mode == 3 ? 1 : 2;
  // Bytes per frame: samples / 8 bits per byte x bit rate / sample rate, plus the padding slot.
  out.length = static_cast<std::size_t>(out.samples / 8) * static_cast<std::size_t>(kbps) * 1000u /
                   static_cast<std::size_t>(out.sampleRate) + padding;
  return out;
}

std::size_t id3v2Size(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  // Some files carry more than one tag in a row; each is skipped while it fits.
  while (size - pos >= 10 && std::memcmp(data + pos, "ID3", 3) == 0) {
    const std::uint8_t* t = data + pos;
    if (t[3] == 0xFF || t[4] == 0xFF) break;
    if ((t[6] | t[7] | t[8] | t[9]) & 0x80) break;  // sizes are synch-safe: 7 bits per byte
    std::size_t body = (std::size_t{t[6]} << 21) | (std::size_t{t[7]} << 14) | (std::size_t{t[8]} << 7) | t[9];
    std::size_t total = 10 + body + ((t[5] & 0x10) ? 10 : 0);  // a footer repeats the header
    if (total > size - pos) return size;                        // the tag runs past the data
    pos += total;
  }
  return pos;
}

core::Result<Mp3Info> scanMp3(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) return core::makeError("decode", "no MP3 data");
  Mp3Info info;
  std::size_t pos = id3v2Size(data, size);
  bool synced = false;
  while (pos < size) {
    const std::size_t left = size - pos;
    auto h = parseMp3FrameHeader(data + pos, left);
    if (!h || h->length > left) {
      // Not a frame, or a frame cut off by the end of the data: look for the next sync.
      synced = false;
      ++pos;
      continue;
    }
    if (!synced) {
      const std::size_t next = pos + h->length;
      // Fewer than four bytes after it: the data ends inside the next header (a download cut short).
      const bool confirmed = size - next < 4 || continues(*h, data + next, size - next) ||
                             (size - next >= 3 && std::memcmp(data + next, "TAG", 3) == 0);
      if (!confirmed) {
        ++pos;
        continue;
      }
      synced = true;
    }
    if (info.frames == 0) {
      info.firstFrame = pos;
      info.sampleRate = h->sampleRate;
      info.channels = h->channels;
    }
    ++info.frames;
    info.lengthMs += h->samples * 1000.0 / h->sampleRate;
    pos += h->length;
  }
  if (info.frames == 0) return core::makeError("decode", "no MPEG layer III frames");
  return info;
}

}  // namespace platform::media
