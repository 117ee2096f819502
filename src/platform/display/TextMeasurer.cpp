/*
 * Holds the program's current text measurer, the UTF-8 conversions and the built-in measurer. A
 * measurement decodes the text to code points, places them word by word into lines by their
 * advances, and reduces the line widths to one TextMetrics. The current measurer is shared state
 * without a lock, replaced through setCurrent().
 */
#include "platform/display/TextMeasurer.h"

#include <algorithm>
#include <vector>

namespace platform::display {
namespace {
// Created on first use, so it is ready even for static objects that ask early; returned by
// reference so that setCurrent() can replace it.
std::shared_ptr<TextMeasurer>& currentMeasurer() {
  static std::shared_ptr<TextMeasurer> m = std::make_shared<SimpleTextMeasurer>();
  return m;
}
}  // namespace

// The caller gets its own reference, so a measurer replaced meanwhile stays alive until the caller
// is done.
std::shared_ptr<TextMeasurer> TextMeasurer::current() { return currentMeasurer(); }

void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> m) {
  currentMeasurer() = m ? std::move(m) : std::make_shared<SimpleTextMeasurer>();
}

std::u32string utf8Decode(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0, n = s.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 two bytes, 1110 three, 11110 four. A stray
    // continuation byte gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > n) {
      // Only one byte is skipped, so decoding picks up again at the next good lead byte. A
      // three-byte sequence cut after E2 82 yields two U+FFFD.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 0x29 gives U+00E9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Expects code points such as utf8Decode() returns; surrogates are not filtered here.
std::string utf8Encode(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

TextMetrics SimpleTextMeasurer::measure(const std::string& text, const ResolvedTextFormat& format, double wrapWidth) {
  const double size = format.size;
  std::vector<double> lines;
  double line = 0;
  std::u32string u = utf8Decode(text);
  // Greedy wrapping: a word goes to the next line when it does not fit; a word wider than the
  // whole line breaks between characters.
  std::size_t i = 0;
  // The pass at i == size closes the last line, so empty text counts as one line and "a\n" as two.
  while (i <= u.size()) {
    if (i == u.size() || u[i] == U'\n' || u[i] == U'\r') {
      lines.push_back(line);
      line = 0;
      // Takes "\r\n" as one break.
      if (i < u.size() && u[i] == U'\r' && i + 1 < u.size() && u[i + 1] == U'\n') ++i;
      ++i;
      continue;
    }
    if (u[i] == U' ') {
      line += advance(U' ', size);
      ++i;
      continue;
    }
    std::size_t j = i;
    double word = 0;
    while (j < u.size() && u[j] != U' ' && u[j] != U'\n' && u[j] != U'\r') word += advance(u[j++], size);
    // At size 12 a Latin letter advances 6. With a wrap of 40, "hello" and a space reach 36, so
    // "world" (30) starts a new line.
    if (wrapWidth > 0 && line > 0 && line + word > wrapWidth) {
      // Trailing spaces do not count on the broken line.
      lines.push_back(line);
      line = 0;
    }
    for (std::size_t k = i; k < j; ++k) {
      double a = advance(u[k], size);
      // A line takes at least one character, however narrow the wrap. Ten Latin letters at size 12
      // and wrap 40 split into 6 and 4.
      if (wrapWidth > 0 && line > 0 && line + a > wrapWidth) {
        lines.push_back(line);
        line = 0;
      }
      line += a;
    }
    i = j;
  }
  TextMetrics m;
  m.numLines = static_cast<int>(lines.size());
  for (double w : lines) m.width = std::max(m.width, w);
  // Leading lies only between lines: 3 lines of size 12 with leading 2 are 36 + 4 = 40 high.
  m.height = m.numLines * size + (m.numLines - 1) * format.leading;
  return m;
}

}  // namespace platform::display
