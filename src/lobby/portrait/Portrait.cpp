/*
 * Turns base64 text into a bitmap in stages, and the first stage that fails ends the work.
 * decodePortrait hands its text cap to decodeBase64, checks the header of the bytes it gets back,
 * and only then passes them to the PNG decoder; errors travel back as Result values.
 */
#include "lobby/portrait/Portrait.h"

#include <algorithm>
#include <array>

#include "platform/art/ArtLibrary.h"

namespace lobby {

using platform::core::makeError;

platform::core::Result<std::vector<std::uint8_t>> decodeBase64(std::string_view text, std::size_t maxText) {
  if (text.size() > maxText) return makeError("portrait", "portrait text over its size cap");
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t acc = 0;
  int bits = 0;
  bool padded = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padded = true;
      continue;
    }
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else return makeError("portrait", "portrait text is not base64");
    if (padded) return makeError("portrait", "portrait text goes on after its padding");
    // Each character adds 6 bits and a byte leaves once 8 are waiting: after 'T' (19) and 'W' (22)
    // there are 12, so 0x4D goes out and 4 stay. Bits left over at the end are dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

platform::core::Result<std::shared_ptr<platform::display::BitmapData>> decodePortrait(std::string_view base64,
                                                                                     PortraitLimits limits) {
  auto bytes = decodeBase64(base64, limits.maxText);
  if (!bytes) return bytes.error();
  const auto& b = bytes.value();
  // The PNG signature and IHDR come first: the size is known before the picture is inflated.
  static constexpr std::array<std::uint8_t, 8> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 24 || !std::equal(sig.begin(), sig.end(), b.begin()) || std::string_view(reinterpret_cast<const char*>(&b[12]), 4) != "IHDR") {
    return makeError("portrait", "portrait is no PNG picture");
  }
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  // The IHDR data follows 8 signature, 4 length and 4 type bytes, so the width sits at 16 and the
  // height at 20; the 24-byte check above covers both reads.
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(limits.maxSide) || h > static_cast<std::uint32_t>(limits.maxSide)) {
    return makeError("portrait", "portrait picture over its size cap");
  }
  return platform::art::decodePng(b.data(), b.size());
}

}  // namespace lobby
