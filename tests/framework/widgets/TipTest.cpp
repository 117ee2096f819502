// Tooltips: the 500 ms delay and the 10000 ms limit on the manual clock, the fades, the edges of
// the stage, the wrap width, entries keyed by name, and managers, containers and objects that go
// away while the others still run.
#include "framework/utils/Tip.h"

#include <gtest/gtest.h>

#include "tests/framework/widgets/Widgets.h"

using framework::Tip;
using testsupport::pointerDown;
using testsupport::pointerMove;
using namespace widgets;

namespace {

// One pixel per character and ten per line, so that sizes are plain numbers: a box is its text
// length plus the gutters wide.
class CountingMeasurer : public TextMeasurer {
 public:
  TextMetrics measure(const std::string& text, const ResolvedTextFormat&, double wrapWidth) override {
    const double n = static_cast<double>(utf8Decode(text).size());
    TextMetrics m;
    if (wrapWidth > 0 && n > wrapWidth) {
      m.numLines = static_cast<int>((n + wrapWidth - 1) / wrapWidth);
      m.width = wrapWidth;
    } else {
      m.width = n;
    }
    m.height = 10.0 * m.numLines;
    return m;
  }
};

class TipTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    TextMeasurer::setCurrent(std::make_shared<CountingMeasurer>());
    stage->addChild(panel);
    tip = std::make_unique<Tip>(panel);
  }
  void TearDown() override {
    tip.reset();
    WidgetTest::TearDown();
  }

  std::shared_ptr<Sprite> object(const std::string& name, double x, double y, double w = 100, double h = 40) {
    auto s = Sprite::create(name);
    s->graphics().beginFill(0x404040);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setPosition(x, y);
    panel->addChild(s);
    return s;
  }
  // Frames until `ms` after `from`.
  void until(std::int64_t from, std::int64_t ms) { loop.advance(from + ms - loop.now()); }
  bool shown() const { return tip->textBox()->visible() && tip->textBox()->alpha() > 0; }

  std::shared_ptr<Sprite> panel = Sprite::create("panel");
  std::unique_ptr<Tip> tip;
};

constexpr double AWAY = 900;  // a stage point over nothing registered: (900, 600)

TEST_F(TipTest, InAndOutWithinTheDelayShowsNothing) {
  auto a = object("a", 300, 300);
  tip->addTip(a, "Exit");
  loop.advance(34);
  pointerMove(*stage, 350, 320);
  loop.advance(400);
  pointerMove(*stage, AWAY, 600);
  for (int i = 0; i < 60; ++i) {
    loop.advance(33);
    ASSERT_FALSE(shown()) << "frame " << i;
  }
}

TEST_F(TipTest, ATipShowsAfterTheDelayAndFadesTenSecondsAfterTheEntry) {
  auto a = object("a", 300, 300);
  tip->addTip(a, "Exit", 0x112233, 0xFFFFCC, 0x666666);
  loop.advance(34);
  pointerMove(*stage, 350, 320);
  const std::int64_t entered = loop.now();
  EXPECT_TRUE(tip->wanted());
  until(entered, 466);
  EXPECT_FALSE(shown());
  until(entered, 600);
  EXPECT_TRUE(shown());
  EXPECT_LT(tip->textBox()->alpha(), 1);  // fading in over 0.5 s
  until(entered, 1100);
  EXPECT_EQ(tip->textBox()->alpha(), 1);
  EXPECT_EQ(tip->holder()->alpha(), 0.8);
  EXPECT_EQ(tip->textBox()->text(), "Exit");
  EXPECT_EQ(tip->textBox()->textColor(), 0x112233u);
  EXPECT_FALSE(tip->textBox()->filters().at(0).knockout);

  // The pointer rests and moves over the same object: after 10000 ms the tip goes anyway.
  pointerMove(*stage, 360, 325);
  until(entered, 9966);
  EXPECT_EQ(tip->textBox()->alpha(), 1);
  until(entered, 10066);
  EXPECT_FALSE(tip->wanted());
  EXPECT_TRUE(tip->textBox()->filters().at(0).knockout);  // only the shadow fades
  until(entered, 11200);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(tip->textBox()->visible());
  pointerMove(*stage, 370, 330);
  until(entered, 12000);
  EXPECT_FALSE(shown());

  // Only a new entry brings it back, after the delay again.
  pointerMove(*stage, AWAY, 600);
  pointerMove(*stage, 350, 320);
  const std::int64_t again = loop.now();
  until(again, 466);
  EXPECT_FALSE(shown());
  until(again, 1100);
  EXPECT_TRUE(shown());
}

