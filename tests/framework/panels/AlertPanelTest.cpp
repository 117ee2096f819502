/*
 * Drives the alert box both through the facade and directly, then reads its fields, position,
 * alpha and mask. Opening and closing are fades, so the tests call settle() before they look at
 * final values and advance the loop by hand to look in the middle of one. Position depends on
 * history: a hidden box is centred when it opens, while one still visible keeps its place, even
 * halfway through closing.
 */
#include <gtest/gtest.h>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/utils/Tip.h"
#include "tests/framework/panels/PanelsFixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/Input.h"

namespace {

using framework::AlertPanel;
using framework::Kel;
using framework::KelStatusEvent;
namespace display = platform::display;

class AlertBox : public panelstest::PanelsFixture {
 protected:
  AlertPanel& box() { return *panels->alertPanel; }
  // The area to centre in is 1000 x 700 here: a box of 400 x 150 belongs at (300, 275).
  display::Point centreFor(double w, double h) const { return {(1000 - w) / 2, (700 - h) / 2}; }
  // A point on the drag handle, in stage coordinates.
  display::Point onDragBar() { return box().dragBar()->localToGlobal({20, 15}); }
  // Converted when called, so take the point only after the box has reached its place.
  display::Point onExit() { return box().exitButton()->localToGlobal({13, 13}); }
};

TEST_F(AlertBox, ShowsTheTextsPlainWithAGlowAndCentred) {
  start();
  EXPECT_FALSE(box().visible());
  EXPECT_EQ(box().alpha(), 0);
  EXPECT_EQ(box().dragBar()->alpha(), 0);
  ASSERT_EQ(box().filters().size(), 1u);
  EXPECT_EQ(box().filters()[0].color, 0xFFFFFFu);
  EXPECT_EQ(box().filters()[0].alpha, 0.9);
  EXPECT_EQ(box().filters()[0].blurX, 30);
  EXPECT_EQ(box().alertBg()->scale9Grid(), (display::Rectangle{100, 100, 10, 10}));

  // Tags, ampersand and quotes must come back unchanged, which shows that the message is not read
  // as markup.
  Kel::createAlert("<b>余额不足</b> & 'x'", "提示 Notice");
  EXPECT_TRUE(box().visible());
  EXPECT_EQ(box().textField()->text(), "<b>余额不足</b> & 'x'");
  EXPECT_EQ(box().titleField()->text(), "提示 Notice");
  EXPECT_TRUE(box().exitButton()->visible());
  settle();
  EXPECT_DOUBLE_EQ(box().alpha(), AlertPanel::SHOWN_ALPHA);
  // Centring uses the size from before the text is fitted, so this holds because the short message
  // leaves the height as it was.
  display::Point c = centreFor(box().width(), box().height());
  EXPECT_EQ(box().x(), c.x);
  EXPECT_EQ(box().y(), c.y);
  // Its size is its background's; setting one changes nothing.
  EXPECT_EQ(box().height(), box().alertBg()->height());
  box().setWidth(10);
  EXPECT_EQ(box().width(), box().alertBg()->width());
  // The close button carries the tooltip "Exit".
  ASSERT_NE(box().tip(), nullptr);
  // Tooltips are keyed by the name of the display object, so the lookup goes through the button's
  // name.
  ASSERT_EQ(box().tip()->tipObj().count(box().exitButton()->name()), 1u);
  EXPECT_EQ(box().tip()->tipObj().at(box().exitButton()->name()).tipText, "Exit");
}

TEST_F(AlertBox, TheMessageSetsTheHeights) {
  start();
  // Up to a measured 97 the field stays at 97 and the background at 150. Above that the field is
  // the measure plus 12 and the background the field plus 65: 98 gives 110 and 175, 300 gives 312
  // and 377. The background therefore jumps by 25 between 97 and 98.
  struct Case {
    double measured;
    double field;
    double background;
  } cases[] = {{20, 97, 150}, {97, 97, 150}, {98, 110, 175}, {300, 312, 377}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.measured);
    display::TextMeasurer::setCurrent(std::make_shared<panelstest::FixedHeightMeasurer>(c.measured));
    box().createAlert("message " + std::to_string(c.measured), "");
    EXPECT_EQ(box().textField()->height(), c.field);
    EXPECT_EQ(box().alertBg()->height(), c.background);
    EXPECT_EQ(box().height(), c.background);
  }
}

