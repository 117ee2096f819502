// Buttons: state frames by pointer and by touch, language frames, the pointer area, the
// autoMouseStatus mark, art symbols as buttons, and buttons that go away while others still
// hold a way to reach them.
#include "framework/utils/ButtonEx.h"

#include <gtest/gtest.h>

#include "platform/art/ArtLibrary.h"
#include "tests/framework/widgets/Widgets.h"
#include "tests/support/LogCapture.h"

using framework::ButtonEx;
using testsupport::pointerDown;
using testsupport::pointerMove;
using testsupport::pointerUp;
using namespace widgets;

namespace {

// The button of the default look stands at (100, 100) with its face over (110..210, 105..145).
constexpr double IN_X = 150, IN_Y = 120;
constexpr double OUT_X = 400, OUT_Y = 400;

// One pointer step and the state the button shows after it.
struct Step {
  char op;  // 'm' move, 'd' press, 'u' release
  bool inside;
  const char* state;
};

void run(Stage& stage, ButtonEx& b, const std::vector<Step>& steps, int touchId, const std::string& what) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const double x = s.inside ? IN_X : OUT_X, y = s.inside ? IN_Y : OUT_Y;
    if (s.op == 'm') pointerMove(stage, x, y, touchId);
    if (s.op == 'd') pointerDown(stage, x, y, touchId);
    if (s.op == 'u') pointerUp(stage, x, y, touchId);
    EXPECT_EQ(b.currentButtonStatus(), s.state) << what << ", step " << i;
    EXPECT_EQ(b.currentLabel(), s.state) << what << ", step " << i;
  }
}

class ButtonExTest : public WidgetTest {};

TEST_F(ButtonExTest, DesktopPointerDrivesOverAndDown) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* announced;
  };
  const std::vector<Case> cases = {
      {"hover, press, release inside, leave",
       {{'m', true, "over"}, {'d', true, "down"}, {'u', true, "over"}, {'m', false, "up"}},
       "over,down,over,up"},
      {"pressed, dragged off and released far away",
       {{'m', true, "over"}, {'d', true, "down"}, {'m', false, "up"}, {'u', false, "up"}},
       "over,down,up"},
      {"pressed, dragged off and back, released over it",
       {{'d', true, "down"}, {'m', false, "up"}, {'m', true, "over"}, {'u', true, "over"}},
       "over,down,up,over"},
      // Any release on the stage reaches every button; the first state is announced.
      {"a press and release elsewhere on the stage",
       {{'d', false, "up"}, {'u', false, "up"}},
       "up"},
  };
  for (const auto& c : cases) {
    auto b = button();
    Announced seen(*b);
    EXPECT_FALSE(b->isTouchDevice());
    run(*stage, *b, c.steps, 0, c.what);
    EXPECT_EQ(seen.take(), c.announced) << c.what;
    pointerMove(*stage, OUT_X, OUT_Y);
    stage->removeChild(b);
  }
}

TEST_F(ButtonExTest, TouchDeviceNeverShowsOverAndFollowsTheHeldFinger) {
  for (const char* device : {"phone", "tablet"}) {
    useDevice(device);
    auto b = button();
    Announced seen(*b);
    EXPECT_TRUE(b->isTouchDevice()) << device;
    // The finger presses, slides off, slides back while held, and lifts.
    run(*stage, *b, {{'d', true, "down"}, {'m', false, "up"}, {'m', true, "down"}, {'u', true, "up"}}, 1, device);
    EXPECT_EQ(seen.take(), "down,up,down,up") << device;
    // A pointer that only passes over a touch button changes nothing.
    run(*stage, *b, {{'m', false, "up"}, {'m', true, "up"}, {'m', false, "up"}}, 0, device);
    EXPECT_EQ(seen.take(), "") << device;
    stage->removeChild(b);
  }
}

TEST_F(ButtonExTest, TouchRulesFollowTheSystemText) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"iPhone OS 7.0 iPhone5,1", true}, {"iPhone OS 7.0 iPad3,4", true}, {"Linux 3.4.0", true},
      {"Windows 10", false},             {"Mac OS 10.9.2", false},        {"", false},
  };
  for (const auto& [os, touch] : cases) EXPECT_EQ(ButtonEx::touchRulesFor(os), touch) << os;
  // The device profiles: a desktop by default.
  for (const auto& [device, touch] : std::vector<std::pair<const char*, bool>>{{"", false}, {"desktop", false}, {"phone", true}, {"tablet", true}}) {
    useDevice(device);
    EXPECT_EQ(ButtonEx::touchRulesFor(ButtonEx::osText()), touch) << device;
  }
}

