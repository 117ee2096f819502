#include <gtest/gtest.h>

#include "framework/kel/Kel.h"
#include "tests/framework/panels/PanelDoubles.h"
#include "tests/framework/panels/PanelsFixture.h"
#include "tests/support/Input.h"
#include "tests/support/LogCapture.h"

namespace {

using framework::Kel;
using framework::Panels;
namespace display = platform::display;

class PanelHost : public panelstest::PanelsFixture {
 protected:
  // The order matters: the base SetUp clears the panel factories, so doubles installed before it
  // would be wiped. They must also be in place before start() creates the host, which is why no
  // host is built here.
  void SetUp() override {
    PanelsFixture::SetUp();
    doubles = std::make_unique<panelstest::InstalledDoubles>();
  }
  std::unique_ptr<panelstest::InstalledDoubles> doubles;
};

TEST_F(PanelHost, LayersAreFixedBottomToTop) {
  start();
  // The counts are asserted, not just expected, so a wrong number of children stops the test
  // before getChildAt is asked for an index that does not exist.
  ASSERT_EQ(panels->numChildren(), 3);
  EXPECT_EQ(panels->getChildAt(0), panels->backMask);
  EXPECT_EQ(panels->getChildAt(1), panels->dynamicPanel);
  EXPECT_EQ(panels->getChildAt(2), panels->loadingPrompt);
  auto& windows = *panels->dynamicPanel;
  ASSERT_EQ(windows.numChildren(), 4);
  EXPECT_EQ(windows.getChildAt(0), doubles->exchange->obj);
  EXPECT_EQ(windows.getChildAt(1), doubles->helpMov);
  EXPECT_EQ(windows.getChildAt(2), doubles->music->obj);
  EXPECT_EQ(windows.getChildAt(3), panels->alertPanel);
  // The mask starts hidden and transparent.
  EXPECT_FALSE(panels->backMask->visible());
  EXPECT_EQ(panels->backMask->alpha(), 0);
  // Drawn to the stage's size once on the stage.
  EXPECT_EQ(panels->backMask->getBounds(panels.get()), (display::Rectangle{0, 0, 1136, 640}));
}

// The host records each requester's wish under its name and shows the mask while at least one of
// them is true. The steps walk through one holder, two holders, one leaving, the last leaving, and
// a new request in the middle of the fade-out.
TEST_F(PanelHost, TheMaskIsSharedByEveryRequester) {
  start();
  auto& mask = *panels->backMask;
  panels->setBackground("AlertPanel", true);
  EXPECT_TRUE(mask.visible());  // at once
  loop.advance(300);
  EXPECT_DOUBLE_EQ(mask.alpha(), Panels::MASK_ALPHA);
  panels->setBackground("ExchangePanel", true);
  // The record is now AlertPanel false, ExchangePanel true, so the mask must stay at full
  // strength; a plain on/off switch would have hidden it here.
  panels->setBackground("AlertPanel", false);  // the exchange panel still holds it
  loop.advance(300);
  EXPECT_TRUE(mask.visible());
  EXPECT_DOUBLE_EQ(mask.alpha(), Panels::MASK_ALPHA);
  panels->setBackground("ExchangePanel", false);
  // 100 ms lands inside the fade and 300 ms lies past its end, so this catches the mask partway,
  // visible but already weaker than MASK_ALPHA.
  loop.advance(100);
  EXPECT_TRUE(mask.visible());  // fading out, still shown
  EXPECT_LT(mask.alpha(), Panels::MASK_ALPHA);
  // A request during the fade-out wins over it.
  panels->setBackground("AlertPanel", true);
  // 400 ms have now passed since the fade-out began, longer than it takes. Had it been left
  // running beside the new fade-in, its end would have hidden the mask by now.
  loop.advance(300);
  EXPECT_TRUE(mask.visible());
  EXPECT_DOUBLE_EQ(mask.alpha(), Panels::MASK_ALPHA);
  panels->setBackground("AlertPanel", false);
  loop.advance(300);
  EXPECT_FALSE(mask.visible());
  EXPECT_EQ(mask.alpha(), 0);
  // Keys stay in the map once set.
  EXPECT_EQ(panels->objBackgroundRec, (std::map<std::string, bool>{{"AlertPanel", false}, {"ExchangePanel", false}}));
}

TEST_F(PanelHost, AShownMaskTakesEveryPressAndFollowsTheStageSize) {
  auto below = display::Sprite::create("below");
  below->graphics().beginFill(0x00FF00);
  below->graphics().drawRect(0, 0, 1136, 640);
  // Added before start() puts the host on the stage, so the sprite lies under the mask and
  // receives presses only while the mask is hidden.
  stage->addChild(below);
  int pressed = 0;
  auto sub = below->subscribe(display::MouseEvent::MOUSE_DOWN, [&](platform::core::Event&) { ++pressed; });
  start();
  testsupport::pointerDown(*stage, 50, 50);
  testsupport::pointerUp(*stage, 50, 50);
  EXPECT_EQ(pressed, 1);
  panels->setBackground("AlertPanel", true);
  // No time has passed since the request, so the mask has to block presses from the moment it
  // becomes visible, not once it has faded in. The count therefore stays at 1.
  testsupport::pointerDown(*stage, 50, 50);
  testsupport::pointerUp(*stage, 50, 50);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(stage->hitTarget(1100, 600), panels->backMask);

  stage->setScaleMode(display::StageScaleMode::NoScale);
  stage->setScreenSize(1500, 900);
  EXPECT_EQ(panels->backMask->getBounds(panels.get()), (display::Rectangle{0, 0, 1500, 900}));
  EXPECT_EQ(panels->x(), 0);  // the host itself never moves
  EXPECT_EQ(panels->scaleX(), 1);
}

// The scale belongs on the individual windows and not on the host: with both scaled by 1.5, a
// window would appear at 2.25 times its size. The help movie is left at 1 as well.
TEST_F(PanelHost, TheFacadeScalesTheFourWindowsUnderNoScale) {
  start();
  auto exchange = panels->exchangePanel->panelObject();
  auto music = panels->musicPanel->panelObject();
  stage->setScaleMode(display::StageScaleMode::NoScale);
  Kel::setScaleMode("noScale");
  Kel::setPanelsScale(1.5);
  frame();
  // A braced list in a range-for needs one element type, hence the casts of the two concrete
  // panels to the base pointer.
  for (const auto& p : {exchange, music, std::shared_ptr<display::DisplayObject>(panels->alertPanel),
                        std::shared_ptr<display::DisplayObject>(panels->loadingPrompt)})
    EXPECT_EQ(p->scaleX(), 1.5) << p->name();
  EXPECT_EQ(panels->helpMov->scaleX(), 1);
  EXPECT_EQ(panels->scaleX(), 1);
}

TEST_F(PanelHost, TheFacadeReachesTheInstalledMusicAndExchangePanels) {
  // start() creates a host only when there is none, so this one, with its own path, is the one the
  // facade gets.
  panels = Panels::create("http://login.example.test/");
  start();
  EXPECT_EQ(doubles->pathSeen, "http://login.example.test/");
  Kel::muteMusic(true);
  Kel::playMusicList({"live01", "live02"}, false);
  Kel::playMusic("live02");
  Kel::playMusicIndex(1);
  Kel::volumeSet(50);
  Kel::musicControlPanelOpen(true);
  Kel::musicControlPanelClose();
  EXPECT_EQ(doubles->music->calls,
            (std::vector<std::string>{"mute", "list2", "play live02", "index1", "volume50", "open", "close"}));
  // The double answers with fixed values. Getting 33 after volumeSet(50) shows that the facade
  // asks the panel each time and does not hand back the last value it was given.
  EXPECT_EQ(Kel::getVolume(), 33);
  EXPECT_TRUE(Kel::getMusicMute());
  EXPECT_EQ(Kel::getMusicPlayIndex(), 7);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live07");
  Kel::openCreditExchange("player7", 100, 20, "1:1,2:1", "2:1");
  Kel::openBalanceExchange(1, 2, 3);
  Kel::closeExchange();
  EXPECT_EQ(doubles->exchange->calls, (std::vector<std::string>{"credit player7 100 20 1:1,2:1 2:1", "balance 1 2 3", "close"}));
}

// A program that installs no music or exchange layer: the host still stands, says what is
// missing, and every request for the missing windows is refused without harm.
class BareHost : public panelstest::PanelsFixture {};

TEST_F(BareHost, WithoutTheHigherLayerItsRequestsAreLoggedAndRefused) {
  // Capturing starts before the host is built, because the notices about the absent windows are
  // logged while start() runs.
  testsupport::LogCapture log;
  start();
  EXPECT_EQ(panels->musicPanel, nullptr);
  EXPECT_EQ(panels->exchangePanel, nullptr);
  EXPECT_EQ(panels->helpMov, nullptr);
  ASSERT_EQ(panels->dynamicPanel->numChildren(), 1);
  EXPECT_EQ(panels->dynamicPanel->getChildAt(0), panels->alertPanel);
  EXPECT_TRUE(log.contains("no music panel is installed")) << log.all();
  EXPECT_TRUE(log.contains("no exchange panel is installed")) << log.all();
  EXPECT_TRUE(log.contains("no exchange manual movie is installed")) << log.all();

  // Start-up may already have logged errors, so only the increase counts: the four requests below
  // must add exactly one each. The getters are called after the comparison and stay outside it.
  const std::size_t errorsBefore = log.countAtLeast(platform::core::LogLevel::Error);
  Kel::playMusicList({"live01"}, true);
  Kel::musicControlPanelOpen(true);
  Kel::openCreditExchange("player7", 100, 0, "1:1", "1:1");
  Kel::closeExchange();
  EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Error), errorsBefore + 4);
  EXPECT_TRUE(log.contains("openCreditExchange refused")) << log.all();
  EXPECT_EQ(Kel::getVolume(), 0);
  EXPECT_FALSE(Kel::getMusicMute());
  // -1 stands for no track, as 0 could be a real index.
  EXPECT_EQ(Kel::getMusicPlayIndex(), -1);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "");
  // The host's own windows work as ever.
  Kel::setPanelsScale(1.5);
  Kel::createAlert("still here", "", framework::Close::Shown, framework::Modal::Yes);
  frame();
  EXPECT_TRUE(panels->alertPanel->visible());
}

