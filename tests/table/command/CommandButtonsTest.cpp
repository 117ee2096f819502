/*
 * Drives two button panels with clicks at stage positions, so a lock is proved by the press that
 * goes unanswered as well as by the button's state. An EventRecorder on the panel keeps the raised
 * events in order. For the master's panel the tests also move the loop's clock by hand, because
 * its locks end on a timer.
 */
#include <gtest/gtest.h>

#include "framework/utils/ButtonEx.h"
#include "framework/events/VideoGameEvent.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/Input.h"
#include "tests/table/TableArt.h"

namespace table {
namespace {

using framework::ButtonEx;

// The bounds are in the object's own coordinates and need not start at zero, so their origin is
// added to half the size before the point is turned into a stage position.
platform::display::Point centre(const platform::display::DisplayObject& o) {
  const auto b = o.getBounds(nullptr);
  return o.localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
}
void tap(platform::display::Stage& stage, const platform::display::DisplayObject& o) {
  const auto p = centre(o);
  testsupport::click(stage, p.x, p.y);
}

TEST(CommandUI, CommitLocksBothButtonsBeforeItGoesOut) {
  tabletest::Screen s;
  auto panel = CommandUI::create();
  panel->setPosition(700, 574);
  s.stage->addChild(panel);
  testsupport::EventRecorder rec(*panel, {framework::VideoGameEvent::COMMIT, framework::VideoGameEvent::CANCEL, framework::VideoGameEvent::REBET,
                                          framework::VideoGameEvent::UNDO});
  bool lockedWhenHeard = false;
  // The lock is read inside the handler. Read after the click, it would look the same whether the
  // buttons were locked before or after the event went out.
  auto sub = panel->subscribe(framework::VideoGameEvent::COMMIT, [&](platform::core::Event&) {
    lockedWhenHeard = !panel->commitBtn()->mouseEnabled() && panel->cancelBtn()->alpha() == 0.5;
  });
  EXPECT_EQ(panel->rebetBtn(), nullptr);
  EXPECT_EQ(panel->undoBtn(), nullptr);

  tap(*s.stage, *panel->cancelBtn());  // clear locks nothing
  EXPECT_TRUE(panel->isUnlocked());
  tap(*s.stage, *panel->commitBtn());
  tap(*s.stage, *panel->commitBtn());  // locked: nothing
  tap(*s.stage, *panel->cancelBtn());
  // Four taps give two events, since the last two fall on locked buttons.
  EXPECT_EQ(rec.joined(), "cancel,commit");
  EXPECT_TRUE(lockedWhenHeard);

  panel->unlocked(true);
  EXPECT_EQ(panel->commitBtn()->alpha(), 1);
  tap(*s.stage, *panel->cancelBtn());
  EXPECT_EQ(rec.joined(), "cancel,commit,cancel");
  // The last tap was a cancel, which locks nothing, so commit is open here and its silence comes
  // from the removed handler.
  panel->removeHandle();
  tap(*s.stage, *panel->commitBtn());
  EXPECT_EQ(rec.count("commit"), 1u);
}

// A master's panel with its two outside buttons. Change dealer and change road box are children of
// the stage, yet their events are raised on the panel, which is where the recorder listens. The
// panel is given both before loadDict and initAddListen run, so they are in place for those calls.
struct Master : tabletest::Screen {
  Master() {
    panel = VIPSpecialBtnUI::create();
    panel->setPosition(860, 574);
    s().addChild(panel);
    dealer = ButtonEx::fromArt("ChangeDealerBtn");
    box = ButtonEx::fromArt("ChangeBoxBtn");
    dealer->setPosition(1074, 356);
    box->setPosition(1074, 300);
    s().addChild(dealer);
    s().addChild(box);
    panel->setChangeDealerBtn(dealer);
    panel->setChangeRoadBoxBtn(box);
    panel->loadDict();
    panel->initAddListen();
    rec = std::make_unique<testsupport::EventRecorder>(
        *panel, std::vector<std::string>{framework::VideoGameEvent::CHANGE_DEALER, framework::VideoGameEvent::CHANGE_ROADBOX,
                                         framework::VideoGameEvent::FLY_DEAL, framework::VideoGameEvent::VIP_DEAL});
  }
  platform::display::Stage& s() { return *stage; }
  // These two buttons show their state on an inner clip: its label is "no" when locked and "up"
  // when open. The deal and fly buttons carry the label themselves.
  static std::string bgLabel(const ButtonEx& b) {
    return b.getChildByNameAs<platform::display::MovieClip>("background")->currentLabel();
  }
  std::shared_ptr<VIPSpecialBtnUI> panel;
  std::shared_ptr<ButtonEx> dealer, box;
  std::unique_ptr<testsupport::EventRecorder> rec;
};

TEST(VIPSpecialBtnUI, APressLocksItsButtonForFiveSecondsWhateverHappensMeanwhile) {
  Master m;
  tap(m.s(), *m.dealer);
  EXPECT_EQ(m.rec->joined(), "CHANGE_DEALER");
  EXPECT_FALSE(m.dealer->mouseEnabled());
  EXPECT_EQ(Master::bgLabel(*m.dealer), "no");
  tap(m.s(), *m.dealer);  // locked: nothing
  m.loop.advance(2000);
  m.panel->unlockChangeDealer(true);  // unlocked early and pressed again: the count restarts
  // The second press comes at 2000 ms, so the lock now runs to 7000. At 6000 the button is still
  // locked, although the first press's five seconds ended at 5000; at 7100 it is open.
  tap(m.s(), *m.dealer);
  EXPECT_EQ(m.rec->count("CHANGE_DEALER"), 2u);
  m.loop.advance(4000);
  EXPECT_FALSE(m.dealer->mouseEnabled());
  m.loop.advance(1100);
  EXPECT_TRUE(m.dealer->mouseEnabled());
  EXPECT_EQ(Master::bgLabel(*m.dealer), "up");
  EXPECT_TRUE(m.box->mouseEnabled());  // untouched
}

TEST(VIPSpecialBtnUI, FlyDealLocksTheDealButtonAndTheOtherWayRound) {
  Master m;
  m.panel->setGoDealStatus(false);
  tap(m.s(), *m.panel->flyBtn());
  EXPECT_EQ(m.rec->joined(), "FLY_DEAL");
  EXPECT_FALSE(m.panel->dealBtn()->mouseEnabled());
  EXPECT_EQ(m.panel->dealBtn()->currentLabel(), "no");
  // The timer opens just the other button. The pressed one is locked and unlocked from outside
  // through this call, so it is still locked after 5100 ms.
  m.panel->unlockFlyDealBtn(false);  // the view-model's own lock of the pressed button
  m.loop.advance(5100);
  EXPECT_TRUE(m.panel->dealBtn()->mouseEnabled());
  EXPECT_FALSE(m.panel->flyBtn()->mouseEnabled());  // stays until the view-model unlocks it

  m.panel->unlockFlyDealBtn(true);
  m.panel->setFlyDealStatus(false);
  m.panel->setGoDealStatus(true);
  tap(m.s(), *m.panel->dealBtn());
  EXPECT_EQ(m.rec->joined(), "FLY_DEAL,VIP_DEAL");
  EXPECT_FALSE(m.panel->flyBtn()->mouseEnabled());
  m.loop.advance(5100);
  EXPECT_TRUE(m.panel->flyBtn()->mouseEnabled());
  EXPECT_EQ(m.panel->flyBtn()->currentLabel(), "up");

  // The box button was not locked in this test, so its silence shows that the listener is gone.
  m.panel->closeListener();
  tap(m.s(), *m.box);
  EXPECT_EQ(m.rec->count("CHANGE_ROADBOX"), 0u);
}

TEST(VIPSpecialBtnUI, ALateTimerReachesNobody) {
  tabletest::Screen s;
  auto panel = VIPSpecialBtnUI::create();
  s.stage->addChild(panel);
  panel->initAddListen();
  tap(*s.stage, *panel->flyBtn());
  s.stage->removeChild(panel);
  // Both references have to go, the stage's and this one, for the panel to be destroyed while its
  // five-second lock is still running. The test passes by getting through the advance without the
  // timer reaching the panel.
  panel.reset();
  s.loop.advance(6000);  // the deal lock's timer ended with its panel
  SUCCEED();
}

}  // namespace
}  // namespace table
