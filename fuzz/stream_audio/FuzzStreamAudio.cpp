// A stream's audio messages come from the video server: whatever their bytes, decoding ends in
// samples in the asked-for format or an error, never a crash. The input is a run of tags, each
// a two-byte length and its body, fed to one decoder as a stream would.
#include <cstddef>
#include <cstdint>

#include "platform/media/audio/StreamAudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::media::StreamAudioDecoder decoder(44100, 2);
  std::size_t pos = 0;
  while (pos + 2 <= size) {
    const std::size_t length = static_cast<std::size_t>(data[pos]) << 8 | data[pos + 1];
    pos += 2;
    const std::size_t take = length < size - pos ? length : size - pos;
    auto r = decoder.decodeTag(data + pos, take, [](const std::int16_t* samples, std::size_t frames) {
      if (!samples || frames == 0 || frames > (1u << 20)) __builtin_trap();
    });
    (void)r;
    pos += take;
  }
  return 0;
}
