#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/kel/Kel.h"
#include "tests/exchange/ExchangeFixture.h"

namespace {

using framework::Kel;
namespace display = platform::display;

class ExchangePanelTest : public exchangetest::ExchangeFixture {};

// The first row, worked through: 1:100 turns a balance of 100 into 10000, but a credit of 499000
// leaves room for only 1000 below 500000. Exchanging 1000 costs 1000 / 100 = 10, so 90 is left.
TEST_F(ExchangePanelTest, TheCreditViewShowsTheCutValuesTheRatioAndItsMaximum) {
  struct Case {
    double balance, credit;
    const char* ratios;
    const char* current;
    // The ratio in use after opening. A requested ratio that is not in the list gives way to the
    // first one listed: 9:9 against 1:1,2:1 ends as 1:1.
    const char* ratio;
    int max;
    const char* balanceShown;
    // What stays once the maximum is taken. 12.5678 is cut to 12.56, 12 of it can go at 1:1, and
    // 0.56 remains.
    const char* balanceAtMax;
  } cases[] = {
      {100, 499000, "1:1,1:100", "1:100", "1:100", 1000, "100", "90"},
      {12.5678, 0, "1:1", "", "1:1", 12, "12.56", "0.56"},
      {100, 0, "1:1,2:1", "2:1", "2:1", 50, "100", "0"},
      {100, 0, "1:1,2:1", "9:9", "1:1", 100, "100", "0"},
      {0, 1000, "1:1", "1:1", "1:1", 0, "0", "0"},
      {100, 600000, "1:1", "1:1", "1:1", 0, "100", "100"},
      // Ratios with a zero or non-numeric part exchange nothing and leave the balance.
      {100, 0, "0:1", "", "0:1", 0, "100", "100"},
      {100, 0, "1:0", "", "1:0", 0, "100", "100"},
      {100, 0, "x:y", "", "x:y", 0, "100", "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratios + std::string(" ") + c.current);
    openCredit(c.balance, c.credit, c.ratios, c.current);
    auto& view = *panel->creditView();
    EXPECT_EQ(view.ratio(), c.ratio);
    EXPECT_EQ(view.slider()->maximum(), c.max);
    // The same view serves all the cases, so this also proves that opening drops the maximum taken
    // by the case before.
    EXPECT_EQ(view.credit(), 0);
    EXPECT_EQ(text("f_balance"), c.balanceShown);
    EXPECT_EQ(text("f_userId"), "player7");
    EXPECT_EQ(text("f_exchangeCredit"), "0");
    // The right end of the track gives the maximum, and the balance left over.
    view.showSlider();
    settle();
    // The press alone sets the amount. The release at the stage corner ends it, so that no pointer
    // is still down when the next case starts.
    downOn(*view.slider()->bar(), 215, 10);
    testsupport::pointerUp(*stage, 0, 0);
    EXPECT_EQ(view.credit(), c.max);
    EXPECT_EQ(text("f_exchangeCredit"), std::to_string(c.max));
    EXPECT_EQ(text("f_balance"), c.balanceAtMax);
  }
}

// Each button answers once per opening, whatever the other has done, and a new opening lets both
// answer again.
TEST_F(ExchangePanelTest, NoticesCarryTheAmountAndTheListedRatioOncePerOpening) {
  frame();
  EXPECT_FALSE(panels->objBackgroundRec.at("ExchangePanel"));
  Kel::openCreditExchange("player7", 100, 0, "1:1,100000:1", "100000:1");
  EXPECT_FALSE(panel->creditView()->visible());  // on the next frame
  frame();
  EXPECT_EQ(panel->status(), 11);
  EXPECT_TRUE(panel->creditView()->visible());
  EXPECT_TRUE(panels->objBackgroundRec.at("ExchangePanel"));
  settle();
  EXPECT_EQ(panel->creditView()->alpha(), 1);
  EXPECT_EQ(panel->x(), (1000 - panel->width()) / 2);
  // The picker shows the shortened label, while the notices below must carry the ratio as it was
  // listed, 100000:1.
  EXPECT_EQ(panel->creditView()->picker()->current()->text()->text(), "100K:1");
  auto& view = *panel->creditView();
  // At 100000:1 a balance of 100 yields nothing, so the maximum is raised by hand; without that
  // the slider would hold 0 instead of 3000.
  view.slider()->setMaximum(5000);
  view.slider()->setExchangeValue(3000);
  clickOn(*view.enterButton().button);
  clickOn(*view.enterButton().button);
  clickOn(*view.exitButton().button);
  clickOn(*view.exitButton().button);
  EXPECT_EQ(notices, (std::vector<std::string>{"CREDIT_EXCHANGE_ENTER|3000|100000:1", "CREDIT_EXCHANGE_EXIT|3000|100000:1"}));
  EXPECT_TRUE(view.visible());  // the panel does not close on them

  // Opening again resets the amount and answers again.
  openCredit(100, 0, "1:1");
  EXPECT_EQ(view.credit(), 0);
  clickOn(*view.enterButton().button);
  EXPECT_EQ(notices.back(), "CREDIT_EXCHANGE_ENTER|0|1:1");

  notices.clear();
  // The three amounts are cut towards zero, not rounded: 1000.129 shows as 1000.12 and -5.555 as
  // -5.55. The notices of this view carry a credit of 0 and no ratio.
  Kel::openBalanceExchange(1000.129, 10.001, -5.555);
  frame();
  settle();
  auto& balance = *panel->balanceView();
  EXPECT_FALSE(view.visible());
  EXPECT_TRUE(balance.visible());
  EXPECT_EQ(balance.field("f_creidt")->text(), "1000.12");
  EXPECT_EQ(balance.field("f_exchangeBalance")->text(), "10");
  EXPECT_EQ(balance.field("f_balance")->text(), "-5.55");
  // Exit goes first here, the reverse of the credit view above, to show that it does not use up
  // the answer of the enter button.
  clickOn(*balance.exitButton().button);
  clickOn(*balance.enterButton().button);
  clickOn(*balance.enterButton().button);
  EXPECT_EQ(notices, (std::vector<std::string>{"BALANCE_EXCHANGE_EXIT|0|", "BALANCE_EXCHANGE_ENTER|0|"}));

  Kel::closeExchange();
  frame();
  settle();
  EXPECT_FALSE(balance.visible());
  EXPECT_FALSE(panels->backMask->visible());
}

TEST_F(ExchangePanelTest, ANoticePairsTheAmountWithTheRatioItWasWorkedOutFor) {
  openCredit(100, 0, "1:1,1:100", "1:1");
  auto& view = *panel->creditView();
  auto item = [&](const std::string& ratio) -> exchange::BaseBtnItem& {
    for (const auto& i : view.picker()->items())
      if (i->label() == ratio) return *i;
    throw std::runtime_error("no item " + ratio);
  };
  view.showSlider();
  settle();
  downOn(*view.slider()->bar(), 215, 10);
  testsupport::pointerUp(*stage, 0, 0);
  ASSERT_EQ(view.credit(), 100);
  clickOn(item("1:1"));
  frame();
  settle();
  // 1:100 picked and the amount confirmed before the next frame announces the new ratio: the
  // 100 was worked out at 1:1, and is sent with it.
  clickOn(item("1:100"));
  clickOn(*view.enterButton().button);
  EXPECT_EQ(notices, (std::vector<std::string>{"CREDIT_EXCHANGE_ENTER|100|1:1"}));
  frame();
  EXPECT_EQ(view.ratio(), "1:100");
  EXPECT_EQ(view.credit(), 0);
  clickOn(*view.exitButton().button);
  EXPECT_EQ(notices.back(), "CREDIT_EXCHANGE_EXIT|0|1:100");
}

TEST_F(ExchangePanelTest, AViewClosingOrReplacedSendsNoNotices) {
  // Closed: the credit view's buttons still take clicks while it fades out.
  openCredit(100, 0, "1:1");
  Kel::closeExchange();
  frame();
  loop.advance(100);
  ASSERT_TRUE(panel->creditView()->visible());
  clickOn(*panel->creditView()->enterButton().button);
  clickOn(*panel->creditView()->exitButton().button);
  // Replaced: the balance view fades out over the credit view that replaces it.
  Kel::openBalanceExchange(1, 2, 3);
  frame();
  settle();
  Kel::openCreditExchange("player7", 100, 0, "1:1", "");
  frame();
  loop.advance(100);
  ASSERT_TRUE(panel->balanceView()->visible());
  clickOn(*panel->balanceView()->enterButton().button);
  clickOn(*panel->balanceView()->exitButton().button);
  EXPECT_TRUE(notices.empty());
  // The view on show answers as ever.
  settle();
  clickOn(*panel->creditView()->enterButton().button);
  EXPECT_EQ(notices, (std::vector<std::string>{"CREDIT_EXCHANGE_ENTER|0|1:1"}));
}

// Both requests of a pair arrive before frame(), so the first one must leave no trace: neither its
// view nor the back mask may come up.
TEST_F(ExchangePanelTest, TheLastRequestOfAFrameDecides) {
  Kel::openCreditExchange("player7", 100, 0, "1:1", "");
  Kel::closeExchange();
  frame();
  settle();
  EXPECT_EQ(panel->status(), 1);
  EXPECT_FALSE(panel->creditView()->visible());
  EXPECT_FALSE(panels->backMask->visible());
  Kel::openCreditExchange("player7", 100, 0, "1:1", "");
  Kel::openBalanceExchange(1, 2, 3);
  frame();
  EXPECT_EQ(panel->status(), 21);
  EXPECT_TRUE(panel->balanceView()->visible());
  EXPECT_FALSE(panel->creditView()->visible());
}

TEST_F(ExchangePanelTest, NothingCallsIntoAHostThatIsGone) {
  // A second host with its own panel, opened and closing (fades, the frame step, the mask under
  // way), then dropped: its panel's frame step and listeners go with it.
  auto host = framework::Panels::create("");
  stage->addChild(host);
  host->openCreditExchange("u1", 100, 0, "1:1", "1:1");
  frame();
  loop.advance(100);
  host->closeExchange();
  frame();
  stage->removeChild(host);
  std::weak_ptr<framework::Panels> gone = host;
  std::weak_ptr<framework::ExchangePanelFace> goneExchange = host->exchangePanel;
  host.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(goneExchange.expired());
  loop.advance(2000);
  framework::KelStatusEvent e(framework::SET_PANELS_SCALE);
  Kel::dispatchEvent(e);
  stage->setScaleMode(display::StageScaleMode::NoScale);
  stage->setScreenSize(1300, 700);
}

TEST_F(ExchangePanelTest, AModalAlertOverThePanelLeavesTheStageDimmedWhenClosed) {
  Kel::openCreditExchange("u1", 100, 0, "1:1", "");
  frame();
  Kel::createAlert("modal", "");
  settle();
  Kel::closeAlert();
  settle();
  EXPECT_FALSE(panels->alertPanel->visible());
  EXPECT_TRUE(panels->backMask->visible());
  Kel::closeExchange();
  frame();
  settle();
  EXPECT_FALSE(panels->backMask->visible());
}

// A hide that was overtaken must not finish its work. If the end of the old fade-out still made
// the view invisible, settle() would run into it and the checks after it would fail.
TEST_F(ExchangePanelTest, AViewReopenedDuringItsFadeOutEndsShown) {
  openCredit(100, 0, "1:1");
  Kel::closeExchange();
  frame();
  loop.advance(100);  // the fade-out is half-way
  Kel::openCreditExchange("player7", 100, 0, "1:1", "");
  frame();
  settle();
  EXPECT_TRUE(panel->creditView()->visible());
  EXPECT_EQ(panel->creditView()->alpha(), 1);
  // The same for the slider: shown again while it slides away, it stays.
  auto& view = *panel->creditView();
  view.showSlider();
  settle();
  view.hideSlider();
  loop.advance(100);
  EXPECT_TRUE(view.sliderShown());  // visible until its slide ends
  view.showSlider();
  settle();
  EXPECT_TRUE(view.sliderShown());
  EXPECT_EQ(view.slider()->alpha(), 1);
  // The slider rests 40 below the quick-add row, so a slide stopped part of the way would be
  // caught here.
  EXPECT_EQ(view.slider()->y(), view.quickAdd()->y() + 40);
}

// A quick-add button is on only while its whole step fits in the room left. With a maximum of 6000
// and 1000 taken the room is 5000; the second button then uses all of it, and even the 500 step
// goes off.
TEST_F(ExchangePanelTest, QuickAddAndTheSliderToggle) {
  openCredit(6000, 0, "1:1");
  auto& view = *panel->creditView();
  auto& row = *view.quickAdd();
  clickOn(*row.button(0));  // +500
  clickOn(*row.button(0));
  EXPECT_EQ(view.credit(), 1000);
  // Every change of amount puts the row back to its resting frame, the pressed button included.
  EXPECT_EQ(row.button(0)->currentButtonStatus(), framework::ButtonEx::UP);
  // Room 5000: 500 and 5000 fit, 50000 does not.
  EXPECT_TRUE(row.button(0)->mouseEnabled());
  EXPECT_TRUE(row.button(1)->mouseEnabled());
  EXPECT_FALSE(row.button(2)->mouseEnabled());
  settle();
  EXPECT_EQ(row.button(2)->colorTransform().redMultiplier, 0.5);
  EXPECT_EQ(row.button(1)->colorTransform().redMultiplier, 1);
  clickOn(*row.button(1));
  EXPECT_EQ(view.credit(), 6000);
  EXPECT_FALSE(row.button(0)->mouseEnabled());
  // The toggle shows the slider at the maximum, and hides it again.
  openCredit(745, 0, "1:1");
  EXPECT_FALSE(view.sliderShown());
  clickOn(*row.moreButton());
  EXPECT_TRUE(view.sliderShown());
  // Showing the slider by the toggle also takes the whole maximum: 745 at 1:1, although nothing
  // had been chosen before.
  EXPECT_EQ(view.credit(), 745);
  settle();
  clickOn(*row.moreButton());
  settle();
  EXPECT_FALSE(view.sliderShown());
  // Nothing to exchange: every quick-add button stays off.
  openCredit(0, 0, "1:1");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(row.button(i)->mouseEnabled()) << i;
  EXPECT_TRUE(row.moreButton()->mouseEnabled());
}

}  // namespace

namespace {

class ExchangeCentring : public exchangetest::ExchangeFixture {};

// The panel's width and height are those before scaling, so they count at half here. A panel 800
// wide on a stage of 900 would stand at (900 - 400) / 2 = 250. The place is right at once after
// the scale call and after the resize, without a frame in between.
TEST_F(ExchangeCentring, UnderNoScaleItCentresByThePanelsScale) {
  framework::Kel::setScaleMode("noScale");
  stage->setScaleMode(platform::display::StageScaleMode::NoScale);
  framework::Kel::setPanelsScale(0.5);
  EXPECT_DOUBLE_EQ(panel->x(), (stage->stageWidth() - panel->width() * 0.5) / 2);
  EXPECT_DOUBLE_EQ(panel->y(), (stage->stageHeight() - panel->height() * 0.5) / 2);
  stage->setScreenSize(900, 900);  // and again on a resize
  EXPECT_DOUBLE_EQ(panel->x(), (900 - panel->width() * 0.5) / 2);
  frame();
  EXPECT_DOUBLE_EQ(panel->scaleX(), 0.5);  // the facade scales it
}

}  // namespace
