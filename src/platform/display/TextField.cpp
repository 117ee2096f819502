/*
 * Keeps a text field's string, format, box and caret in step, and turns typing and keys into
 * edits. Changes that can alter the layout go through layoutChanged(), which drops the cached
 * metrics, raises the version, refits the box and reports the change; pure repaints call
 * contentChanged() alone. Measuring is lazy: metrics() asks the current measurer only when the
 * cache is empty or came from another measurer. Text is stored as UTF-8 while caret and selection
 * count code points, so user edits decode text_, change the copy and encode it back.
 */
#include "platform/display/TextField.h"

#include <algorithm>

namespace platform::display {

TextField::TextField() { format_ = defaultFormat_; }

// The metrics must go before applyAutoSize(), which measures again through metrics(); otherwise
// the box would be fitted to the previous layout.
void TextField::layoutChanged() {
  metrics_.reset();
  ++layoutVersion_;
  applyAutoSize();
  contentChanged();
}

const TextMetrics& TextField::metrics() const {
  auto m = TextMeasurer::current();
  if (!metrics_ || measuredWith_ != m.get()) {
    // A wrap width of 0 means no wrapping, so a box narrower than its gutters must not reach it: a
    // width of 3 gives max(3 - 4, 1) = 1.
    double wrap = wordWrap_ ? std::max(boxWidth_ - 2 * GUTTER, 1.0) : 0;
    metrics_ = m->measure(displayText(), format_, wrap);
    measuredWith_ = m.get();
  }
  return *metrics_;
}

double TextField::textWidth() const { return metrics().width; }
double TextField::textHeight() const { return metrics().height; }
int TextField::numLines() const { return metrics().numLines; }

// Writes the box fields directly, since setWidth() would lead back here through layoutChanged().
// With word wrap on, the width is an input to the layout, so only the height follows the text.
void TextField::applyAutoSize() {
  if (autoSize_ == TextFieldAutoSize::None) return;
  const TextMetrics& m = metrics();
  double newH = m.height + 2 * GUTTER;
  double oldW = boxWidth_;
  if (!wordWrap_) {
    double newW = m.width + 2 * GUTTER;
    // Holds the middle or the right edge in place: a box going from 100 to 60 moves by 20 for
    // Center and 40 for Right, doubled when scaleX is 2.
    double dx = 0;
    if (autoSize_ == TextFieldAutoSize::Center) dx = (oldW - newW) / 2;
    else if (autoSize_ == TextFieldAutoSize::Right) dx = oldW - newW;
    boxWidth_ = newW;
    if (dx != 0) setX(x() + dx * scaleX());
  }
  boxHeight_ = newH;
}

void TextField::setText(std::string text) {
  format_ = defaultFormat_;
  text_ = std::move(text);
  // Clamped against the new text, so text_ has to be assigned first; any selection collapses.
  caret_ = anchor_ = std::min(caret_, length());
  layoutChanged();
}

void TextField::appendText(const std::string& more) {
  text_ += more;
  layoutChanged();
}

int TextField::length() const { return static_cast<int>(utf8Decode(text_).size()); }

void TextField::setDefaultTextFormat(const TextFormat& f) { defaultFormat_ = f.over(defaultFormat_); }

void TextField::setTextFormat(const TextFormat& f) {
  // Fields not set in f keep their present value. defaultFormat_ stays as it was, so the next
  // setText() drops this format again.
  ResolvedTextFormat next = f.over(format_);
  if (next == format_) return;
  format_ = next;
  layoutChanged();
}

void TextField::setTextColor(std::uint32_t rgb) {
  // Set before the early return, so later texts get the colour even when the present one already
  // has it.
  defaultFormat_.color = rgb & 0xFFFFFF;
  if (format_.color == (rgb & 0xFFFFFF)) return;
  format_.color = rgb & 0xFFFFFF;
  contentChanged();
}

void TextField::setWidth(double w) {
  if (std::isnan(w) || w < 0) return;
  // boxWidth_ is unscaled: a width of 300 at scaleX 2 stores 150. A zero scale cannot be divided
  // by, so w is then stored as given.
  double v = scaleX() != 0 ? w / scaleX() : w;
  if (v == boxWidth_) return;
  boxWidth_ = v;
  layoutChanged();
}

void TextField::setHeight(double h) {
  if (std::isnan(h) || h < 0) return;
  double v = scaleY() != 0 ? h / scaleY() : h;
  if (v == boxHeight_) return;
  boxHeight_ = v;
  // Height is no input to measuring, so the metrics and layoutVersion_ stay valid.
  contentChanged();
}

void TextField::setAutoSize(TextFieldAutoSize a) {
  if (a == autoSize_) return;
  autoSize_ = a;
  layoutChanged();
}

void TextField::setWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  layoutChanged();
}