// ---- loading prompt ---------------------------------------------------------------------------

TEST_F(PanelHost, TheLoadingPromptStartsHiddenAndCentredOnceOnTheStage) {
  start();
  auto& lp = *panels->loadingPrompt;
  EXPECT_FALSE(lp.visible());
  for (const auto& part : {std::shared_ptr<display::DisplayObject>(lp.round()),
                           std::shared_ptr<display::DisplayObject>(lp.loadingText()),
                           std::shared_ptr<display::DisplayObject>(lp.progressBar()),
                           std::shared_ptr<display::DisplayObject>(lp.progressText())})
    EXPECT_FALSE(part->visible()) << part->name();
  EXPECT_EQ(lp.progressText()->text(), "");
  EXPECT_EQ(lp.progressBar()->totalFrames(), 100);
  // Its fixed size in the show-all frame of 1000 x 700.
  EXPECT_EQ(lp.width(), 109);
  // Centring works with half the space left over: (1000 - 109) / 2 = 445.5 across and (700 - 28) /
  // 2 = 336 down.
  EXPECT_EQ(lp.x(), (1000 - 109) / 2.0);
  EXPECT_EQ(lp.y(), (700 - 28) / 2.0);
  // Re-centred on a stage resize in no-scale mode, by its size times the panels scale.
  stage->setScaleMode(display::StageScaleMode::NoScale);
  // The scale change alone re-centres the prompt, with no resize and no frame in between: its
  // width counts as 109 * 2 = 218, which gives x = 459.
  Kel::setPanelsScale(2);
  EXPECT_EQ(lp.x(), (1136 - 218) / 2.0);
  stage->setScreenSize(1500, 900);
  EXPECT_EQ(lp.x(), (1500 - 218) / 2.0);
  EXPECT_EQ(lp.y(), (900 - 56) / 2.0);
  // Opening does not move it.
  lp.setPosition(3, 4);
  lp.openLoadingPrompt();
  EXPECT_EQ(lp.x(), 3);
}

