// Pointer and touch input entering at the stage: press capture, clicks, over and out, swipes,
// dragging and keyboard focus.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Display.h"
#include "tests/support/Harness.h"
#include "tests/support/Input.h"

using namespace platform::display;
using testsupport::pointerDown;
using testsupport::pointerMove;
using testsupport::pointerUp;

namespace {
// The rectangle starts at the sprite's own origin, so a local coordinate is the pointer's position
// less x and y, as long as nothing is rotated or scaled.
std::shared_ptr<Sprite> box(const std::string& name, double x, double y, double w, double h) {
  auto s = Sprite::create(name);
  s->graphics().beginFill(0x336699);
  s->graphics().drawRect(0, 0, w, h);
  s->setPosition(x, y);
  return s;
}

// The order of the members matters: stage is built from loop.runtime, so loop must come first, and
// it is destroyed after the stage that uses it.
struct Fixture {
  testsupport::ManualLoop loop;
  std::shared_ptr<Stage> stage = Stage::create(loop.runtime);
  std::vector<std::string> log;

  // The lambda keeps the bare pointer t and a reference to o, so pass string literals and objects
  // that are still alive when the event fires. With onlyAtTarget an event bubbling up from a child
  // is dropped; without it, it is logged under the name of the listening object.
  void listen(DisplayObject& o, std::initializer_list<const char*> types, bool onlyAtTarget = true) {
    for (const char* t : types) {
      o.addEventListener(t, [this, &o, t, onlyAtTarget](platform::core::Event& e) {
        if (onlyAtTarget && e.target() != &o) return;
        std::string who = &o == stage.get() ? "stage" : o.name();
        log.push_back(who + ":" + t);
      });
    }
  }
  // Reading the log also empties it, so each check sees only the events since the one before.
  std::string joined() {
    std::string s;
    for (const auto& l : log) s += (s.empty() ? "" : " ") + l;
    log.clear();
    return s;
  }
};
}  // namespace

TEST(Input, TheWheelTurnsOverWhatIsUnderThePointer) {
  Fixture f;
  auto outer = box("outer", 100, 100, 200, 200);
  auto inner = box("inner", 50, 50, 50, 50);
  outer->addChild(inner);
  f.stage->addChild(outer);
  std::vector<std::string> seen;
  auto record = [&](platform::core::Event& e) {
    auto* w = e.as<MouseEvent>();
    seen.push_back(dynamic_cast<DisplayObject*>(e.currentTarget())->name() + " " + std::to_string(w->delta) + " " +
                   std::to_string(static_cast<int>(w->localX)) + "," + std::to_string(static_cast<int>(w->localY)));
  };
  auto a = inner->subscribe(MouseEvent::MOUSE_WHEEL, record);
  auto b = outer->subscribe(MouseEvent::MOUSE_WHEEL, record);

  // inner's origin lies at 150,150 on the stage, so the pointer is at 10,20 in it. outer logs the
  // same 10,20 and not 60,70, because the local coordinates belong to the target and not to the
  // object now listening.
  testsupport::wheel(*f.stage, 160, 170, 2);  // over inner: it bubbles to outer
  testsupport::wheel(*f.stage, 110, 110, -1);  // over outer alone
  testsupport::wheel(*f.stage, 500, 500, 3);   // over nothing of theirs
  testsupport::wheel(*f.stage, 160, 170, 0);   // no turn: nothing
  EXPECT_EQ(seen, (std::vector<std::string>{"inner 2 10,20", "outer 2 10,20", "outer -1 10,10"}));
  // The last call turned nothing and sent no event, yet its position was taken in: 160, not the
  // 500 of the call before.
  EXPECT_EQ(f.stage->stageMouseX(), 160);
}

TEST(Input, PressCapturesMoveAndReleaseAndClickNeedsTheReleaseOver) {
  Fixture f;
  auto a = box("a", 0, 0, 100, 100);
  auto b = box("b", 200, 0, 100, 100);
  f.stage->addChild(a);
  f.stage->addChild(b);
  for (auto* o : {a.get(), b.get()}) f.listen(*o, {"mouseDown", "mouseMove", "mouseUp", "click"});
  // The stage listens without the target filter so that the release bubbling up from a shows in
  // the log.
  f.listen(*f.stage, {"mouseUp"}, false);

  pointerDown(*f.stage, 50, 50);
  pointerMove(*f.stage, 250, 50);  // over b, but the press holds a
  pointerUp(*f.stage, 250, 50);
  // The move and the release at 250 go to a although b lies there and listens too. No click
  // follows, since the release was not over a.
  EXPECT_EQ(f.joined(), "a:mouseDown a:mouseMove a:mouseUp stage:mouseUp");

  pointerDown(*f.stage, 50, 50);
  pointerUp(*f.stage, 60, 60);
  // The click comes only after the release has bubbled all the way to the stage.
  EXPECT_EQ(f.joined(), "a:mouseDown a:mouseUp stage:mouseUp a:click");

  // Without a press, moves go to what lies under the pointer.
  pointerMove(*f.stage, 250, 50);
  EXPECT_EQ(f.joined(), "b:mouseMove");
}

