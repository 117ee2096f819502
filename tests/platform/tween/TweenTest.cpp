// Tweens on the manual clock: eases, timing, replacement of running tweens, visibility at the end.
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/tween/Tween.h"
#include "tests/support/Harness.h"

using namespace platform::display;
using namespace platform::tween;

TEST(Ease, EndpointsAndShapes) {
  const Ease all[] = {Ease::Linear,    Ease::QuadIn,     Ease::QuadOut,      Ease::QuadInOut,  Ease::CubicIn,
                      Ease::CubicOut,  Ease::CubicInOut, Ease::QuartIn,      Ease::QuartOut,   Ease::QuartInOut,
                      Ease::QuintIn,   Ease::QuintOut,   Ease::QuintInOut,   Ease::SineIn,     Ease::SineOut,
                      Ease::SineInOut, Ease::ExpoIn,     Ease::ExpoOut,      Ease::ExpoInOut,  Ease::CircIn,
                      Ease::CircOut,   Ease::CircInOut,  Ease::BackIn,       Ease::BackOut,    Ease::BackInOut,
                      Ease::ElasticIn, Ease::ElasticOut, Ease::ElasticInOut, Ease::BounceIn,   Ease::BounceOut,
                      Ease::BounceInOut};
  for (Ease e : all) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-9) << static_cast<int>(e);
    EXPECT_NEAR(ease(e, 1), 1, 1e-9) << static_cast<int>(e);
  }
  struct Case {
    Ease e;
    double t, v;
  };
  // Each value follows from its curve's formula. QuartOut at 0.5 is 1 - 0.5^4 = 0.9375; QuadInOut
  // at 0.75 is 1 - 2 * 0.25^2 = 0.875; SineOut at 1/3 is the sine of 30 degrees, 0.5; ExpoOut at
  // 0.1 is 1 - 2^-1 = 0.5. BounceOut at 1/2.75 is 7.5625 / 2.75^2 = 1, its first touch of the end
  // value.
  const Case cases[] = {
      {Ease::Linear, 0.3, 0.3},     {Ease::QuadIn, 0.5, 0.25},     {Ease::QuadOut, 0.5, 0.75},
      {Ease::CubicIn, 0.5, 0.125},  {Ease::QuartOut, 0.5, 0.9375}, {Ease::QuintIn, 0.5, 0.03125},
      {Ease::QuadInOut, 0.25, 0.125}, {Ease::QuadInOut, 0.75, 0.875}, {Ease::SineInOut, 0.5, 0.5},
      {Ease::SineOut, 1.0 / 3, 0.5}, {Ease::ExpoOut, 0.1, 0.5},     {Ease::BounceOut, 1 / 2.75, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.v, 1e-9) << static_cast<int>(c.e) << " at " << c.t;
  EXPECT_LT(ease(Ease::BackIn, 0.2), 0);      // pulls back first
  EXPECT_GT(ease(Ease::BackOut, 0.8), 1);     // overshoots
  EXPECT_GT(ease(Ease::ElasticOut, 0.1), 1);  // springs past the end
  EXPECT_EQ(ease(Ease::QuadIn, 2), 1);        // clamped
}

TEST(Tween, MovesOnTheFrameTickAndCompletesOnce) {
  testsupport::ManualLoop loop;
  auto s = Sprite::create();
  int done = 0;
  TweenOptions o;
  o.ease = Ease::Linear;
  o.onComplete = [&] { ++done; };
  to(s, 0.5, {{Property::X, 100}, {Property::Scale, 3}}, o);
  EXPECT_EQ(s->x(), 0);  // nothing before the first frame
  loop.advance(250);
  // Linear over 500 ms covers 100 units, 0.2 a millisecond, so the tolerance of 7 allows the last
  // frame to lag the clock by 35 ms.
  EXPECT_NEAR(s->x(), 100.0 * (loop.now() - 0) / 500, 7);  // the last frame ran at or before 250 ms
  EXPECT_GT(s->x(), 40);
  loop.advance(284);  // past the end: the first frame at or after 500 ms
  EXPECT_EQ(s->x(), 100);
  EXPECT_EQ(s->scaleY(), 3);
  EXPECT_EQ(done, 1);
  loop.advance(500);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tweener::instance().isTweening(s.get()));
}

