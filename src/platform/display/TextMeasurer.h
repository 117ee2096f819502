#pragma once
// Text formats and the measurement of laid-out text. The renderer provides the real measurer
// (pango, the one face used for every text); SimpleTextMeasurer is a fixed-advance stand-in
// that the tree uses until a real one is installed, and that unit tests can rely on.
// The default measurer is program-wide; set it from the loop's thread before building text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::display {

enum class TextAlign { Left, Center, Right, Justify };

// A format with every field set.
struct ResolvedTextFormat {
  std::string font = "WenQuanYi Micro Hei";
  double size = 12;
  std::uint32_t color = 0x000000;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  TextAlign align = TextAlign::Left;
  double leading = 0;  // extra pixels between lines
  bool operator==(const ResolvedTextFormat&) const = default;
};

// A format change: only the fields that hold a value apply.
struct TextFormat {
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<std::uint32_t> color;
  std::optional<bool> bold, italic, underline;
  std::optional<TextAlign> align;
  std::optional<double> leading;

  ResolvedTextFormat over(ResolvedTextFormat base) const {
    if (font) base.font = *font;
    if (size) base.size = *size;
    if (color) base.color = *color;
    if (bold) base.bold = *bold;
    if (italic) base.italic = *italic;
    if (underline) base.underline = *underline;
    if (align) base.align = *align;
    if (leading) base.leading = *leading;
    return base;
  }
  static TextFormat from(const ResolvedTextFormat& f) {
    TextFormat t;
    t.font = f.font;
    t.size = f.size;
    t.color = f.color;
    t.bold = f.bold;
    t.italic = f.italic;
    t.underline = f.underline;
    t.align = f.align;
    t.leading = f.leading;
    return t;
  }
};

struct TextMetrics {
  double width = 0;   // the widest line
  double height = 0;  // all lines with the leading between them
  int numLines = 1;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Lays out plain text (never markup); `wrapWidth` > 0 wraps words at that width.
  virtual TextMetrics measure(const std::string& text, const ResolvedTextFormat& format, double wrapWidth) = 0;

  static std::shared_ptr<TextMeasurer> current();
  // nullptr restores the SimpleTextMeasurer.
  static void setCurrent(std::shared_ptr<TextMeasurer> m);
};

// Latin code points advance half the font size, every other code point the whole size; a line
// is the font size high; words wrap at spaces, and a word wider than the line breaks anywhere.
class SimpleTextMeasurer final : public TextMeasurer {
 public:
  TextMetrics measure(const std::string& text, const ResolvedTextFormat& format, double wrapWidth) override;
  static double advance(char32_t cp, double size) { return cp < 0x2E80 ? size / 2 : size; }
};

// UTF-8 helpers shared by text fields and measurers. Bad bytes decode as U+FFFD.
std::u32string utf8Decode(const std::string& s);
std::string utf8Encode(const std::u32string& s);

}  // namespace platform::display