TEST_F(TipTest, MovingStraightToAnotherObjectChangesTheTipAtOnce) {
  auto a = object("a", 300, 300);
  auto b = object("b", 400, 300);
  tip->addTip(a, "Exit");
  tip->addTip(b, "Help", 0xFFFFFF, 0x000080, 0xFF0000);
  loop.advance(34);
  pointerMove(*stage, 350, 320);
  loop.advance(1200);
  ASSERT_EQ(tip->textBox()->alpha(), 1);
  pointerMove(*stage, 450, 320);
  EXPECT_EQ(tip->textBox()->text(), "Help");
  EXPECT_EQ(tip->textBox()->textColor(), 0xFFFFFFu);
  EXPECT_EQ(tip->textBox()->backgroundColor(), 0x000080u);
  EXPECT_EQ(tip->textBox()->borderColor(), 0xFF0000u);
  loop.advance(100);
  EXPECT_EQ(tip->textBox()->alpha(), 1);
}

TEST_F(TipTest, TextsWiderThanTheLimitWrap) {
  auto a = object("a", 300, 300);
  loop.advance(34);
  for (const auto& [length, wraps] : std::vector<std::pair<int, bool>>{{151, true}, {150, false}, {20, false}}) {
    tip->addTip(a, std::string(static_cast<std::size_t>(length), 'x'));
    loop.advance(34);
    pointerMove(*stage, 350, 320);
    EXPECT_EQ(tip->textBox()->wordWrap(), wraps) << length;
    EXPECT_EQ(tip->textBox()->width(), wraps ? 150 : length + 4) << length;
    pointerMove(*stage, AWAY, 600);
  }
}

TEST_F(TipTest, TheBoxStaysInsideTheLeftRightAndTopEdges) {
  // A text of 60 characters: the box is 64 x 14; the stage is 1136 wide.
  struct Case {
    const char* what;
    double objX, objY;  // a 40 x 40 object
    double px, py;      // where the pointer enters
    double x, y;        // where the box comes to rest
  };
  const std::vector<Case> cases = {
      {"middle", 300, 300, 320, 320, 288, 296},      {"left edge", 0, 300, 10, 320, 0, 296},
      {"right edge", 1096, 300, 1126, 320, 1072, 296}, {"top edge", 500, 0, 520, 20, 530, 0},
      {"top left", 0, 0, 10, 20, 20, 0},             {"top right", 1096, 0, 1126, 20, 1052, 0},
  };
  for (const Case& c : cases) {
    auto o = object(c.what, c.objX, c.objY, 40, 40);
    tip->addTip(o, std::string(60, 'x'));
    loop.advance(34);
    pointerMove(*stage, c.px, c.py);
    loop.advance(300);
    EXPECT_EQ(tip->textBox()->x(), c.x) << c.what;
    EXPECT_EQ(tip->textBox()->y(), c.y) << c.what;
    pointerMove(*stage, AWAY, 600);
    panel->removeChild(o);
  }
  // The tip itself never takes the pointer.
  auto under = object("under", 300, 280, 100, 60);
  tip->addTip(under, std::string(60, 'x'));
  loop.advance(34);
  pointerMove(*stage, 350, 320);
  loop.advance(1200);
  ASSERT_TRUE(shown());
  const auto target = stage->hitTarget(320, 300);  // on the box
  EXPECT_NE(target, tip->holder());
  EXPECT_NE(target, tip->textBox());
}

