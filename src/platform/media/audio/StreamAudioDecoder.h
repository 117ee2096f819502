#pragma once
// The sound of live streams, decoded with libavcodec and resampled with libswresample to the
// sound facility's stream format (16-bit interleaved samples at its rate and channel count).
//
// Input is the body of an FLV audio tag as RTMP carries it: a byte of format, rate, sample size
// and channels, then the codec's data (for AAC a packet type first: 0 the AudioSpecificConfig,
// 1 a raw frame). Covered: AAC, MP3, Nellymoser, Speex, ADPCM, linear PCM and G.711, each as far
// as the codec library has a decoder for it (supported() says). A change of format in the tags
// reopens the decoder. Samples come out through the sink, valid during the call.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Result.h"

namespace platform::media {

using SampleSink = std::function<void(const std::int16_t* interleaved, std::size_t frames)>;

class StreamAudioDecoder {
 public:
  // FLV sound formats.
  static constexpr int kPcmPlatform = 0, kAdpcm = 1, kMp3 = 2, kPcmLittle = 3, kNelly16k = 4, kNelly8k = 5,
                       kNelly = 6, kAlaw = 7, kMulaw = 8, kAac = 10, kSpeex = 11, kMp3_8k = 14;

  // The output format: rate in Hz and 1 or 2 channels.
  StreamAudioDecoder(int frequency, int channels);
  ~StreamAudioDecoder();
  StreamAudioDecoder(const StreamAudioDecoder&) = delete;
  StreamAudioDecoder& operator=(const StreamAudioDecoder&) = delete;

  // One FLV audio tag body. Returns the number of frames handed to `sink`. A tag of a format we
  // cannot decode is an error and changes nothing.
  core::Result<std::size_t> decodeTag(const std::uint8_t* data, std::size_t size, const SampleSink& sink);

  // Whether the codec library decodes this FLV sound format.
  static bool supported(int flvFormat);

  void reset();  // forgets the codec, its configuration and any samples held back
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  struct Impl;

 private:
  int frequency_;
  int channels_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media