TEST_F(AlertBox, AHiddenBoxIsCentredByTheSizeThePreviousAlertLeft) {
  start();
  display::TextMeasurer::setCurrent(std::make_shared<panelstest::FixedHeightMeasurer>(300));
  box().createAlert("tall", "");
  // The box must be fully hidden before the second alert, since a visible one would not be centred
  // again.
  box().closeAlert();
  settle();
  display::TextMeasurer::setCurrent(std::make_shared<panelstest::FixedHeightMeasurer>(10));
  box().createAlert("short", "");
  // The tall alert left a height of 300 + 12 + 65 = 377, so y is 161.5, not the 275 that the final
  // height of 150 would give.
  EXPECT_EQ(box().y(), (700 - 377) / 2.0);  // centred before the fit
  EXPECT_EQ(box().height(), 150);
}

TEST_F(AlertBox, ModalAlertsTakeTheMaskAndNonModalOnesGiveItUp) {
  start();
  auto& mask = *panels->backMask;
  Kel::createAlert("modal", "", framework::Close::Shown, framework::Modal::Yes);
  settle();
  EXPECT_TRUE(mask.visible());
  // The host keeps a flag per panel name telling whether that panel claims the mask; closing
  // clears it at once, before the fade has ended.
  EXPECT_TRUE(panels->objBackgroundRec.at("AlertPanel"));
  // A non-modal alert over a modal one still shown: the mask fades out, the box stays.
  Kel::createAlert("plain", "", framework::Close::Shown, framework::Modal::No);
  settle();
  EXPECT_FALSE(mask.visible());
  EXPECT_TRUE(box().visible());
  EXPECT_EQ(box().textField()->text(), "plain");
}

TEST_F(AlertBox, ClosingFadesOutAndANewAlertDuringTheFadeComesBack) {
  start();
  Kel::createAlert("one", "");
  settle();
  // A place that centring would not produce, so finding x at 40 later proves that the second alert
  // did not centre the box.
  box().setPosition(40, 50);
  Kel::closeAlert();
  loop.advance(250);
  EXPECT_TRUE(box().visible());  // still visible while it fades
  EXPECT_LT(box().alpha(), AlertPanel::SHOWN_ALPHA);
  Kel::createAlert("two", "");
  settle();
  EXPECT_TRUE(box().visible());
  EXPECT_DOUBLE_EQ(box().alpha(), AlertPanel::SHOWN_ALPHA);
  EXPECT_EQ(box().textField()->text(), "two");
  EXPECT_EQ(box().x(), 40);  // it never was hidden: same place
  Kel::closeAlert();
  settle();
  EXPECT_FALSE(box().visible());
  EXPECT_EQ(box().alpha(), 0);
}

TEST_F(AlertBox, WithoutTheCloseButtonOnlyTheFacadeClosesIt) {
  start();
  // The 3000 is a timeout: the box is still up after the first settle() and gone once 2500 more
  // and a second settle() have passed.
  Kel::createAlert("bet error", "", framework::Close::Hidden, framework::Modal::Yes, 3000);
  EXPECT_FALSE(box().exitButton()->visible());
  settle();
  EXPECT_TRUE(box().visible());
  loop.advance(2500);
  settle();
  EXPECT_FALSE(box().visible());
  // The next one shows the button again.
  Kel::createAlert("next", "");
  EXPECT_TRUE(box().exitButton()->visible());
}

TEST_F(AlertBox, TheCloseButtonClosesAndTellsTheBus) {
  start();
  testsupport::EventRecorder bus(Kel::bus(), {KelStatusEvent::ALERT_ClICK_CLOSE_BTN});
  framework::KelStatusEvent* seen = nullptr;
  bool payloadless = false;
  auto sub = Kel::bus().subscribe(KelStatusEvent::ALERT_ClICK_CLOSE_BTN, [&](platform::core::Event& e) {
    seen = e.as<KelStatusEvent>();
    // The payload is examined inside the callback because the event need not outlive its dispatch.
    payloadless = seen && seen->payload().isUndefined();
  });
  Kel::createAlert("closable", "");
  settle();
  display::Point p = onExit();
  testsupport::click(*stage, p.x, p.y);
  EXPECT_EQ(bus.joined(), "AlertClickCloseBtn");
  EXPECT_TRUE(payloadless);
  EXPECT_FALSE(panels->objBackgroundRec.at("AlertPanel"));
  settle();
  EXPECT_FALSE(box().visible());
}

