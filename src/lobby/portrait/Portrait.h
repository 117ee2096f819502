#pragma once
// Dealer portraits as the VIP hall sends them: a PNG or JPEG file in base64 text. Both the text
// and the picture are outside input, so both are capped before anything is allocated for them
// (the picture's size is read from its header).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/display/Bitmap.h"

namespace lobby {

struct PortraitLimits {
  std::size_t maxText = 1 << 20;  // base64 characters
  int maxSide = 1024;             // pixels, each way
};

// Standard base64 (whitespace ignored, "=" padding optional); an error for any other character
// or a text over the cap.
platform::core::Result<std::vector<std::uint8_t>> decodeBase64(std::string_view text, std::size_t maxText);

platform::core::Result<std::shared_ptr<platform::display::BitmapData>> decodePortrait(std::string_view base64,
                                                                                     PortraitLimits limits = {});

}  // namespace lobby