TEST(Tween, NewTweenOfAPropertyReplacesTheRunningOne) {
  testsupport::ManualLoop loop;
  auto box = Sprite::create();
  box->setAlpha(0.9);
  std::vector<std::string> log;
  TweenOptions out;
  out.onComplete = [&] { log.push_back("hidden"); };
  to(box, 0.5, {{Property::AutoAlpha, 0}}, out);  // a fade-out that hides at its end
  loop.advance(200);
  EXPECT_TRUE(box->visible());  // still visible while it fades
  EXPECT_LT(box->alpha(), 0.9);
  TweenOptions in;
  in.onComplete = [&] { log.push_back("shown"); };
  // Alpha and AutoAlpha drive the same value, so this takes over the running fade although the
  // property names differ. Had the fade lived on, it would have ended 300 ms from here and hidden
  // the box, well within the 1000 ms that follow.
  to(box, 0.5, {{Property::Alpha, 0.9}}, in);
  loop.advance(1000);
  EXPECT_TRUE(box->visible());
  EXPECT_DOUBLE_EQ(box->alpha(), 0.9);
  EXPECT_EQ(log, std::vector<std::string>{"shown"});  // the replaced tween never completes

  // A tween that loses only some of its properties goes on with the rest.
  log.clear();
  TweenOptions slide;
  slide.onComplete = [&] { log.push_back("slide"); };
  to(box, 0.5, {{Property::X, 100}, {Property::Y, 50}}, slide);
  loop.advance(100);
  // Takes X alone from the slide. Counted from the slide's start, this ends at 300 ms and the
  // slide at 500 ms, so a slide that still owned X would write last and leave 100 there.
  to(box, 0.2, {{Property::X, -10}});
  loop.advance(1000);
  EXPECT_EQ(box->x(), -10);
  EXPECT_EQ(box->y(), 50);
  EXPECT_EQ(log, std::vector<std::string>{"slide"});
}

TEST(Tween, VisibilityFollowsTheEnd) {
  testsupport::ManualLoop loop;
  auto box = Sprite::create();
  box->setVisible(false);
  box->setAlpha(0);
  to(box, 0.5, {{Property::AutoAlpha, 0.7}});
  loop.advance(34);
  EXPECT_TRUE(box->visible());  // shown from the start of a fade-in
  loop.advance(1000);
  EXPECT_DOUBLE_EQ(box->alpha(), 0.7);
  to(box, 0.5, {{Property::Y, -30}, {Property::Visible, 0}});  // a slide that hides at its end
  // The hiding waits for the end of the slide: 467 ms is still short of its 500 ms, and the next
  // 100 ms go past it.
  loop.advance(467);
  EXPECT_TRUE(box->visible());
  loop.advance(100);
  EXPECT_FALSE(box->visible());
  EXPECT_EQ(box->y(), -30);
}

TEST(Tween, ZeroDurationDelayKillAndDestroyedTargets) {
  testsupport::ManualLoop loop;
  auto s = Sprite::create();
  int done = 0;
  TweenOptions o;
  o.onComplete = [&] { ++done; };
  to(s, 0, {{Property::X, 5}}, o);
  EXPECT_EQ(s->x(), 5);  // at once
  EXPECT_EQ(done, 1);

  TweenOptions late;
  late.delaySeconds = 0.5;
  late.ease = Ease::Linear;
  // The delay comes before the duration: the tween runs from 500 to 600 ms, so 400 ms finds Y
  // untouched and 700 ms finds it done.
  to(s, 0.1, {{Property::Y, 10}}, late);
  loop.advance(400);
  EXPECT_EQ(s->y(), 0);
  loop.advance(300);
  EXPECT_EQ(s->y(), 10);

  auto id = to(s, 1, {{Property::Rotation, 90}}, o);
  loop.advance(100);
  // The true makes the kill finish the tween: rotation takes its end value and onComplete runs,
  // which brings done from 1 to 2.
  EXPECT_TRUE(Tweener::instance().kill(id, true));  // jump to the end
  EXPECT_EQ(s->rotation(), 90);
  EXPECT_EQ(done, 2);

  {
    // The block drops the test's only handle to this sprite while its tween runs. A tween that
    // kept its target alive would complete within the 2000 ms and make done 3; instead it goes
    // without completing.
    auto gone = Sprite::create();
    to(gone, 1, {{Property::X, 10}}, o);
  }
  loop.advance(2000);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Tweener::instance().size(), 0u);
}

TEST(Tween, TintsGlowsAndCustomValues) {
  testsupport::ManualLoop loop;
  auto s = Sprite::create();
  s->setFilters({Filter::glow(0xFFFFFF, 0.9, 30, 30, 1)});
  to(s, 0.25, {{Property::RedMultiplier, 0.5}, {Property::GreenMultiplier, 0.5}, {Property::BlueMultiplier, 0.5},
               {Property::FilterStrength, 4}});
  double level = 0;
  // This tween has no display object: it reads through the getter and writes through the setter,
  // and both refer to level. The 500 ms run finishes the 250 ms tween while level is still in
  // scope.
  Tweener::instance().toValue(&level, 0.25, [&] { return level; }, [&](double v) { level = v; }, 8);
  loop.advance(500);
  EXPECT_DOUBLE_EQ(s->colorTransform().greenMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(s->filters().front().strength, 4);
  EXPECT_DOUBLE_EQ(level, 8);
}

TEST(Tween, EachRuntimeHasItsOwnTweener) {
  auto s = Sprite::create();
  {
    // Leaving the block destroys the loop with its tween only 100 ms into 1000. The sprite lives
    // on, so it is the end of the loop, not of the target, that clears the tween.
    testsupport::ManualLoop first;
    to(s, 1, {{Property::X, 100}});
    first.advance(100);
  }
  testsupport::ManualLoop second;
  EXPECT_EQ(Tweener::instance().size(), 0u);  // the first loop's tweens went with it
  to(s, 0.1, {{Property::X, 7}});
  second.advance(200);
  EXPECT_EQ(s->x(), 7);
}
