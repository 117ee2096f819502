// Timelines: frame numbers and labels, playing on the frame tick, and what frames do to children.
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"

using namespace platform::display;

namespace {
// Frames: 1 "up", 2 (unlabelled), 3 "over", 4 "down" without the glow child.
std::shared_ptr<MovieClip> buttonClip() {
  auto clip = MovieClip::create("button");
  auto bg = Shape::create("bg");
  bg->graphics().beginFill(0x00AA00);
  bg->graphics().drawRect(0, 0, 80, 30);
  auto glow = Shape::create("glow");
  auto label = TextField::create("label");
  label->setText("OK");
  std::vector<TimelineFrame> frames(4);
  frames[0].label = "up";
  frames[2].label = "over";
  frames[2].sets["bg"].alpha = 0.5;
  frames[2].sets["label"].text = "over";
  frames[2].sets["glow"].scaleX = 3;
  frames[3].label = "down";
  frames[3].children = std::vector<std::string>{"bg", "label"};
  frames[3].sets["bg"].y = 2;
  frames[3].sets["bg"].tint = 0xFF0000;
  clip->setTimeline(frames, {bg, glow, label});
  return clip;
}
}  // namespace

TEST(MovieClip, FramesAndLabels) {
  auto clip = buttonClip();
  EXPECT_EQ(clip->totalFrames(), 4);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->currentLabel(), "up");
  clip->gotoAndStop(2);
  EXPECT_EQ(clip->currentLabel(), "up");  // the nearest label before
  EXPECT_EQ(clip->currentFrameLabel(), "");
  clip->gotoAndStop("down");
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_EQ(clip->currentFrameLabel(), "down");
  clip->gotoAndStop(99);
  EXPECT_EQ(clip->currentFrame(), 4);
  clip->gotoAndStop(0);
  EXPECT_EQ(clip->currentFrame(), 1);
  {
    testsupport::LogCapture logs;
    clip->gotoAndStop("nowhere");
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(logs.contains("nowhere"));
  }
  auto labels = clip->currentLabels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[1].name, "over");
  EXPECT_EQ(labels[1].frame, 3);
  EXPECT_TRUE(clip->hasLabel("over"));
  EXPECT_FALSE(clip->hasLabel(""));
  clip->nextFrame();
  clip->nextFrame();
  EXPECT_EQ(clip->currentFrame(), 3);
  clip->prevFrame();
  EXPECT_EQ(clip->currentFrame(), 2);
}

TEST(MovieClip, FramesSetChildrenAndRestoreTheirOwnValues) {
  auto clip = buttonClip();
  auto bg = clip->getChildByName("bg");
  auto label = clip->getChildByNameAs<TextField>("label");
  ASSERT_TRUE(bg && label);
  EXPECT_EQ(clip->numChildren(), 3);

  clip->gotoAndStop("over");
  EXPECT_EQ(bg->alpha(), 0.5);
  EXPECT_EQ(label->text(), "over");

  clip->gotoAndStop("down");
  EXPECT_EQ(bg->alpha(), 1);  // "over" set it, "down" does not: back to its own value
  EXPECT_EQ(bg->y(), 2);
  EXPECT_EQ(bg->colorTransform().color(), 0xFF0000u);
  EXPECT_EQ(clip->getChildByName("glow"), nullptr);
  EXPECT_EQ(clip->numChildren(), 2);

  // Properties the frames never touch stay as the code left them.
  bg->setX(40);
  label->setText("code");
  clip->gotoAndStop("up");
  EXPECT_EQ(bg->x(), 40);
  EXPECT_EQ(bg->y(), 0);
  EXPECT_TRUE(bg->colorTransform().isIdentity());
  EXPECT_EQ(label->text(), "code");
  // The glow is back, in its own depth between bg and label, and what "over" set on it before it
  // left is undone.
  ASSERT_EQ(clip->numChildren(), 3);
  EXPECT_EQ(clip->getChildAt(1)->name(), "glow");
  EXPECT_EQ(clip->getChildAt(1)->scaleX(), 1);
}

TEST(MovieClip, ChildrenThatTheCodeTakesLeaveTheTimeline) {
  auto clip = buttonClip();
  auto glow = clip->getChildByName("glow");
  clip->removeChild(glow);
  clip->gotoAndStop("down");
  clip->gotoAndStop("up");
  EXPECT_EQ(clip->getChildByName("glow"), nullptr);
  // A child added by the code stays whatever the frames do.
  auto extra = Sprite::create("extra");
  clip->addChild(extra);
  clip->gotoAndStop("down");
  EXPECT_EQ(clip->getChildByName("extra"), extra);
}

TEST(MovieClip, PlayingAdvancesOneFramePerTickAndLoops) {
  testsupport::ManualLoop loop;
  auto stage = Stage::create(loop.runtime);
  auto clip = buttonClip();
  auto offStage = buttonClip();
  stage->addChild(clip);
  clip->gotoAndPlay("over");
  offStage->play();
  EXPECT_TRUE(clip->isPlaying());
  loop.advance(34);  // one frame
  EXPECT_EQ(clip->currentFrame(), 4);
  loop.advance(33);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(offStage->currentFrame(), 3);
  clip->stop();
  loop.advance(100);
  EXPECT_EQ(clip->currentFrame(), 1);
  // A one-frame clip that plays stays where it is.
  auto single = MovieClip::create();
  single->play();
  loop.advance(100);
  EXPECT_EQ(single->currentFrame(), 1);
}
