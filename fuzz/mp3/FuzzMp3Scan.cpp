// Sound files come over the network: the frame scan must stay inside the buffer whatever the
// bytes, and what it reports must agree with the data it was given.
#include <cstddef>
#include <cstdint>

#include "platform/media/audio/Mp3Scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::media;
  const std::size_t tags = id3v2Size(data, size);
  (void)tags;
  for (std::size_t i = 0; i + 4 <= size && i < 64; ++i) {
    if (auto h = parseMp3FrameHeader(data + i, size - i)) {
      if (h->length < 4) __builtin_trap();
      if (h->samples != 1152 && h->samples != 576) __builtin_trap();
      if (h->channels != 1 && h->channels != 2) __builtin_trap();
    }
  }
  auto info = scanMp3(data, size);
  if (info.ok()) {
    if (info->frames == 0 || info->firstFrame >= size) __builtin_trap();
    if (!(info->lengthMs > 0)) __builtin_trap();
  }
  return 0;
}
