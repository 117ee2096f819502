#pragma once
// A box of plain text (never markup: texts from servers reach the screen as they are), dynamic
// or input. Setting `text` gives the new text the default format; setTextFormat changes the
// format of the present text. Sizes come from the current TextMeasurer, so they are the same in
// the program and in tests that install the same measurer.
// Ownership: as any display object. Loop thread only.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextMeasurer.h"

namespace platform::display {

enum class TextFieldAutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

class TextField : public DisplayObject {
 public:
  // The gap between the box and its text on every side.
  static constexpr double GUTTER = 2;

  TextField();
  static std::shared_ptr<TextField> create(std::string name = {}) {
    auto t = std::make_shared<TextField>();
    t->setName(std::move(name));
    return t;
  }

  DisplayKind kind() const override { return DisplayKind::Text; }
  bool isInteractive() const override { return true; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  void appendText(const std::string& more);
  int length() const;  // in code points

  TextFormat defaultTextFormat() const { return TextFormat::from(defaultFormat_); }
  void setDefaultTextFormat(const TextFormat& f);
  TextFormat getTextFormat() const { return TextFormat::from(format_); }
  void setTextFormat(const TextFormat& f);
  const ResolvedTextFormat& format() const { return format_; }
  // The colour of the whole text (and of text set later).
  std::uint32_t textColor() const { return format_.color; }
  void setTextColor(std::uint32_t rgb);

  // The box: its width and height, not a scale.
  double width() const override { return boxWidth_ * scaleX(); }
  double height() const override { return boxHeight_ * scaleY(); }
  void setWidth(double w) override;
  void setHeight(double h) override;

  // The laid-out text's size, without the gutter.
  double textWidth() const;
  double textHeight() const;
  int numLines() const;

  TextFieldAutoSize autoSize() const { return autoSize_; }
  void setAutoSize(TextFieldAutoSize a);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool v);
  bool multiline() const { return multiline_; }
  void setMultiline(bool v) { multiline_ = v; }
  TextFieldType type() const { return type_; }
  void setType(TextFieldType t) { type_ = t; }
  // The characters a user may type ("A-Z0-9", "^ab" for all but a and b, "\\-" for a dash);
  // nullopt allows all and "" none. The code's own setText is never restricted.
  const std::optional<std::string>& restrict() const { return restrict_; }
  void setRestrict(std::optional<std::string> r) { restrict_ = std::move(r); }
  // The most characters a user may type (0: no limit).
  int maxChars() const { return maxChars_; }
  void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
  bool displayAsPassword() const { return password_; }
  void setDisplayAsPassword(bool v);
  bool selectable() const { return selectable_; }
  void setSelectable(bool v) { selectable_ = v; }

  bool border() const { return border_; }
  void setBorder(bool v);
  std::uint32_t borderColor() const { return borderColor_; }
  void setBorderColor(std::uint32_t c);
  bool background() const { return background_; }
  void setBackground(bool v);
  std::uint32_t backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::uint32_t c);

  // What is drawn: the text, or one '*' per character in password mode.
  std::string displayText() const;

  // Editing by the user (the stage sends keys here while the field has the focus). Both apply
  // restrict and maxChars and send "change" when the text changed; typing replaces the
  // selection, and Backspace or Delete remove it.
  void userInput(const std::string& typed);
  void userKey(std::uint32_t keyCode);
  // The caret is where typing goes; the selection runs between its two ends (code points),
  // empty when they meet.
  int caretIndex() const { return caret_; }
  int selectionBeginIndex() const { return std::min(anchor_, caret_); }
  int selectionEndIndex() const { return std::max(anchor_, caret_); }
  void setSelection(int begin, int end);
  void selectAll() { setSelection(0, length()); }
  // The place between characters nearest to x in the field's own coordinates (single line).
  int indexAtX(double x) const;
  // Whether the caret is drawn now: the stage shows it, blinking, while the field has the focus.
  bool caretShown() const { return caretShown_; }
  void setCaretShown(bool v);
  // Whether a character passes `restrict`.
  bool allows(char32_t cp) const;

  Rectangle contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
  bool contentContains(Point p) const override { return contentBounds().contains(p.x, p.y); }

  // Changes when the text, the format, the wrap or the box width change (layout caches).
  std::uint64_t layoutVersion() const { return layoutVersion_; }

 private:
  const TextMetrics& metrics() const;
  void layoutChanged();
  void applyAutoSize();
  // Removes the selected characters from `cur`; whether there were any.
  bool eraseSelection(std::u32string& cur);

  std::string text_;
  ResolvedTextFormat defaultFormat_;
  ResolvedTextFormat format_;
  double boxWidth_ = 100, boxHeight_ = 100;
  TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
  TextFieldType type_ = TextFieldType::Dynamic;
  bool wordWrap_ = false, multiline_ = false, password_ = false, selectable_ = true;
  bool border_ = false, background_ = false;
  std::uint32_t borderColor_ = 0x000000, backgroundColor_ = 0xFFFFFF;
  std::optional<std::string> restrict_;
  int maxChars_ = 0;
  int caret_ = 0;
  int anchor_ = 0;  // the other end of the selection
  bool caretShown_ = false;
  mutable std::optional<TextMetrics> metrics_;
  mutable TextMeasurer* measuredWith_ = nullptr;
  std::uint64_t layoutVersion_ = 1;
};

}  // namespace platform::display