TEST_F(ButtonExTest, TheSameStateTwiceIsAnnouncedOnceAndOnlyKnownStatesAreTaken) {
  auto b = button();
  Announced seen(*b);
  b->setButtonStatus("over");
  b->setButtonStatus("over");
  b->setButtonStatus(ButtonEx::OUT);
  b->setButtonStatus("no");
  EXPECT_EQ(b->currentButtonStatus(), "over");
  b->setButtonStatus("down");
  EXPECT_EQ(seen.take(), "over,down");
  EXPECT_EQ(b->currentLabel(), "down");
}

TEST_F(ButtonExTest, AFrameWithAnotherLabelKeepsItsLookWhileTheStateStillFollows) {
  auto b = button(CodeButton::Look::of({"up", "over", "down", "no"}));
  Announced seen(*b);
  b->gotoAndStop("no");
  pointerMove(*stage, IN_X, IN_Y);
  EXPECT_EQ(b->currentButtonStatus(), "over");
  pointerDown(*stage, IN_X, IN_Y);
  EXPECT_EQ(b->currentButtonStatus(), "down");
  pointerUp(*stage, OUT_X, OUT_Y);
  EXPECT_EQ(b->currentLabel(), "no");
  EXPECT_EQ(seen.take(), "");
}

TEST_F(ButtonExTest, AutoMouseStatusFreezesTheLook) {
  auto b = button();
  Announced seen(*b);

  // Writing false on a pointer-driven button that is pressed leaves it down.
  pointerDown(*stage, IN_X, IN_Y);
  b->setAutoMouseStatus(false);
  EXPECT_EQ(b->currentLabel(), "down");
  // Frozen: the pointer changes nothing, but the code still can.
  pointerUp(*stage, OUT_X, OUT_Y);
  pointerMove(*stage, IN_X, IN_Y);
  EXPECT_EQ(b->currentLabel(), "down");
  EXPECT_TRUE(b->isPointerInside());  // tracked even while frozen
  b->setButtonStatus("over");
  EXPECT_EQ(b->currentLabel(), "over");
  // Writing false again on a frozen button puts it back to up.
  b->setAutoMouseStatus(false);
  EXPECT_EQ(b->currentLabel(), "up");
  EXPECT_FALSE(b->autoMouseStatus());
  // Back to pointer-driven: "up" first, then the pointer rules again.
  b->setButtonStatus("down");
  b->setAutoMouseStatus(true);
  EXPECT_EQ(b->currentLabel(), "up");
  pointerMove(*stage, OUT_X, OUT_Y);
  pointerMove(*stage, IN_X, IN_Y);
  EXPECT_EQ(b->currentLabel(), "over");
  EXPECT_EQ(seen.take(), "over,down,over,up,down,up,over");
}

TEST_F(ButtonExTest, LeavingTheStageResetsAPointerDrivenButtonOnly) {
  auto driven = button();
  auto frozen = button({}, 300, 100);
  frozen->setAutoMouseStatus(false);
  frozen->setButtonStatus("down");
  pointerDown(*stage, IN_X, IN_Y);
  ASSERT_EQ(driven->currentLabel(), "down");
  stage->removeChild(driven);
  stage->removeChild(frozen);
  EXPECT_EQ(driven->currentLabel(), "up");
  EXPECT_EQ(frozen->currentLabel(), "down");
}

TEST_F(ButtonExTest, LanguageFramesFollowTheButtonLanguage) {
  const auto lang = CodeButton::Look::of({"tw", "cn", "us"}).withBackground();
  auto withUs = button(lang);
  auto withoutUs = button(CodeButton::Look::of({"tw", "cn"}).withBackground(), 300, 100);
  auto plain = button({}, 500, 100);
  EXPECT_TRUE(withUs->isLanguageButton());
  EXPECT_FALSE(plain->isLanguageButton());
  EXPECT_EQ(withUs->currentLabel(), "tw");

  struct Case {
    const char* lang;
    const char* withUs;
    const char* withoutUs;
  };
  for (const Case& c : {Case{"cn", "cn", "cn"}, Case{"ug", "us", "cn"}, Case{"tw", "tw", "tw"}, Case{"us", "us", "tw"}}) {
    ButtonEx::setLang(c.lang);
    EXPECT_EQ(ButtonEx::lang(), c.lang);
    EXPECT_EQ(withUs->currentLabel(), c.withUs) << c.lang;
    EXPECT_EQ(withoutUs->currentLabel(), c.withoutUs) << c.lang;
    EXPECT_EQ(plain->currentLabel(), "up") << c.lang;
  }
  // A button made later starts in the present language.
  ButtonEx::setLang("cn");
  EXPECT_EQ(button(lang, 700, 100)->currentLabel(), "cn");
}

