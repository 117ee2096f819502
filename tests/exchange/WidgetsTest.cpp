/*
 * Drives the slider, the ratio picker and the help icon of the credit view with simulated pointer
 * events, then reads back amounts, positions and announced ratios. The widgets belong to the
 * panel, so every test calls openCredit() before it touches them. Tweens and timers run on the
 * fixture's loop, which a test has to step with frame(), settle() or loop.advance() before it
 * checks a delayed effect.
 */
#include <gtest/gtest.h>

#include "framework/kel/Kel.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/EventRecorder.h"

namespace {

using exchange::BaseBtn;
using exchange::InnerEvent;
using framework::Kel;

class WidgetsTest : public exchangetest::ExchangeFixture {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    // Listens before any view is opened, so the ratio announced by the opening itself is recorded
    // too.
    baseSub = panel->subscribe(InnerEvent::BaseChange, [this](platform::core::Event& e) {
      changes.push_back(e.as<InnerEvent>()->nowBase);
    });
  }
  exchange::Slider& slider() { return *panel->creditView()->slider(); }
  BaseBtn& picker() { return *panel->creditView()->picker(); }
  // The picker's item of a ratio.
  exchange::BaseBtnItem& item(const std::string& ratio) {
    // Items are found by their raw ratio, not by the text they show: "100000:1" is found although
    // it reads "100K:1".
    for (const auto& i : picker().items())
      if (i->label() == ratio) return *i;
    // Throwing makes a mistyped ratio fail the test at once, as there is no item a reference could
    // be bound to.
    throw std::runtime_error("no item " + ratio);
  }
  std::vector<std::string> changes;
  platform::core::Subscription baseSub;
};

TEST_F(WidgetsTest, TheSliderStepsByAHundredAndReachesItsMaximum) {
  openCredit(745, 0, "1:1");
  struct Case {
    int set;
    int arrow;  // 0 none, -1 left, +1 right
    // Amounts below the maximum are cut to whole hundreds, while the maximum itself may be uneven.
    // So 150 becomes 100, a step right from 700 stops at 745, and a step left from 745 lands on
    // 600, not 645.
    int amount;
  } cases[] = {{745, 0, 745}, {700, +1, 745}, {745, -1, 600}, {150, 0, 100}, {-50, 0, 0}, {9999, 0, 745}, {0, -1, 0}};
  auto& s = slider();
  panel->creditView()->showSlider();
  settle();
  for (const auto& c : cases) {
    s.setExchangeValue(c.set);
    if (c.arrow) {
      downOn(c.arrow < 0 ? *s.leftButton() : *s.rightButton(), 10, 10);
      // Lets go of the arrow at once, so that it is not still held when the next row is set.
      testsupport::pointerUp(*stage, 0, 0);
    }
    EXPECT_EQ(s.exchangeValue(), c.amount) << c.set << " " << c.arrow;
    // The knob starts at x 34 and has 156 to travel: an amount of 100 out of 745 puts it at about
    // 34 + 20.94 = 54.94.
    EXPECT_DOUBLE_EQ(s.knob()->x(), 34 + c.amount / 745.0 * 156);
  }
  // Maximum 0: every amount is 0, the knob at the start of the track.
  openCredit(0, 0, "1:1");
  s.setExchangeValue(500);
  EXPECT_EQ(s.exchangeValue(), 0);
  EXPECT_EQ(s.knob()->x(), 34);
  s.setMaximum(-10);
  EXPECT_EQ(s.maximum(), 0);
}

TEST_F(WidgetsTest, TheKnobDragsByPointerAndTouchAndAHeldArrowStopsOnAReleaseAnywhere) {
  openCredit(1000, 0, "1:1");
  panel->creditView()->showSlider();
  settle();
  auto& s = slider();
  for (int touch : {0, 1}) {
    SCOPED_TRACE(touch);
    s.setExchangeValue(0);
    downOn(*s.knob(), 10, 10, touch);
    // The knob was gripped 10 in from its left edge, so the pointer stands at 34 + 10 = 44 for
    // amount 0. Half of the 156 track is 78, which puts the knob at 34 + 78 = 112 and the amount
    // at 500.
    moveOn(s, 44 + 78, 12, touch);  // half-way along the track
    EXPECT_EQ(s.knob()->x(), 112);
    EXPECT_EQ(s.exchangeValue(), 500);
    // Far past the end of the track: the amount stops at the maximum.
    moveOn(s, 400, 12, touch);
    EXPECT_EQ(s.exchangeValue(), 1000);
    testsupport::pointerUp(*stage, 2, 2, touch);  // released far away: the drag is over
    EXPECT_FALSE(s.dragging());
    moveOn(s, 44, 12, touch);
    EXPECT_EQ(s.exchangeValue(), 1000);
  }
  // An arrow steps at the press, then from half a second on at every frame.
  s.setExchangeValue(500);
  downOn(*s.leftButton(), 10, 10);
  EXPECT_EQ(s.exchangeValue(), 400);
  // 400 ms is still short of the half second, so the press has counted once; the next 200 ms cross
  // it and the repeats begin.
  loop.advance(400);
  EXPECT_EQ(s.exchangeValue(), 400);
  loop.advance(200);
  EXPECT_LT(s.exchangeValue(), 400);
  moveOn(s, 500, 500);
  testsupport::pointerUp(*stage, 900, 600);
  EXPECT_EQ(s.heldArrow(), 0);
  const int after = s.exchangeValue();
  loop.advance(1000);
  EXPECT_EQ(s.exchangeValue(), after);
}

