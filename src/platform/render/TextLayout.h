#pragma once
// Text laid out with pango as plain text (never markup), in one face for every text:
// WenQuanYi Micro Hei, which covers Chinese and Latin. The measurer and the renderer lay text
// out through the same context, so a TextField measures the same in tests and on screen.
// Program-wide context; loop thread only.

#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "platform/display/TextMeasurer.h"

namespace platform::render {

inline constexpr const char* TEXT_FACE = "WenQuanYi Micro Hei";

// The shared layout context (made on first use).
PangoContext* textContext();
// A new layout of `text`; `wrapWidth` > 0 wraps words (and, for a word too long, characters).
// The caller owns the result (g_object_unref).
PangoLayout* makeLayout(const std::string& text, const display::ResolvedTextFormat& format, double wrapWidth);
display::TextMetrics layoutMetrics(PangoLayout* layout);

class PangoTextMeasurer final : public display::TextMeasurer {
 public:
  display::TextMetrics measure(const std::string& text, const display::ResolvedTextFormat& format, double wrapWidth) override;
};

// Makes the pango measurer the one every TextField uses. Call it before building text (the
// backends call it too); calling it again changes nothing.
void installTextMeasurer();

}  // namespace platform::render