TEST_F(ButtonExTest, ALanguageButtonShowsItsStateInItsBackground) {
  ButtonEx::setLang("cn");
  auto b = button(CodeButton::Look::of({"tw", "cn", "us"}).withBackground());
  Announced seen(*b);
  auto bg = b->getChildByNameAs<MovieClip>("background");
  EXPECT_TRUE(b->buttonMode());
  pointerMove(*stage, IN_X, IN_Y);
  pointerDown(*stage, IN_X, IN_Y);
  EXPECT_EQ(bg->currentLabel(), "down");
  EXPECT_EQ(b->currentLabel(), "cn");
  EXPECT_EQ(seen.take(), "over,down");
}

TEST_F(ButtonExTest, ALanguageButtonWithoutBackgroundRecordsTheStateOnly) {
  auto b = button(CodeButton::Look::of({"tw", "cn", "us"}));
  Announced seen(*b);
  EXPECT_FALSE(b->buttonMode());  // no hand pointer
  pointerMove(*stage, IN_X, IN_Y);
  pointerDown(*stage, IN_X, IN_Y);
  EXPECT_EQ(b->currentButtonStatus(), "down");
  EXPECT_EQ(b->currentLabel(), "tw");
  EXPECT_EQ(seen.take(), "");
}

TEST_F(ButtonExTest, TheMadeRectangleIsThePointerAreaOnTopOfEverything) {
  // Two small squares at opposite corners: the gap between them still belongs to the button.
  auto b = button(CodeButton::Look{}.withGap());
  const auto& rect = b->generatedHitArea();
  ASSERT_TRUE(rect);
  EXPECT_EQ(b->hitArea(), rect);
  EXPECT_EQ(b->getChildIndex(rect), b->numChildren() - 1);
  EXPECT_EQ(rect->x(), 10);
  EXPECT_EQ(rect->y(), 5);
  EXPECT_EQ(rect->width(), 100);
  EXPECT_EQ(rect->height(), 40);
  EXPECT_FALSE(b->getChildByName("face")->mouseEnabled());
  EXPECT_EQ(stage->hitTarget(160, 125), b);  // in the gap
  EXPECT_EQ(stage->hitTarget(OUT_X, OUT_Y), stage);
  EXPECT_TRUE(b->buttonMode());
}

TEST_F(ButtonExTest, ASensorChildIsThePointerAreaInstead) {
  auto b = button(CodeButton::Look{}.withBackground().withSensor());
  auto sensor = b->getChildByName("sensor");
  EXPECT_EQ(b->hitArea(), sensor);
  EXPECT_EQ(sensor->alpha(), 0);
  EXPECT_EQ(b->generatedHitArea()->parent(), nullptr);
  EXPECT_FALSE(b->getChildByNameAs<MovieClip>("background")->mouseChildren());
  // The sensor is a circle of radius 15 in the middle of the face (160, 125 on the stage).
  EXPECT_EQ(stage->hitTarget(160, 125), b);
  EXPECT_EQ(stage->hitTarget(115, 108), stage);  // on the face, off the sensor
}

TEST_F(ButtonExTest, AChildThatAFrameBringsBackIsKeptBelowTheRectangleAndOffThePointer) {
  auto b = button(CodeButton::Look{}.withGlowOn("down"));
  ASSERT_EQ(b->getChildByName("glow"), nullptr);
  b->setButtonStatus("down");
  auto glow = b->getChildByName("glow");
  ASSERT_TRUE(glow);
  EXPECT_FALSE(glow->mouseEnabled());
  EXPECT_EQ(b->getChildIndex(b->generatedHitArea()), b->numChildren() - 1);
}