void TextField::setDisplayAsPassword(bool v) {
  if (v == password_) return;
  password_ = v;
  layoutChanged();
}

void TextField::setBorder(bool v) {
  if (v == border_) return;
  border_ = v;
  contentChanged();
}
void TextField::setBorderColor(std::uint32_t c) {
  if (c == borderColor_) return;
  borderColor_ = c & 0xFFFFFF;
  contentChanged();
}
void TextField::setBackground(bool v) {
  if (v == background_) return;
  background_ = v;
  contentChanged();
}
void TextField::setBackgroundColor(std::uint32_t c) {
  if (c == backgroundColor_) return;
  backgroundColor_ = c & 0xFFFFFF;
  contentChanged();
}

std::string TextField::displayText() const {
  if (!password_) return text_;
  // One star per code point, not per byte, keeps caret indexes valid for the masked text.
  return std::string(static_cast<std::size_t>(length()), '*');
}

bool TextField::allows(char32_t cp) const {
  if (!restrict_) return true;
  std::u32string r = utf8Decode(*restrict_);
  if (r.empty()) return false;
  // Read left to right: '^' switches between allowing and excluding; a later rule wins.
  // When the first rule excludes, everything not excluded is allowed.
  bool allowing = true;
  // With "^ab" the result starts true, the loop's '^' turns allowing off, and a or b then sets it
  // false. With "A-Z^M", M is first allowed by the range, then excluded.
  bool result = r[0] == U'^';
  for (std::size_t i = 0; i < r.size(); ++i) {
    char32_t c = r[i];
    if (c == U'^') {
      allowing = !allowing;
      continue;
    }
    // An escaped character stands for itself; a lone backslash at the end does too.
    if (c == U'\\' && i + 1 < r.size()) c = r[++i];
    char32_t lo = c, hi = c;
    // A range needs a character after the dash, so the dash in "A-" is a plain character.
    if (i + 2 < r.size() && r[i + 1] == U'-') {
      hi = r[i + 2];
      if (hi == U'\\' && i + 3 < r.size()) {
        hi = r[i + 3];
        ++i;
      }
      i += 2;
    }
    if (cp >= lo && cp <= hi) result = allowing;
  }
  return result;
}

void TextField::setSelection(int begin, int end) {
  const int n = length();
  // The order is kept: begin may lie after end, and the selection getters sort the two.
  anchor_ = std::clamp(begin, 0, n);
  caret_ = std::clamp(end, 0, n);
  contentChanged();
}

int TextField::indexAtX(double x) const {
  // Measured prefix by prefix with the current measurer, so the caret lands where the renderer
  // draws the text; input fields are short, so this costs little.
  const std::u32string shown = utf8Decode(displayText());
  auto m = TextMeasurer::current();
  double left = GUTTER;
  if (format_.align != TextAlign::Left && !wordWrap_) {
    const double inner = boxWidth_ - 2 * GUTTER, w = m->measure(displayText(), format_, 0).width;
    left += format_.align == TextAlign::Center ? (inner - w) / 2 : format_.align == TextAlign::Right ? inner - w : 0;
  }
  double prev = 0;
  for (std::size_t i = 1; i <= shown.size(); ++i) {
    const double w = m->measure(utf8Encode(shown.substr(0, i)), format_, 0).width;
    // The boundary is the middle of each character. With left 2 and characters 6 wide, x = 4 is
    // below 5 and gives 0, while x = 6 is below 11 and gives 1.
    if (x < left + (prev + w) / 2) return static_cast<int>(i - 1);
    prev = w;
  }
  return static_cast<int>(shown.size());
}