TEST_F(WidgetsTest, ThePickerFansOutAndAnnouncesANewRatioOnce) {
  openCredit(100, 0, "1:1,1:2,1:5", "1:2");
  // Opening the view announces the starting ratio, so the list holds one entry before any click.
  EXPECT_EQ(changes, (std::vector<std::string>{"1:2"}));
  EXPECT_EQ(picker().status(), BaseBtn::CLOSED);
  for (const char* r : {"1:1", "1:5"}) EXPECT_FALSE(item(r).visible()) << r;
  EXPECT_TRUE(item("1:2").visible());

  clickOn(item("1:2"));  // closed: a click opens it
  frame();
  settle();
  EXPECT_EQ(picker().status(), BaseBtn::OPENED);
  // Open items stand 35 apart around the current ratio, which stays at 0: the one listed before it
  // goes above, the one after it below.
  EXPECT_EQ(item("1:1").y(), -35);
  EXPECT_EQ(item("1:2").y(), 0);
  EXPECT_EQ(item("1:5").y(), 35);
  for (const char* r : {"1:1", "1:2", "1:5"}) EXPECT_EQ(item(r).alpha(), 1) << r;

  panel->creditView()->slider()->setExchangeValue(50);
  clickOn(item("1:5"));  // open: choosing closes it on that ratio
  frame();
  settle();
  EXPECT_EQ(picker().status(), BaseBtn::CLOSED);
  EXPECT_EQ(changes.back(), "1:5");
  EXPECT_EQ(picker().nowBase(), "1:5");
  EXPECT_FALSE(item("1:2").visible());
  EXPECT_EQ(item("1:5").y(), 0);
  // The balance of 100 at 1:5 buys 100 x 5 = 500; at 1:2 it was 200.
  EXPECT_EQ(panel->creditView()->slider()->maximum(), 500);  // the maximum follows the ratio
  EXPECT_EQ(panel->creditView()->credit(), 0);

  clickOn(item("1:5"));
  frame();
  clickOn(item("1:5"));  // the same ratio again: nothing announced
  frame();
  settle();
  EXPECT_EQ(changes.size(), 2u);

  // A click anywhere else closes an open picker; so does the pointer staying away.
  clickOn(item("1:5"));
  frame();
  testsupport::click(*stage, 5, 5);
  frame();
  EXPECT_EQ(picker().status(), BaseBtn::CLOSED);
  clickOn(item("1:5"));
  frame();
  moveOn(item("1:5"), 10, 10);
  testsupport::pointerMove(*stage, 5, 5);
  // Brackets the delay after the pointer has left: still open at 1400 ms, closed by 1600 ms.
  loop.advance(1400);
  EXPECT_EQ(picker().status(), BaseBtn::OPENED);
  loop.advance(200);
  EXPECT_EQ(picker().status(), BaseBtn::CLOSED);
}

TEST_F(WidgetsTest, ASingleRatioLeavesThePickerInert) {
  openCredit(100, 0, "100000:1");
  EXPECT_FALSE(item("100000:1").mouseEnabled());
  EXPECT_EQ(item("100000:1").colorTransform().redMultiplier, 0.5);
  EXPECT_EQ(item("100000:1").text()->text(), "100K:1");
  // The click is sent all the same, to show that a lone item does not open the picker.
  clickOn(item("100000:1"));
  frame();
  EXPECT_EQ(picker().status(), BaseBtn::CLOSED);
}

TEST_F(WidgetsTest, TheHelpIconShowsItsHintAndStartsTheManual) {
  openCredit(100, 0, "1:1");
  auto& help = *panel->creditView()->help();
  EXPECT_FALSE(help.hint()->visible());
  // The hidden hint waits 5 below its resting place and moves up to it as it appears.
  EXPECT_EQ(help.hint()->y(), help.hintPlaceY() + 5);
  moveOn(help, 16, 16);
  frame();
  settle();
  EXPECT_TRUE(help.hint()->visible());
  EXPECT_EQ(help.hint()->alpha(), 1);
  EXPECT_EQ(help.hint()->y(), help.hintPlaceY());
  EXPECT_EQ(help.hintText()->text(), "CREDIT_EXCHANGE_MANUAL");  // no dictionary in this fixture
  testsupport::pointerMove(*stage, 5, 5);
  // 900 ms away is too short to hide the hint. Coming back must also cancel the pending hide, or
  // the next 1500 ms would take the hint away under the pointer.
  loop.advance(900);
  moveOn(help, 16, 16);  // back before the hint went: it stays
  loop.advance(1500);
  EXPECT_TRUE(help.hint()->visible());
  testsupport::pointerMove(*stage, 5, 5);
  loop.advance(1500);
  EXPECT_FALSE(help.hint()->visible());

  // Attached just before the click, so the hovering above cannot add to the count.
  testsupport::EventRecorder starts(Kel::bus(), {InnerEvent::HelpMovStart});
  clickOn(help, 16, 16);
  EXPECT_EQ(starts.types().size(), 1u);
}

}  // namespace