TEST_F(ButtonExTest, AButtonThatGoesAwayIsNeverCalledAgain) {
  // Off the stage and destroyed: the stage's releases no longer reach it.
  {
    auto b = button();
    EXPECT_EQ(stage->listenerCount(MouseEvent::MOUSE_UP), 1u);
    pointerDown(*stage, IN_X, IN_Y);
    stage->removeChild(b);
  }
  EXPECT_EQ(stage->listenerCount(MouseEvent::MOUSE_UP), 0u);
  pointerUp(*stage, IN_X, IN_Y);
  ButtonEx::setLang("cn");

  // A listener that drops the last hold on the button while it announces a state.
  auto held = ButtonEx::create<CodeButton>(CodeButton::Look{});
  held->addEventListener(framework::ButtonExEvent::ButtonStatus, [&held](platform::core::Event&) { held.reset(); });
  held->setButtonStatus("over");
  EXPECT_EQ(held, nullptr);

  // A button that outlives its stage.
  auto survivor = button();
  stage.reset();
  survivor->setButtonStatus("down");
  EXPECT_EQ(survivor->currentLabel(), "down");
}

// Art symbols become buttons with their own frames: what a frame changes is set by the frames,
// what no frame changes is left to the code.
TEST_F(ButtonExTest, AnArtSymbolBecomesTheButtonsOwnTimeline) {
  platform::art::ArtLibrary lib;
  ASSERT_TRUE(lib.loadString(R"(<art>
    <symbol name="Key" frame="up">
      <rect name="face" width="80" height="30" fill="#224466"/>
      <text name="caption" y="5" width="80" height="20">OK</text>
      <circle name="glow" x="70" y="5" r="4" fill="#FFFF00"/>
      <frame label="up" children="face,caption"/>
      <frame label="over"><set target="face" tint="#3366AA"/></frame>
      <frame label="down"><set target="face" tint="#112233"/><set target="caption" y="7" text="GO"/></frame>
    </symbol></art>)")
                  .ok());
  auto b = ButtonEx::fromArt("Key", lib);
  stage->addChild(b);
  EXPECT_EQ(b->name(), "Key");
  EXPECT_EQ(b->currentLabel(), "up");
  ASSERT_EQ(b->totalFrames(), 3);
  auto face = b->getChildByName("face");
  auto caption = b->getChildByNameAs<TextField>("caption");
  ASSERT_TRUE(face && caption);
  EXPECT_EQ(b->getChildByName("glow"), nullptr);

  face->setX(3);  // no frame moves the face
  b->setButtonStatus("over");
  ASSERT_TRUE(b->getChildByName("glow"));
  EXPECT_EQ(face->colorTransform().color(), 0x3366AAu);
  b->setButtonStatus("down");
  EXPECT_EQ(caption->y(), 7);
  EXPECT_EQ(caption->text(), "GO");
  b->setButtonStatus("up");
  EXPECT_TRUE(face->colorTransform().isIdentity());
  EXPECT_EQ(caption->y(), 5);
  EXPECT_EQ(caption->text(), "OK");
  EXPECT_EQ(face->x(), 3);
  EXPECT_EQ(b->getChildByName("glow"), nullptr);
  // And the pointer drives it like any other button.
  pointerMove(*stage, 20, 10);
  EXPECT_EQ(b->currentLabel(), "over");
}

TEST_F(ButtonExTest, TheWidgetArtBuildsCleanButtons) {
  platform::art::ArtLibrary lib;
  testsupport::LogCapture logs;
  ASSERT_TRUE(lib.load("assets/art/widgets").ok());
  struct Case {
    const char* symbol;
    bool language;
    bool sensor;
  };
  for (const Case& c : {Case{"WidgetButton", false, false}, Case{"WidgetLangButton", true, false},
                        Case{"WidgetRoundButton", false, true}, Case{"WidgetListItem", false, false}}) {
    auto b = ButtonEx::fromArt(c.symbol, lib);
    EXPECT_EQ(b->isLanguageButton(), c.language) << c.symbol;
    EXPECT_EQ(b->hitArea() == b->getChildByName("sensor"), c.sensor) << c.symbol;
    b->setButtonStatus("over");
    if (!c.language) {
      EXPECT_EQ(b->currentLabel(), "over") << c.symbol;
    }
  }
  EXPECT_TRUE(lib.check().empty());
  EXPECT_EQ(logs.countAtLeast(platform::core::LogLevel::Warn), 0u) << logs.all();
}

}  // namespace