TEST_F(PanelHost, TheLoadingPromptShowsItsProgress) {
  start();
  auto& lp = *panels->loadingPrompt;
  struct Case {
    int percent;
    const char* text;
    // Movie frames count from 1, so 0 % and 1 % share frame 1, and from there on the frame equals
    // the percentage. Input is clamped to 0..100 first: -5 shows "0" on frame 1, 250 shows "100"
    // on frame 100.
    int frame;
  } cases[] = {{-5, "0", 1}, {0, "0", 1}, {1, "1", 1}, {40, "40", 40}, {100, "100", 100}, {250, "100", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    Kel::setLoadingPromptProgress(c.percent);
    // Setting the progress brings up the prompt by itself; nothing has opened it before the first
    // case.
    EXPECT_TRUE(lp.visible());
    EXPECT_TRUE(lp.progressBar()->visible());
    EXPECT_EQ(lp.progressBar()->currentFrame(), c.frame);
    EXPECT_FALSE(lp.progressBar()->isPlaying());
    EXPECT_EQ(lp.progressText()->text(), c.text);
  }
  // Progress alone never shows the spinner and the caption; closing the progress leaves an
  // empty prompt up until the prompt itself closes.
  EXPECT_FALSE(lp.round()->visible());
  EXPECT_FALSE(lp.loadingText()->visible());
  Kel::closeLoadingPromptProgress();
  EXPECT_TRUE(lp.visible());
  EXPECT_FALSE(lp.progressBar()->visible());
  EXPECT_EQ(lp.progressBar()->currentFrame(), 1);
  EXPECT_FALSE(lp.progressText()->visible());
  EXPECT_EQ(lp.progressText()->text(), "");
  Kel::closeLoadingPrompt();
  EXPECT_FALSE(lp.visible());
}

TEST_F(PanelHost, OpeningAndClosingTheLoadingPrompt) {
  start();
  auto& lp = *panels->loadingPrompt;
  Kel::openLoadingPrompt();
  EXPECT_TRUE(lp.visible());
  EXPECT_TRUE(lp.round()->visible());
  EXPECT_TRUE(lp.loadingText()->visible());
  EXPECT_FALSE(lp.progressBar()->visible());
  // Opening again without closing adds the bar to the prompt already up, starting from 0.
  Kel::openLoadingPrompt(true);
  EXPECT_TRUE(lp.progressBar()->visible());
  EXPECT_EQ(lp.progressBar()->currentFrame(), 1);
  EXPECT_EQ(lp.progressText()->text(), "0");
  Kel::setLoadingPromptProgress(70);
  // Closing also rewinds the bar from 70 to frame 1 and empties the text, so the next opening
  // cannot flash the old progress.
  Kel::closeLoadingPrompt();
  EXPECT_FALSE(lp.visible());
  EXPECT_FALSE(lp.round()->visible());
  EXPECT_FALSE(lp.loadingText()->visible());
  EXPECT_FALSE(lp.progressBar()->visible());
  EXPECT_EQ(lp.progressBar()->currentFrame(), 1);
  EXPECT_EQ(lp.progressText()->text(), "");
}

TEST_F(PanelHost, CallsMadeBeforeTheFacadeIsReadyReachThePanelsOnItsFirstFrame) {
  Kel::openLoadingPrompt(true);
  Kel::createAlert("net down", "", framework::Close::Shown, framework::Modal::Yes);
  panels = Panels::create("");
  // With zero frames the facade is initialised but "Init" has not gone out, so the two earlier
  // calls are still held back. The next frame() delivers them.
  start(0);
  EXPECT_FALSE(panels->loadingPrompt->visible());
  frame();
  EXPECT_TRUE(panels->loadingPrompt->visible());
  EXPECT_EQ(panels->loadingPrompt->progressText()->text(), "0");
  EXPECT_TRUE(panels->alertPanel->visible());
  EXPECT_EQ(panels->alertPanel->textField()->text(), "net down");
}

TEST_F(PanelHost, NothingCallsIntoAHostThatIsGone) {
  // A host that the facade does not hold, driven directly, then dropped with everything under
  // way: fades, the mask, the bus and stage listeners.
  auto host = Panels::create("");
  stage->addChild(host);
  host->createAlert("bye", "", framework::Close::Shown, framework::Modal::Yes);
  host->openCreditExchange("u1", 100, 0, "1:1", "1:1");
  host->openLoadingPrompt(true);
  // Stopping after 100 ms, here and again after the closes, leaves fades unfinished when the host
  // is dropped.
  loop.advance(100);
  host->closeAlert();
  host->closeExchange();
  loop.advance(100);
  stage->removeChild(host);
  // The stage has let go of the host, so the local pointer should be the last owner. If the weak
  // pointer does not expire, a fade or listener is still keeping the host alive.
  std::weak_ptr<Panels> gone = host;
  host.reset();
  EXPECT_TRUE(gone.expired());
  // These last steps have no expectations: they run the clock past every fade and fire the scale
  // and resize events the host listened to. A callback left behind would reach into the destroyed
  // host.
  loop.advance(2000);
  framework::KelStatusEvent e(framework::SET_PANELS_SCALE);
  Kel::dispatchEvent(e);
  stage->setScaleMode(display::StageScaleMode::NoScale);
  stage->setScreenSize(1300, 700);
}

}  // namespace