TEST(Input, ReleaseReachesTheStageWhenThePressedObjectLeft) {
  Fixture f;
  auto a = box("a", 0, 0, 100, 100);
  f.stage->addChild(a);
  f.listen(*a, {"mouseUp", "click"});
  f.listen(*f.stage, {"mouseUp"}, false);
  // The press handler takes a off the stage in mid-press. The release then has no pressed object
  // to go to, so a gets neither mouseUp nor click, but a listener on the stage still learns that
  // the press is over.
  a->addEventListener("mouseDown", [&](platform::core::Event&) { f.stage->removeChild(a); });
  pointerDown(*f.stage, 50, 50);
  pointerUp(*f.stage, 50, 50);
  EXPECT_EQ(f.joined(), "stage:mouseUp");
}

TEST(Input, OverOutAndRollEventsInOrder) {
  Fixture f;
  auto outer = box("outer", 0, 0, 200, 100);
  auto inner = box("inner", 0, 0, 50, 50);
  auto other = box("other", 300, 0, 50, 50);
  outer->addChild(inner);
  f.stage->addChild(outer);
  f.stage->addChild(other);
  // The target filter of listen matters here: without it outer would also log the mouseOver and
  // mouseOut that bubble up from inner.
  for (auto* o : {outer.get(), inner.get(), other.get()}) f.listen(*o, {"mouseOver", "mouseOut", "rollOver", "rollOut"});

  pointerMove(*f.stage, 150, 50);
  EXPECT_EQ(f.joined(), "outer:rollOver outer:mouseOver");
  pointerMove(*f.stage, 10, 10);  // into a child: out of the parent, but no roll out
  // inner is inside outer, so the pointer has not left outer as a whole: only the mouse pair
  // changes hands, and the roll over goes to inner alone.
  EXPECT_EQ(f.joined(), "outer:mouseOut inner:rollOver inner:mouseOver");
  pointerMove(*f.stage, 20, 20);
  EXPECT_EQ(f.joined(), "");
  pointerMove(*f.stage, 310, 10);
  // Leaving goes from the inside out, mouseOut first and then a rollOut for each container left
  // behind. Only after that does the new object hear of the pointer.
  EXPECT_EQ(f.joined(), "inner:mouseOut inner:rollOut outer:rollOut other:rollOver other:mouseOver");
}

TEST(Input, TouchesSendTouchEventsAndTheFirstDrivesTheMouse) {
  Fixture f;
  auto a = box("a", 0, 0, 100, 100);
  auto b = box("b", 200, 0, 100, 100);
  f.stage->addChild(a);
  f.stage->addChild(b);
  f.listen(*a, {"touchBegin", "touchMove", "touchEnd", "touchTap", "mouseDown", "mouseUp", "click"});
  // b listens for mouseDown so that a mouse copy of the second finger would show up in the log.
  f.listen(*b, {"touchBegin", "touchEnd", "touchTap", "mouseDown"});
  int idSeen = 0;
  bool primarySeen = false;
  a->on<TouchEvent>("touchBegin", [&](TouchEvent& e) {
    idSeen = e.touchPointID;
    primarySeen = e.isPrimaryTouchPoint;
  });

  pointerDown(*f.stage, 10, 10, 7);
  pointerDown(*f.stage, 210, 10, 8);  // a second finger: touch events only
  pointerUp(*f.stage, 210, 10, 8);
  pointerMove(*f.stage, 20, 20, 7);
  pointerUp(*f.stage, 20, 20, 7);
  EXPECT_EQ(idSeen, 7);
  EXPECT_TRUE(primarySeen);
  // For the first finger each mouse event comes before its touch event, and the click before
  // touchEnd. The move from 10 to 20 does not spoil the tap.
  EXPECT_EQ(f.joined(),
            "a:mouseDown a:touchBegin b:touchBegin b:touchEnd b:touchTap a:touchMove a:mouseUp a:click a:touchEnd "
            "a:touchTap");
  // A move of a finger that is not down is ignored.
  pointerMove(*f.stage, 20, 20, 9);
  EXPECT_EQ(f.joined(), "");
}