TEST_F(TipTest, AnEmptyOrRemovedEntryHidesATipThatIsShowing) {
  auto a = object("a", 300, 300);
  auto blank = object("blank", 400, 300);
  tip->addTip(a, "Exit");
  tip->addTip(blank, "");
  loop.advance(34);
  for (int round = 0; round < 2; ++round) {
    pointerMove(*stage, 350, 320);
    loop.advance(1200);
    ASSERT_TRUE(shown()) << round;
    if (round == 0) {
      pointerMove(*stage, 450, 320);  // straight onto the blank entry
    } else {
      tip->removeTip(*a);
      pointerMove(*stage, AWAY, 600);
      pointerMove(*stage, 350, 320);  // back onto the removed one
    }
    EXPECT_FALSE(tip->wanted()) << round;
    loop.advance(1200);
    EXPECT_FALSE(shown()) << round;
    pointerMove(*stage, AWAY, 600);
  }
  EXPECT_FALSE(tip->tipObj().at("a").visible);
}

TEST_F(TipTest, EntriesAreKeyedByNameAndListenersNeverDouble) {
  auto first = object("dup", 300, 300);
  auto second = object("dup", 500, 300);
  tip->addTip(first, "first");
  EXPECT_EQ(first->listenerCount(MouseEvent::MOUSE_OVER), 0u);  // attached on the next frame
  loop.advance(34);
  tip->addTip(second, "second");
  tip->addTip(first, "first again");
  loop.advance(34);
  tip->addTip(second, "second");
  loop.advance(34);
  EXPECT_EQ(tip->tipObj().size(), 1u);
  EXPECT_EQ(first->listenerCount(MouseEvent::MOUSE_OVER), 1u);
  EXPECT_EQ(second->listenerCount(MouseEvent::MOUSE_OVER), 1u);
  for (double x : {350.0, 550.0}) {
    pointerMove(*stage, x, 320);
    loop.advance(1200);
    EXPECT_EQ(tip->textBox()->text(), "second") << x;
    pointerMove(*stage, AWAY, 600);
  }
}

TEST_F(TipTest, TheTipComesBackOnTopOfItsContainer) {
  auto a = object("a", 300, 300);
  tip->addTip(a, "Exit");
  loop.advance(34);
  object("later", 0, 0, 10, 10);
  ASSERT_NE(panel->getChildIndex(tip->holder()), panel->numChildren() - 1);
  pointerMove(*stage, 350, 320);
  EXPECT_EQ(panel->getChildIndex(tip->holder()), panel->numChildren() - 1);
  EXPECT_FALSE(tip->holder()->mouseEnabled());
  EXPECT_FALSE(tip->holder()->mouseChildren());
}

TEST_F(TipTest, NothingCallsIntoAManagerOrContainerThatIsGone) {
  // The manager goes while its tip shows: its layer leaves the panel, its listeners the objects.
  auto a = object("a", 300, 300);
  tip->addTip(a, "Exit");
  loop.advance(34);
  pointerMove(*stage, 350, 320);
  loop.advance(700);
  tip.reset();
  EXPECT_EQ(a->listenerCount(MouseEvent::MOUSE_OVER), 0u);
  EXPECT_EQ(panel->numChildren(), 1);
  pointerMove(*stage, 360, 322);
  pointerDown(*stage, 360, 322);
  pointerMove(*stage, AWAY, 600);
  loop.advance(1200);

  // The container goes while a tip fades in, and an object goes before it is listened to.
  tip = std::make_unique<Tip>(panel);
  tip->addTip(a, "Exit");
  auto gone = object("gone", 500, 300);
  tip->addTip(gone, "Gone");
  panel->removeChild(gone);
  gone.reset();
  loop.advance(34);
  pointerMove(*stage, 350, 320);
  loop.advance(600);
  stage->removeChild(panel);
  panel.reset();
  a.reset();
  loop.advance(2000);
  EXPECT_FALSE(tip->wanted() && tip->textBox()->stage());
}

}  // namespace