void TextField::setCaretShown(bool v) {
  if (v == caretShown_) return;
  caretShown_ = v;
  contentChanged();
}

bool TextField::eraseSelection(std::u32string& cur) {
  const auto b = static_cast<std::size_t>(std::min(selectionBeginIndex(), static_cast<int>(cur.size())));
  const auto e = static_cast<std::size_t>(std::min(selectionEndIndex(), static_cast<int>(cur.size())));
  // Collapses the selection even when it is empty, so callers can insert at caret_ either way.
  caret_ = anchor_ = static_cast<int>(b);
  if (b == e) return false;
  cur.erase(b, e - b);
  return true;
}

void TextField::userInput(const std::string& typed) {
  std::u32string cur = utf8Decode(text_);
  std::u32string add;
  for (char32_t cp : utf8Decode(typed)) {
    if ((cp == U'\n' || cp == U'\r') && !multiline_) continue;
    if (cp < 0x20 && cp != U'\n') continue;
    if (!allows(cp)) continue;
    add.push_back(cp == U'\r' ? U'\n' : cp);
  }
  if (add.empty()) return;
  const bool replaced = eraseSelection(cur);
  // Room is counted after the selection is gone: with a limit of 5 and two of four characters
  // selected, three fit. Input that is too long is cut, not refused.
  if (maxChars_ > 0) {
    std::size_t room = cur.size() >= static_cast<std::size_t>(maxChars_) ? 0 : static_cast<std::size_t>(maxChars_) - cur.size();
    if (add.size() > room) add.resize(room);
  }
  if (add.empty() && !replaced) return;
  std::size_t at = std::min(static_cast<std::size_t>(caret_), cur.size());
  cur.insert(at, add);
  text_ = utf8Encode(cur);
  caret_ = anchor_ = static_cast<int>(at + add.size());
  layoutChanged();
  // Sent last, so listeners see the new text, caret and box.
  Event change(Event::CHANGE, true);
  dispatchEvent(change);
}

void TextField::userKey(std::uint32_t keyCode) {
  std::u32string cur = utf8Decode(text_);
  std::size_t at = std::min(static_cast<std::size_t>(caret_), cur.size());
  const bool selected = selectionBeginIndex() != selectionEndIndex();
  bool edited = false;
  switch (keyCode) {
    case Keyboard::BACKSPACE:
    case Keyboard::DELETE:
      if (selected) {
        edited = eraseSelection(cur);
      } else if (keyCode == Keyboard::DELETE) {
        edited = at < cur.size();
        if (edited) cur.erase(at, 1);
      } else if (at > 0) {
        cur.erase(at - 1, 1);
        caret_ = static_cast<int>(at - 1);
        edited = true;
      }
      break;
    // A selection collapses to the side the arrow points to, as in a desktop field.
    case Keyboard::LEFT:
      caret_ = selected ? selectionBeginIndex() : static_cast<int>(at > 0 ? at - 1 : 0);
      break;
    case Keyboard::RIGHT:
      caret_ = selected ? selectionEndIndex() : static_cast<int>(std::min(at + 1, cur.size()));
      break;
    case Keyboard::HOME:
      caret_ = 0;
      break;
    case Keyboard::END:
      caret_ = static_cast<int>(cur.size());
      break;
    case Keyboard::ENTER:
      if (multiline_) userInput("\n");
      // userInput() has done the whole edit. Going on would clamp the caret to the old cur, one
      // short after a newline typed at the end.
      return;
    default:
      return;
  }
  anchor_ = caret_ = std::min(caret_, static_cast<int>(cur.size()));
  contentChanged();
  // Caret moves, and Delete at the end of the text, send no "change".
  if (!edited) return;
  text_ = utf8Encode(cur);
  layoutChanged();
  Event change(Event::CHANGE, true);
  dispatchEvent(change);
}

}  // namespace platform::display