TEST_F(AlertBox, DraggingMovesTheBoxUntilItIsHidden) {
  start();
  Kel::createAlert("drag me", "");
  settle();
  const double x0 = box().x(), y0 = box().y();
  // Taken once, before the drag: the box moves by the pointer's distance from this grab point. The
  // second move therefore ends at x0 - 300 and y0 + 60, with nothing left over from the first
  // move's +100 and -40.
  display::Point p = onDragBar();
  testsupport::pointerDown(*stage, p.x, p.y);
  // Pressing the handle starts a fade to the drag alpha, which needs time to finish; releasing
  // starts one back.
  loop.advance(600);
  EXPECT_DOUBLE_EQ(box().alpha(), AlertPanel::DRAG_ALPHA);
  testsupport::pointerMove(*stage, p.x + 100, p.y - 40);
  testsupport::pointerMove(*stage, p.x - 300, p.y + 60);  // unbounded
  testsupport::pointerUp(*stage, p.x - 300, p.y + 60);
  EXPECT_EQ(box().x(), x0 - 300);
  EXPECT_EQ(box().y(), y0 + 60);
  loop.advance(600);
  EXPECT_DOUBLE_EQ(box().alpha(), AlertPanel::SHOWN_ALPHA);
  testsupport::pointerMove(*stage, p.x, p.y);
  EXPECT_EQ(box().x(), x0 - 300);  // released: it stays

  // Shown again while up: keeps the dragged place; after being hidden: centred again.
  Kel::createAlert("again", "");
  EXPECT_EQ(box().x(), x0 - 300);
  Kel::closeAlert();
  settle();
  Kel::createAlert("fresh", "");
  EXPECT_EQ(box().x(), x0);
  EXPECT_EQ(box().y(), y0);
}

TEST_F(AlertBox, QueuedAlertsWaitForTheWholeFadeOut) {
  start();
  Kel::createAlert("first", "", framework::Close::Shown, framework::Modal::Yes, 0, framework::Show::Queued);
  Kel::createAlert("second", "", framework::Close::Shown, framework::Modal::Yes, 0, framework::Show::Queued);
  EXPECT_FALSE(box().visible());
  // Queued alerts are taken up on a frame, not inside createAlert(), so the box is still hidden
  // until this one has run.
  frame();
  EXPECT_EQ(box().textField()->text(), "first");
  settle();
  EXPECT_EQ(box().textField()->text(), "first");
  Kel::closeAlert();
  loop.advance(300);
  EXPECT_EQ(box().textField()->text(), "first");  // fading out: the box is still visible
  // The fade is unfinished after 300 and over after 600; the extra frame then lets the queue see a
  // hidden box and show the next alert.
  loop.advance(300);
  frame();
  EXPECT_EQ(box().textField()->text(), "second");
  EXPECT_TRUE(box().visible());
  EXPECT_EQ(Kel::queuedAlertCount(), 0u);
}

TEST_F(AlertBox, ReCentresOnThePanelsScaleNotice) {
  start();
  Kel::createAlert("scaled", "");
  settle();
  stage->setScaleMode(display::StageScaleMode::NoScale);
  Kel::setPanelsScale(2);
  // In this mode the area is the 1136 x 640 stage and the box counts at its scaled size: a width
  // of 300 at scale 2 would give x = (1136 - 600) / 2 = 268.
  EXPECT_EQ(box().x(), (1136 - box().width() * 2) / 2);
  EXPECT_EQ(box().y(), (640 - box().height() * 2) / 2);
  // Any other mode leaves the position.
  stage->setScaleMode(display::StageScaleMode::ExactFit);
  box().setPosition(7, 8);
  Kel::setPanelsScale(1);
  EXPECT_EQ(box().x(), 7);
}

}  // namespace
