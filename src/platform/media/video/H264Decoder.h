#pragma once
// H.264 from live streams, decoded with libavcodec and converted to RGBA with libswscale.
//
// Input is the body of an FLV video tag as RTMP carries it: a byte of frame type and codec,
// then for AVC a packet type (0 the decoder configuration record, 1 length-prefixed NAL units,
// 2 end of sequence) and a 24-bit composition time. Pictures come out in display order through
// the callback; the pixels stay valid until the next call. Decoding runs on the caller's thread
// alone; nothing runs between calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Result.h"

namespace platform::media::video {

struct VideoFrame {
  int width = 0;
  int height = 0;
  const std::uint8_t* rgba = nullptr;
  int stride = 0;  // bytes per row
  std::int64_t timestamp = 0;
};

using FrameSink = std::function<void(const VideoFrame&)>;

class H264Decoder {
 public:
  static constexpr std::uint8_t kCodecAvc = 7;

  H264Decoder();
  ~H264Decoder();
  H264Decoder(const H264Decoder&) = delete;
  H264Decoder& operator=(const H264Decoder&) = delete;

  // One FLV video tag body. Returns the number of pictures handed to `sink`. Tags of other
  // codecs are refused with an error and change nothing.
  core::Result<int> decodeTag(const std::uint8_t* data, std::size_t size, std::int64_t timestamp, const FrameSink& sink);

  // The decoder configuration record (avcC): opens (or reopens) the decoder.
  core::Result<void> configure(const std::uint8_t* avcc, std::size_t size);
  // Length-prefixed NAL units of one access unit.
  core::Result<int> decode(const std::uint8_t* data, std::size_t size, std::int64_t timestamp, const FrameSink& sink);
  // Pictures still held back by the decoder.
  core::Result<int> drain(const FrameSink& sink);

  void reset();  // forgets the configuration and every picture
  bool configured() const;
  int width() const;
  int height() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media::video
