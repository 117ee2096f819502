// Geometry, bounds and pointer hit tests: topmost first, visibility, mouse flags, hit areas, masks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Display.h"
#include "tests/support/Harness.h"

using namespace platform::display;

namespace {
std::shared_ptr<Sprite> box(const std::string& name, double x, double y, double w, double h) {
  auto s = Sprite::create(name);
  s->graphics().beginFill(0x336699);
  s->graphics().drawRect(0, 0, w, h);
  s->graphics().endFill();
  s->setPosition(x, y);
  return s;
}
std::string targetName(Stage& st, double x, double y) {
  auto t = st.hitTarget(x, y);
  return t.get() == &st ? "stage" : t->name();
}
}  // namespace

TEST(Geometry, TransformsAndBounds) {
  auto parent = Sprite::create();
  parent->setPosition(100, 50);
  parent->setRotation(90);
  auto child = box("c", 10, 0, 20, 10);
  parent->addChild(child);
  Point g = child->localToGlobal({0, 0});
  EXPECT_NEAR(g.x, 100, 1e-9);
  EXPECT_NEAR(g.y, 60, 1e-9);
  Point back = child->globalToLocal(g);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  // Rotated a quarter turn, the child's 20 x 10 box stands 10 wide and 20 high on the stage.
  Rectangle b = child->getBounds(nullptr);
  EXPECT_EQ(b, (Rectangle{0, 0, 20, 10}));
  Rectangle inParentParent = parent->boundsIn(parent->matrix());
  EXPECT_NEAR(inParentParent.width, 10, 1e-9);
  EXPECT_NEAR(inParentParent.height, 20, 1e-9);
  EXPECT_NEAR(parent->width(), 10, 1e-9);
  EXPECT_EQ(parent->rotation(), 90);
  parent->setRotation(270);
  EXPECT_EQ(parent->rotation(), -90);
}

TEST(Geometry, WidthAndHeightScaleTheObject) {
  auto s = box("s", 0, 0, 50, 20);
  s->setWidth(100);
  EXPECT_DOUBLE_EQ(s->scaleX(), 2);
  s->setHeight(10);
  EXPECT_DOUBLE_EQ(s->scaleY(), 0.5);
  EXPECT_DOUBLE_EQ(s->width(), 100);
  // Lines widen the bounds by half their thickness.
  auto line = Shape::create();
  line->graphics().lineStyle(4, 0);
  line->graphics().moveTo(0, 0);
  line->graphics().lineTo(10, 0);
  EXPECT_EQ(line->getBounds(nullptr), (Rectangle{-2, -2, 14, 4}));
  auto empty = Sprite::create();
  empty->setWidth(100);  // nothing to scale
  EXPECT_EQ(empty->scaleX(), 1);
}

TEST(HitTest, TopmostVisibleEnabledTarget) {
  testsupport::ManualLoop loop;
  auto st = Stage::create(loop.runtime);
  auto low = box("low", 0, 0, 100, 100);
  auto high = box("high", 50, 50, 100, 100);
  st->addChild(low);
  st->addChild(high);
  EXPECT_EQ(targetName(*st, 75, 75), "high");
  EXPECT_EQ(targetName(*st, 25, 25), "low");
  EXPECT_EQ(targetName(*st, 500, 500), "stage");
  high->setAlpha(0);  // invisible by alpha still takes the pointer
  EXPECT_EQ(targetName(*st, 75, 75), "high");
  high->setVisible(false);
  EXPECT_EQ(targetName(*st, 75, 75), "low");
  high->setVisible(true);
  high->setMouseEnabled(false);  // a disabled sprite's drawing is transparent to the pointer
  EXPECT_EQ(targetName(*st, 75, 75), "low");
  EXPECT_EQ(targetName(*st, 125, 125), "stage");
}

TEST(HitTest, ShapesAndMouseChildrenTargetTheContainer) {
  testsupport::ManualLoop loop;
  auto st = Stage::create(loop.runtime);
  auto button = Sprite::create("button");
  auto art = Shape::create("art");
  art->graphics().beginFill(0);
  art->graphics().drawCircle(20, 20, 20);
  button->addChild(art);
  auto label = TextField::create("label");
  label->setPosition(0, 40);
  button->addChild(label);
  st->addChild(button);
  EXPECT_EQ(targetName(*st, 20, 20), "button");  // a shape is never a target itself
  EXPECT_EQ(targetName(*st, 2, 2), "stage");     // outside the circle, inside its box
  EXPECT_EQ(targetName(*st, 10, 60), "label");
  button->setMouseChildren(false);
  EXPECT_EQ(targetName(*st, 10, 60), "button");
  // A disabled child of an enabled container leaves the hit to the container.
  button->setMouseChildren(true);
  label->setMouseEnabled(false);
  EXPECT_EQ(targetName(*st, 10, 60), "button");
}