TEST(Input, SwipesAreRecognisedInGestureMode) {
  Fixture f;
  auto carousel = box("carousel", 0, 0, 600, 400);
  f.stage->addChild(carousel);
  std::vector<std::pair<double, double>> swipes;
  carousel->on<TransformGestureEvent>(TransformGestureEvent::GESTURE_SWIPE,
                                      [&](TransformGestureEvent& e) { swipes.emplace_back(e.offsetX, e.offsetY); });
  testsupport::touchSwipe(*f.stage, 300, 200, 400, 210);  // touch-point mode: no gestures
  EXPECT_TRUE(swipes.empty());

  f.stage->setInputMode(InputMode::Gesture);
  struct Case {
    double x0, y0, x1, y1;
    double ox, oy;
  };
  // The longer axis decides and the result is a unit step: 5 across and 200 down gives 0,1.
  // Positive y points down the screen.
  const std::vector<Case> cases = {
      {300, 200, 400, 210, 1, 0},   // right
      {300, 200, 200, 190, -1, 0},  // left
      {300, 100, 305, 300, 0, 1},   // down
      {300, 300, 300, 200, 0, -1},  // up
  };
  for (const auto& c : cases) {
    swipes.clear();
    testsupport::touchSwipe(*f.stage, c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(swipes.size(), 1u) << c.x0 << "," << c.y0;
    EXPECT_EQ(swipes[0], std::make_pair(c.ox, c.oy));
  }
  // Too short, diagonal, or too slow: no swipe.
  swipes.clear();
  // The first moves only 20. The second goes 60 across and 50 down, too even for either axis to
  // win.
  testsupport::touchSwipe(*f.stage, 300, 200, 320, 200);
  testsupport::touchSwipe(*f.stage, 300, 200, 360, 250);
  pointerDown(*f.stage, 100, 100, 3);
  // The 200 units covered would be enough, so it is the time on the manual clock alone that rules
  // this one out.
  f.loop.advance(Stage::SWIPE_MAX_MS + 100);
  pointerUp(*f.stage, 300, 100, 3);
  EXPECT_TRUE(swipes.empty());
}

TEST(Input, DragFollowsThePointerWithinBounds) {
  Fixture f;
  auto parent = Sprite::create();
  parent->setPosition(100, 100);
  f.stage->addChild(parent);
  auto box1 = box("box", 10, 10, 50, 50);
  parent->addChild(box1);
  // The bounds are in the parent's space and limit the box's position, not its edges. With false
  // the box keeps the grip: pressed at 120 while it stands at 110 on the stage, it stays 10 behind
  // the pointer, so a move to 150 gives x = 150 - 100 - 10 = 40.
  box1->addEventListener("mouseDown", [&](platform::core::Event&) { box1->startDrag(false, Rectangle{0, 0, 100, 40}); });
  box1->addEventListener("mouseUp", [&](platform::core::Event&) { box1->stopDrag(); });
  pointerDown(*f.stage, 120, 120);
  pointerMove(*f.stage, 150, 130);
  EXPECT_EQ(box1->x(), 40);
  EXPECT_EQ(box1->y(), 20);
  pointerMove(*f.stage, 400, 400);  // clamped to the bounds
  EXPECT_EQ(box1->x(), 100);
  EXPECT_EQ(box1->y(), 40);
  // The pointer is far off the clamped box by now. The release still reaches it because the press
  // holds it, and without that stopDrag would not run and the next move would pull x to 20.
  pointerUp(*f.stage, 400, 400);
  pointerMove(*f.stage, 130, 130);
  EXPECT_EQ(box1->x(), 100);
}

TEST(Input, LocalCoordinatesOfRotatedContainers) {
  Fixture f;
  auto card = box("card", 300, 200, 150, 210);
  card->setRotation(90);
  f.stage->addChild(card);
  double lx = -1, ly = -1;
  card->on<MouseEvent>("mouseDown", [&](MouseEvent& e) {
    lx = e.localX;
    ly = e.localY;
  });
  // A quarter turn sends local x down the stage and local y to the left. From the card's origin at
  // 300,200 the press lies 10 left and 10 down, which is 10,10 in the card.
  pointerDown(*f.stage, 290, 210);
  EXPECT_NEAR(lx, 10, 1e-9);
  EXPECT_NEAR(ly, 10, 1e-9);
  EXPECT_NEAR(card->mouseX(), 10, 1e-9);
  EXPECT_NEAR(card->mouseY(), 10, 1e-9);
}

TEST(Input, FocusedInputFieldTakesRestrictedTyping) {
  Fixture f;
  auto field = TextField::create("account");
  field->setType(TextFieldType::Input);
  field->setRestrict("a-z0-9");
  field->setMaxChars(5);
  field->setPosition(10, 10);
  f.stage->addChild(field);
  int changes = 0;
  field->addEventListener(Event::CHANGE, [&](platform::core::Event&) { ++changes; });
  f.stage->textInput("ignored");  // nothing has the focus yet
  pointerDown(*f.stage, 20, 20);
  pointerUp(*f.stage, 20, 20);
  EXPECT_EQ(f.stage->focus(), field);
  f.stage->textInput("aB3-x");
  // B is refused because only small letters are allowed, and the dash because in the restriction
  // it marks a range and is not itself a permitted character.
  EXPECT_EQ(field->text(), "a3x");
  f.stage->textInput("yzw");
  // Typing that does not fit is cut, not refused as a whole: y and z fill the field and w is lost.
  EXPECT_EQ(field->text(), "a3xyz");  // five at most
  f.stage->keyDown(Keyboard::BACKSPACE);
  EXPECT_EQ(field->text(), "a3xy");
  // One change for each edit and not for each character: two typings and one Backspace. The text
  // sent before the field had the focus counts for nothing.
  EXPECT_EQ(changes, 3);
  // A press elsewhere takes the focus away.
  pointerDown(*f.stage, 800, 500);
  EXPECT_EQ(f.stage->focus(), nullptr);
  f.stage->textInput("q");
  EXPECT_EQ(field->text(), "a3xy");
}

// A login form as a desktop player meets it: an account and a password field, then a button.
struct Form : Fixture {
  std::shared_ptr<TextField> account = field("account", 100, 100);
  std::shared_ptr<TextField> password = field("password", 100, 150);
  std::shared_ptr<TextField> label = TextField::create("label");  // dynamic: never takes the focus

  // account sits inside a group while password is directly on the stage, so Tab has to walk the
  // whole tree and not just one list of children. The label between them is there to be skipped.
  Form() {
    auto group = Sprite::create("group");
    stage->addChild(group);
    group->addChild(account);
    group->addChild(label);
    stage->addChild(password);
    password->setDisplayAsPassword(true);
  }
  // Runs while the members are still being initialised, so it must not touch account, password or
  // label. The fixed size lets press aim at a known spot.
  std::shared_ptr<TextField> field(const std::string& name, double x, double y) {
    auto f = TextField::create(name);
    f->setType(TextFieldType::Input);
    f->setPosition(x, y);
    f->setWidth(200);
    f->setHeight(24);
    return f;
  }
  // x and y are in the parent's space and serve as stage coordinates only because the group stays
  // at 0,0 unscaled. Moving the group would make the press on account miss.
  void press(const TextField& f, double dx = 5) {
    pointerDown(*stage, f.x() + dx, f.y() + 10);
    pointerUp(*stage, f.x() + dx, f.y() + 10);
  }
  // The selection indices are used as byte offsets, which fits the ASCII text typed here. For a
  // password field it is the real text that is returned, not what is shown.
  std::string selected(const TextField& f) const {
    return f.text().substr(static_cast<std::size_t>(f.selectionBeginIndex()),
                           static_cast<std::size_t>(f.selectionEndIndex() - f.selectionBeginIndex()));
  }
};

TEST(Input, TabAndShiftTabWalkTheInputFieldsAndSelectWhatTheyHold) {
  Form f;
  f.stage->keyDown(Keyboard::TAB);  // nothing focused: the first field
  EXPECT_EQ(f.stage->focus(), f.account);
  f.stage->textInput("player1@vip");
  f.stage->keyDown(Keyboard::TAB);
  EXPECT_EQ(f.stage->focus(), f.password) << "Tab goes on to the password, past the label";
  f.stage->textInput("pass1111");
  f.stage->keyDown(Keyboard::TAB);
  EXPECT_EQ(f.stage->focus(), f.account) << "and round again";
  EXPECT_EQ(f.selected(*f.account), "player1@vip");
  // account is the first field, so going back from it wraps round to the last.
  f.stage->keyDown(Keyboard::TAB, 0, {.shift = true});
  EXPECT_EQ(f.stage->focus(), f.password);
  EXPECT_EQ(f.selected(*f.password), "pass1111");
  f.stage->textInput("x");  // typing replaces the selection
  EXPECT_EQ(f.password->text(), "x");
  // A hidden field is skipped.
  f.account->setVisible(false);
  f.stage->keyDown(Keyboard::TAB);
  // With account hidden and the label no input field, password is the only stop left, so Tab comes
  // back to it.
  EXPECT_EQ(f.stage->focus(), f.password);
}

TEST(Input, CtrlASelectsAllAndEditingReplacesOrRemovesTheSelection) {
  Form f;
  // The press gives account the focus, which it keeps through all the cases below. Each case only
  // resets the text and selects it again.
  f.press(*f.account);
  f.stage->textInput("player1");
  struct Case {
    const char* name;
    std::function<void(Stage&)> edit;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"typing", [](Stage& s) { s.textInput("host1"); }, "host1"},
      {"Backspace", [](Stage& s) { s.keyDown(Keyboard::BACKSPACE); }, ""},
      {"Delete", [](Stage& s) { s.keyDown(Keyboard::DELETE); }, ""},
      {"Right, then typing after it", [](Stage& s) {
         // Right drops the selection and leaves the caret at its end, so the mark is added after
         // player1 and does not replace it.
         s.keyDown(Keyboard::RIGHT);
         s.textInput("!");
       },
       "player1!"},
      {"a letter refused by the field keeps it", [](Stage& s) { s.textInput("\x01"); }, "player1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.account->setText("player1");
    f.stage->keyDown(Keyboard::A, 0, {.ctrl = true});
    EXPECT_EQ(f.selected(*f.account), "player1");
    c.edit(*f.stage);
    EXPECT_EQ(f.account->text(), c.text);
  }
  // Without Ctrl, A is only a key: nothing is selected.
  f.account->setText("ab");
  // End leaves a bare caret, so an empty selection afterwards speaks for the A key alone.
  f.stage->keyDown(Keyboard::END);
  f.stage->keyDown(Keyboard::A);
  EXPECT_EQ(f.selected(*f.account), "");
}

TEST(Input, APressPutsTheCaretWhereItLandsAndTheCaretBlinksWhileFocused) {
  Form f;
  f.account->setText("player1");  // filled in by the program, as a remembered account is
  EXPECT_FALSE(f.account->caretShown());
  // The offset is still inside the field's width of 200 but past the last letter, so the caret
  // lands after all seven characters.
  f.press(*f.account, 190);  // right of the text
  EXPECT_EQ(f.account->caretIndex(), 7);
  f.stage->textInput("@vip");
  EXPECT_EQ(f.account->text(), "player1@vip") << "typing goes where the caret is, not at the start";
  f.press(*f.account, 1);
  EXPECT_EQ(f.account->caretIndex(), 0);

  EXPECT_TRUE(f.account->caretShown());
  // The extra 40 ms carry the clock safely past the moment of the switch.
  f.loop.advance(Stage::CARET_BLINK_MS + 40);
  EXPECT_FALSE(f.account->caretShown()) << "blinks off";
  f.stage->textInput("a");
  EXPECT_TRUE(f.account->caretShown()) << "typing shows it at once";
  // Counted from the typing, which showed the caret afresh: one period turns it off, the second
  // turns it on again.
  f.loop.advance(2 * Stage::CARET_BLINK_MS + 40);
  EXPECT_TRUE(f.account->caretShown()) << "and on again";
  f.stage->keyDown(Keyboard::TAB);
  EXPECT_FALSE(f.account->caretShown()) << "one caret: the field that lost the focus has none";
  EXPECT_TRUE(f.password->caretShown());
  pointerDown(*f.stage, 900, 500);
  EXPECT_FALSE(f.password->caretShown());
}

TEST(Input, AMouseDragInGestureModeIsTheSwipeAndNotAlsoAClick) {
  Fixture f;
  auto strip = box("strip", 0, 0, 800, 300);
  auto picture = box("picture", 300, 50, 200, 200);
  strip->addChild(picture);
  f.stage->addChild(strip);
  std::vector<double> swipes;
  strip->on<TransformGestureEvent>(TransformGestureEvent::GESTURE_SWIPE,
                                   [&](TransformGestureEvent& e) { swipes.push_back(e.offsetX); });
  int clicks = 0;
  picture->addEventListener("click", [&](platform::core::Event&) { ++clicks; });
  // Both ends of the drags below lie on picture, which spans 300 to 500, so the release is over
  // the pressed object and would normally make a click. The clock moves between press and release
  // so that ms is the length of the gesture.
  auto drag = [&](double x0, double x1, std::int64_t ms = 100) {
    pointerMove(*f.stage, x0, 150);
    pointerDown(*f.stage, x0, 150);
    pointerMove(*f.stage, (x0 + x1) / 2, 150);
    f.loop.advance(ms);
    pointerUp(*f.stage, x1, 150);
  };
  drag(350, 450);  // touch-point mode: a drag is only a drag
  EXPECT_TRUE(swipes.empty());
  EXPECT_EQ(clicks, 1);

  f.stage->setInputMode(InputMode::Gesture);
  clicks = 0;
  drag(350, 450);
  drag(450, 350);
  // The swipe starts on picture but is heard on strip, so it bubbles like other input.
  EXPECT_EQ(swipes, (std::vector<double>{1, -1}));
  EXPECT_EQ(clicks, 0) << "the press was handled once, as the swipe";
  drag(400, 410);  // too short: a click
  drag(350, 450, Stage::SWIPE_MAX_MS + 100);  // too slow: a click
  EXPECT_EQ(swipes.size(), 2u);
  EXPECT_EQ(clicks, 2);
  // A finger in gesture mode swipes as before; its mouse copy swipes no second time.
  swipes.clear();
  // The first finger also drives the mouse, so one gesture arrives by two ways and must be counted
  // once.
  testsupport::touchSwipe(*f.stage, 350, 150, 450, 150);
  EXPECT_EQ(swipes, (std::vector<double>{1}));
}

TEST(Stage, ScaleModesSizesAndResize) {
  Fixture f;
  int resizes = 0;
  f.stage->addEventListener(Event::RESIZE, [&](platform::core::Event&) { ++resizes; });
  // The screen is 2 times as wide and 3 times as high as the stage. The smaller factor wins, so
  // the picture is 1280 high and the 640 left over is split into bars of 320.
  f.stage->setScreenSize(1136 * 2, 640 * 3);  // show-all: letterboxed, the stage keeps its size
  EXPECT_EQ(f.stage->stageWidth(), 1136);
  EXPECT_EQ(resizes, 0);
  Matrix m = f.stage->screenMatrix();
  EXPECT_DOUBLE_EQ(m.a, 2);
  EXPECT_DOUBLE_EQ(m.ty, (640 * 3 - 640 * 2) / 2.0);
  // Taking off the bar and the scale: 2 / 2 = 1 and (340 - 320) / 2 = 10.
  Point p = f.stage->screenToStage({2, 320 + 20});
  EXPECT_DOUBLE_EQ(p.x, 1);
  EXPECT_DOUBLE_EQ(p.y, 10);
  f.stage->setAlign("TL");
  // Aligned to the top left, all the spare height falls below the picture.
  EXPECT_DOUBLE_EQ(f.stage->screenMatrix().ty, 0);
  f.stage->setScaleMode(StageScaleMode::NoScale);  // the stage becomes the screen
  EXPECT_EQ(f.stage->stageWidth(), 1136 * 2);
  // Changing the mode alone resizes the stage, from 1136 to 2272 wide, so the event fires without
  // a new screen size.
  EXPECT_EQ(resizes, 1);
  f.stage->setScreenSize(800, 600);
  EXPECT_EQ(f.stage->stageHeight(), 600);
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(scaleModeFromName("noScale"), StageScaleMode::NoScale);
  EXPECT_STREQ(scaleModeName(StageScaleMode::ExactFit), "exactFit");
  f.stage->setFrameRate(24);
  EXPECT_EQ(f.loop.runtime.frameRate(), 24);
  // Turning the device swaps the screen's sides and tells before and after.
  std::vector<std::string> turns;
  f.stage->addEventListener(StageOrientationEvent::ORIENTATION_CHANGING, [&](platform::core::Event&) { turns.push_back("changing"); });
  f.stage->addEventListener(StageOrientationEvent::ORIENTATION_CHANGE, [&](platform::core::Event&) { turns.push_back("change"); });
  f.stage->setOrientation("rotatedLeft");
  EXPECT_EQ(turns, (std::vector<std::string>{"changing", "change"}));
  // The 800 by 600 screen has turned, so its width is now 600.
  EXPECT_EQ(f.stage->fullScreenWidth(), 600);
}
