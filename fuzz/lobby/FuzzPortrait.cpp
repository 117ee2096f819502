// Dealer portraits come from the VIP hall as base64 text: whatever the text, decoding ends in a
// picture within the size cap or an error, never a crash or an allocation past the caps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lobby/portrait/Portrait.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lobby::PortraitLimits limits;
  limits.maxText = 64 * 1024;
  limits.maxSide = 256;
  auto picture = lobby::decodePortrait(text, limits);
  if (picture) {
    const auto& p = picture.value();
    if (!p || p->width() < 1 || p->height() < 1 || p->width() > limits.maxSide || p->height() > limits.maxSide) {
      __builtin_trap();
    }
  }
  auto bytes = lobby::decodeBase64(text, limits.maxText);
  if (bytes && bytes.value().size() > size) __builtin_trap();
  return 0;
}