TEST(HitTest, HitAreaReplacesTheDrawing) {
  testsupport::ManualLoop loop;
  auto st = Stage::create(loop.runtime);
  auto button = box("button", 100, 100, 50, 50);
  auto area = Shape::create("area");
  area->graphics().beginFill(0, 0);
  area->graphics().drawRect(-20, -20, 10, 10);  // in the button's own space
  area->setVisible(false);                      // a hidden hit area still works
  button->setHitArea(area);
  st->addChild(button);
  EXPECT_EQ(targetName(*st, 85, 85), "button");
  EXPECT_EQ(targetName(*st, 120, 120), "stage");
  // A hit area in the tree works where it stands.
  auto sensor = box("sensor", 0, 0, 10, 10);
  sensor->setAlpha(0);
  sensor->setMouseEnabled(false);
  button->addChild(sensor);
  button->setHitArea(sensor);
  EXPECT_EQ(targetName(*st, 105, 105), "button");
  EXPECT_EQ(targetName(*st, 85, 85), "stage");
  EXPECT_TRUE(sensor->isHitArea());
}

TEST(HitTest, MasksInTheParentSpaceAndEvenOddHoles) {
  testsupport::ManualLoop loop;
  auto st = Stage::create(loop.runtime);
  auto card = Sprite::create("card");
  card->setPosition(200, 0);
  st->addChild(card);
  auto holder = box("holder", 0, 0, 100, 100);
  holder->setPosition(50, 0);  // the masked object moves; the mask is drawn in the card's space
  card->addChild(holder);
  auto mask = Shape::create("mask");
  mask->graphics().beginFill(0);
  mask->graphics().drawRect(50, 0, 30, 30);
  card->addChild(mask);
  holder->setMask(mask);
  EXPECT_TRUE(mask->isMask());
  EXPECT_EQ(targetName(*st, 260, 10), "holder");
  EXPECT_EQ(targetName(*st, 290, 10), "stage");  // on the holder, outside the mask
  EXPECT_EQ(targetName(*st, 260, 50), "stage");
  // The same mask off the tree lies in the masked object's parent space.
  card->removeChild(mask);
  EXPECT_EQ(targetName(*st, 260, 10), "holder");
  EXPECT_EQ(targetName(*st, 290, 10), "stage");
  // An empty mask shows and takes nothing.
  mask->graphics().clear();
  EXPECT_EQ(targetName(*st, 260, 10), "stage");
  holder->setMask(nullptr);
  EXPECT_FALSE(mask->isMask());
  EXPECT_EQ(targetName(*st, 290, 10), "holder");

  // A list whose own child is its clip: only what lies inside the clip takes the pointer.
  auto list = box("list", 600, 0, 100, 300);
  auto clip = Shape::create("clip");
  clip->graphics().beginFill(0);
  clip->graphics().drawRect(0, 0, 100, 60);
  list->addChild(clip);
  list->setMask(clip);
  st->addChild(list);
  EXPECT_EQ(targetName(*st, 650, 30), "list");
  EXPECT_EQ(targetName(*st, 650, 100), "stage");
  EXPECT_EQ(list->getBounds(list.get()), (Rectangle{0, 0, 100, 300}));  // the mask adds nothing

  // Two rectangles of one even-odd fill leave an L-shaped band that takes the pointer at alpha 0.
  auto band = Sprite::create("band");
  band->graphics().beginFill(0, 0);
  band->graphics().drawRect(-10, -10, 120, 120);
  band->graphics().drawRect(10, -10, 100, 100);
  band->setPosition(500, 300);
  st->addChild(band);
  EXPECT_EQ(targetName(*st, 500, 350), "band");   // left edge
  EXPECT_EQ(targetName(*st, 560, 400), "band");   // bottom edge
  EXPECT_EQ(targetName(*st, 560, 350), "stage");  // the hole
  auto nonZero = Shape::create();
  nonZero->graphics().beginFill(0, 1, FillRule::NonZero);
  nonZero->graphics().drawRect(0, 0, 10, 10);
  nonZero->graphics().drawRect(2, 2, 5, 5);
  EXPECT_TRUE(nonZero->hitTestPoint(3, 3, true));
}

TEST(HitTest, HitTestPointByBoundsOrShape) {
  auto s = Shape::create();
  s->graphics().beginFill(0);
  s->graphics().drawCircle(50, 50, 50);
  EXPECT_TRUE(s->hitTestPoint(3, 3, false));
  EXPECT_FALSE(s->hitTestPoint(3, 3, true));
  EXPECT_TRUE(s->hitTestPoint(50, 90, true));
  // Lines take the pointer too.
  auto line = Shape::create();
  line->graphics().lineStyle(6, 0);
  line->graphics().moveTo(0, 0);
  line->graphics().curveTo(50, 0, 50, 50);
  EXPECT_TRUE(line->hitTestPoint(50, 49, true));
  EXPECT_FALSE(line->hitTestPoint(10, 40, true));
}
