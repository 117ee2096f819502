// Text fields measured with the fixed-advance measurer: sizes, auto size, wrapping, formats,
// password display and the restrict rules of user input.
#include <gtest/gtest.h>

#include "platform/display/Display.h"

using namespace platform::display;

namespace {
struct SimpleMeasurerScope {
  SimpleMeasurerScope() { TextMeasurer::setCurrent(nullptr); }
};
std::shared_ptr<TextField> field(const std::string& text, double size = 10) {
  auto t = TextField::create();
  TextFormat f;
  f.size = size;
  t->setDefaultTextFormat(f);
  t->setText(text);
  return t;
}
}  // namespace

TEST(TextField, MeasuresLinesAndAutoSizes) {
  SimpleMeasurerScope scope;
  auto t = field("abcd");
  EXPECT_EQ(t->textWidth(), 20);  // four Latin letters at half the size
  EXPECT_EQ(t->textHeight(), 10);
  EXPECT_EQ(t->numLines(), 1);
  EXPECT_EQ(field("中文")->textWidth(), 20);
  auto two = field("ab\ncd");
  EXPECT_EQ(two->numLines(), 2);

  struct Case {
    TextFieldAutoSize mode;
    double x;
  };
  for (const Case& c : {Case{TextFieldAutoSize::Left, 100}, Case{TextFieldAutoSize::Center, 140}, Case{TextFieldAutoSize::Right, 180}}) {
    auto a = field("abcd");
    a->setPosition(100, 0);
    a->setAutoSize(c.mode);  // 100 wide box shrinks to 20 + 4
    EXPECT_EQ(a->width(), 24);
    EXPECT_EQ(a->height(), 14);
    EXPECT_DOUBLE_EQ(a->x(), 100 + (c.x - 100) * 0.95);
  }
}

TEST(TextField, WordWrapAtTheBoxWidth) {
  SimpleMeasurerScope scope;
  auto t = field("aaaa bbbb cccc");
  t->setWidth(54);  // 50 for text: "aaaa bbbb" is 45, the third word goes down
  t->setWordWrap(true);
  EXPECT_EQ(t->numLines(), 2);
  t->setAutoSize(TextFieldAutoSize::Left);
  EXPECT_EQ(t->width(), 54);  // wrapping keeps the width and grows the height
  EXPECT_EQ(t->height(), 24);
  t->setWordWrap(false);
  EXPECT_EQ(t->numLines(), 1);
}

TEST(TextField, TextTakesTheDefaultFormat) {
  SimpleMeasurerScope scope;
  auto t = field("abc");
  TextFormat red;
  red.color = 0xFF0000;
  t->setTextFormat(red);
  EXPECT_EQ(t->format().color, 0xFF0000u);
  t->setText("new");
  EXPECT_EQ(t->format().color, 0x000000u);
  EXPECT_EQ(t->format().size, 10);
  t->setTextColor(0x00FF00);
  t->setText("again");
  EXPECT_EQ(t->textColor(), 0x00FF00u);
  t->setDisplayAsPassword(true);
  EXPECT_EQ(t->displayText(), "*****");
}

TEST(TextField, RestrictRules) {
  struct Case {
    std::optional<std::string> restrict;
    std::string allowed, refused;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "aZ9-中", ""},
      {"", "", "a9"},
      {"0-9", "059", "a-"},
      {"A-Za-z", "aZ", "9_"},
      {"^0-9", "a-中", "5"},
      {"a-z^q", "ap", "qA"},
      {"\\-\\^", "-^", "a"},
      {"0-9.", ".7", ","},
  };
  for (const auto& c : cases) {
    TextField t;
    t.setRestrict(c.restrict);
    for (char32_t cp : utf8Decode(c.allowed)) EXPECT_TRUE(t.allows(cp)) << c.restrict.value_or("(none)") << " " << static_cast<int>(cp);
    for (char32_t cp : utf8Decode(c.refused)) EXPECT_FALSE(t.allows(cp)) << c.restrict.value_or("(none)") << " " << static_cast<int>(cp);
  }
}

TEST(TextField, UserEditingHonoursLimitsButTheCodeDoesNot) {
  TextField t;
  t.setType(TextFieldType::Input);
  t.setMaxChars(3);
  t.setText("abcdef");  // the code may set any text
  EXPECT_EQ(t.text(), "abcdef");
  t.setText("");
  t.userInput("中文字符");
  EXPECT_EQ(t.text(), "中文字");
  t.userKey(Keyboard::LEFT);
  t.userKey(Keyboard::BACKSPACE);
  EXPECT_EQ(t.text(), "中字");
  t.userInput("a\nb");  // single line: the line break is dropped
  EXPECT_EQ(t.text(), "中a字");
  EXPECT_EQ(utf8Encode(utf8Decode("x\xFFy")), "x\xEF\xBF\xBDy");
}
