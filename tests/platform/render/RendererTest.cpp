// Small rendered images checked at a few pixels: fills, rules, lines, colour transforms, masks,
// nine-slice, bitmaps, video, glow, text, and drawing only when something changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace platform::display;
using platform::render::Renderer;

namespace {
constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF, BLACK = 0xFF000000;

std::shared_ptr<Shape> rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha = 1) {
  auto s = Shape::create();
  s->graphics().beginFill(rgb, alpha);
  s->graphics().drawRect(0, 0, w, h);
  s->setPosition(x, y);
  return s;
}

// A stage of 100 x 100 drawn into an image of the same size.
struct Scene {
  testsupport::ManualLoop loop;
  std::shared_ptr<Stage> stage = Stage::create(loop.runtime, 100, 100);
  Renderer r{100, 100};
  std::uint32_t at(int x, int y) {
    r.render(*stage);
    return r.pixel(x, y);
  }
};

bool near(std::uint32_t a, std::uint32_t b, int tol = 3) {
  for (int s = 0; s < 32; s += 8) {
    int ca = static_cast<int>((a >> s) & 0xFF), cb = static_cast<int>((b >> s) & 0xFF);
    if (std::abs(ca - cb) > tol) return false;
  }
  return true;
}
#define EXPECT_PIXEL(actual, expected)                                                       \
  do {                                                                                       \
    std::uint32_t px_ = (actual);                                                            \
    EXPECT_TRUE(near(px_, (expected))) << std::hex << px_ << " instead of " << (expected); \
  } while (0)
}  // namespace

TEST(Renderer, FillsRulesLinesAndTransforms) {
  Scene s;
  s.stage->addChild(rect(10, 10, 30, 30, 0xFF0000));
  auto ring = Shape::create();
  ring->graphics().beginFill(0x0000FF);
  ring->graphics().drawCircle(70, 70, 20);
  ring->graphics().drawCircle(70, 70, 10);  // even-odd: a hole
  ring->graphics().endFill();
  ring->graphics().lineStyle(2, 0x00FF00);
  ring->graphics().moveTo(0, 95);
  ring->graphics().lineTo(100, 95);
  s.stage->addChild(ring);
  auto half = rect(50, 10, 20, 20, 0xFFFFFF, 0.5);
  s.stage->addChild(half);
  auto turned = rect(0, 0, 10, 20, 0x00FF00);
  turned->setPosition(95, 50);
  turned->setRotation(90);  // covers x 75..95, y 50..60
  s.stage->addChild(turned);

  EXPECT_PIXEL(s.at(20, 20), RED);
  EXPECT_PIXEL(s.at(5, 5), WHITE);              // the stage's colour
  EXPECT_PIXEL(s.at(55, 70), BLUE);             // the ring
  EXPECT_PIXEL(s.at(70, 70), WHITE);            // its hole
  EXPECT_PIXEL(s.at(50, 95), GREEN);            // the line
  EXPECT_PIXEL(s.at(60, 20), WHITE);            // white at half alpha over white
  EXPECT_PIXEL(s.at(85, 55), GREEN);            // rotated a quarter turn
  s.stage->setColor(0x000000);
  EXPECT_PIXEL(s.at(60, 20), 0xFF808080);      // half white over black
  half->setColorTransform(ColorTransform::tint(0xFF0000));
  EXPECT_PIXEL(s.at(60, 20), 0xFF800000);
  auto parent = Sprite::create();
  parent->setAlpha(0.5);
  s.stage->addChild(parent);
  parent->addChild(rect(10, 50, 10, 10, 0x0000FF));
  EXPECT_PIXEL(s.at(15, 55), 0xFF000080);      // a parent's alpha reaches its children
  parent->setVisible(false);
  EXPECT_PIXEL(s.at(15, 55), BLACK);
}

TEST(Renderer, ShowAllLetterboxesTheStage) {
  testsupport::ManualLoop loop;
  auto stage = Stage::create(loop.runtime, 100, 50);
  stage->setScreenSize(200, 200);
  stage->addChild(rect(0, 0, 100, 50, 0xFF0000));
  Renderer r(200, 200);
  r.render(*stage);
  EXPECT_PIXEL(r.pixel(100, 10), BLACK);   // the bar above
  EXPECT_PIXEL(r.pixel(100, 100), RED);    // the stage, twice its size, centred
  EXPECT_PIXEL(r.pixel(199, 149), RED);
  EXPECT_PIXEL(r.pixel(100, 190), BLACK);
}

TEST(Renderer, MasksClipInTheirSpace) {
  Scene s;
  auto card = Sprite::create();
  card->setPosition(10, 10);
  s.stage->addChild(card);
  auto face = rect(0, 0, 80, 80, 0xFF0000);
  face->setPosition(20, 0);  // the face moves; the mask stays in the card's space
  card->addChild(face);
  auto m = Shape::create();
  m->graphics().beginFill(0, 0);  // a transparent fill still masks
  m->graphics().drawRect(20, 0, 30, 30);
  card->addChild(m);
  face->setMask(m);
  EXPECT_PIXEL(s.at(40, 20), RED);
  EXPECT_PIXEL(s.at(70, 20), WHITE);
  EXPECT_PIXEL(s.at(40, 60), WHITE);
  // A mask of two separate fills goes through a layer: both parts show.
  m->graphics().clear();
  m->graphics().beginFill(0);
  m->graphics().drawRect(20, 0, 10, 10);
  m->graphics().beginFill(0);
  m->graphics().drawRect(60, 60, 10, 10);
  EXPECT_PIXEL(s.at(35, 15), RED);
  EXPECT_PIXEL(s.at(75, 75), RED);
  EXPECT_PIXEL(s.at(55, 55), WHITE);
  // An empty mask hides everything; no mask, all of it.
  m->graphics().clear();
  EXPECT_PIXEL(s.at(35, 15), WHITE);
  face->setMask(nullptr);
  EXPECT_PIXEL(s.at(55, 55), RED);
}

TEST(Renderer, NineSliceKeepsTheCorners) {
  Scene s;
  // A 20 x 20 box: a 5-pixel blue border around a red centre; stretched five times across.
  auto panel = Sprite::create();
  panel->graphics().beginFill(0x0000FF);
  panel->graphics().drawRect(0, 0, 20, 20);
  panel->graphics().beginFill(0xFF0000);
  panel->graphics().drawRect(5, 5, 10, 10);
  panel->setScale9Grid(Rectangle{5, 5, 10, 10});
  panel->setPosition(0, 10);
  panel->setScaleX(5);
  panel->setScaleY(2);
  s.stage->addChild(panel);
  EXPECT_PIXEL(s.at(3, 30), BLUE);    // the left border keeps 5 pixels
  EXPECT_PIXEL(s.at(7, 30), RED);     // instead of 25
  EXPECT_PIXEL(s.at(96, 30), BLUE);
  EXPECT_PIXEL(s.at(92, 30), RED);
  EXPECT_PIXEL(s.at(50, 12), BLUE);   // the top border keeps 5 pixels too
  EXPECT_PIXEL(s.at(50, 47), BLUE);   // the box ends at 10 + 40
  EXPECT_PIXEL(s.at(50, 52), WHITE);
  panel->setScale9Grid(std::nullopt);
  EXPECT_PIXEL(s.at(7, 30), BLUE);    // plainly scaled, the border is 25 wide
}

TEST(Renderer, BitmapsAndVideo) {
  Scene s;
  auto data = BitmapData::create(2, 2, 0xFF00FF00);
  data->setPixel32(1, 1, 0xFFFF0000);
  data->setPixel32(0, 1, 0x00000000);
  auto bmp = Bitmap::create(data);
  bmp->setScale(10);  // nearest: crisp 10-pixel blocks
  s.stage->addChild(bmp);
  EXPECT_PIXEL(s.at(5, 5), GREEN);
  EXPECT_PIXEL(s.at(15, 15), RED);
  EXPECT_PIXEL(s.at(5, 15), WHITE);  // transparent
  bmp->setAlpha(0.5);
  s.stage->setColor(0);
  EXPECT_PIXEL(s.at(5, 5), 0xFF008000);
  data->setPixel32(0, 0, 0xFF0000FF);
  bmp->invalidate();
  EXPECT_PIXEL(s.at(5, 5), 0xFF000080);

  auto video = VideoSurface::create(40, 20);
  video->setPosition(50, 50);
  s.stage->addChild(video);
  EXPECT_PIXEL(s.at(60, 60), BLACK);  // no frame yet
  std::vector<std::uint8_t> frame = {255, 0, 0, 255, 0, 0, 255, 255};  // 2 x 1: red, blue
  EXPECT_FALSE(video->setFrame(2, 2, frame));                            // too short
  ASSERT_TRUE(video->setFrame(2, 1, frame));
  EXPECT_EQ(video->videoWidth(), 2);
  EXPECT_PIXEL(s.at(55, 60), RED);
  EXPECT_PIXEL(s.at(85, 60), BLUE);
  video->clear();
  EXPECT_PIXEL(s.at(55, 60), BLACK);
}

TEST(Renderer, GlowSpreadsAroundTheObject) {
  Scene s;
  s.stage->setColor(0);
  auto box = rect(40, 40, 20, 20, 0xFFFFFF);
  box->setFilters({Filter::glow(0xFF0000, 1, 12, 12, 4)});
  s.stage->addChild(box);
  std::uint32_t outside = s.at(37, 50);
  EXPECT_GT((outside >> 16) & 0xFF, 0x60u);  // red glow just outside
  EXPECT_LT(outside & 0xFF, 0x10u);
  EXPECT_PIXEL(s.at(50, 50), WHITE);         // the object itself on top
  EXPECT_PIXEL(s.at(10, 10), BLACK);         // the glow fades out
  box->setFilters({Filter::glow(0xFF0000, 1, 12, 12, 4)});
  auto knocked = Filter::glow(0xFF0000, 1, 12, 12, 4);
  knocked.knockout = true;
  box->setFilters({knocked});
  EXPECT_PIXEL(s.at(50, 50), BLACK);         // only the glow is left
}

TEST(Renderer, TextIsPlainAndMeasuredTheSameAsDrawn) {
  platform::render::installTextMeasurer();
  Scene s;
  auto t = TextField::create();
  TextFormat f;
  f.size = 20;
  f.color = 0x000000;
  t->setDefaultTextFormat(f);
  t->setText("<b>中</b>");  // markup stays text
  t->setAutoSize(TextFieldAutoSize::Left);
  s.stage->addChild(t);
  platform::render::PangoTextMeasurer pango;
  auto m = pango.measure("<b>中</b>", t->format(), 0);
  EXPECT_DOUBLE_EQ(t->textWidth(), m.width);
  EXPECT_GT(t->textWidth(), 50);  // the tags are drawn, so the text is far wider than one character
  EXPECT_DOUBLE_EQ(t->width(), m.width + 4);
  EXPECT_EQ(t->numLines(), 1);
  s.r.render(*s.stage);
  int dark = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if ((s.r.pixel(x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_GT(dark, 20);
  // Wrapping at a width gives more lines, and Chinese and Latin both measure.
  auto w = TextField::create();
  w->setDefaultTextFormat(f);
  w->setWidth(60);
  w->setWordWrap(true);
  w->setText("百家乐 baccarat 庄闲和");
  EXPECT_GE(w->numLines(), 3);
  EXPECT_LE(w->textWidth(), 56.01);
  // Broken UTF-8 from a server measures and draws as replacement characters, never as nothing.
  auto broken = pango.measure(std::string("a\xff\xfe") + "b", t->format(), 0);
  auto replaced = pango.measure("a\xEF\xBF\xBD\xEF\xBF\xBD" "b", t->format(), 0);
  EXPECT_DOUBLE_EQ(broken.width, replaced.width);
  platform::display::TextMeasurer::setCurrent(nullptr);
}

TEST(Renderer, TheFocusedInputFieldShowsItsBlinkingCaretAndItsSelection) {
  platform::render::installTextMeasurer();
  Scene s;
  auto t = TextField::create();
  TextFormat f;
  f.size = 16;
  t->setDefaultTextFormat(f);
  t->setType(TextFieldType::Input);
  t->setWidth(96);
  t->setHeight(24);
  t->setPosition(2, 10);
  s.stage->addChild(t);
  s.stage->pointerDown(50, 20);
  s.stage->pointerUp(50, 20);
  s.stage->textInput("ab");
  // The caret stands just right of the text, where the next letter goes.
  const int caretX = static_cast<int>(2 + TextField::GUTTER + t->textWidth());
  auto darkIn = [&](int x0, int x1) {
    s.r.render(*s.stage);
    int n = 0;
    for (int y = 10; y < 34; ++y)
      for (int x = x0; x <= x1; ++x)
        if ((s.r.pixel(x, y) & 0xFF) < 0x80) ++n;
    return n;
  };
  EXPECT_GE(darkIn(caretX - 1, caretX + 1), 10) << "a caret as tall as the text";
  // VIP_SNAPSHOT_DIR keeps the pictures for a look.
  auto keep = [&](const char* name) {
    if (const char* out = std::getenv("VIP_SNAPSHOT_DIR")) {
      EXPECT_TRUE(s.r.writePng(std::string(out) + "/" + name).ok());
    }
  };
  keep("caret.png");
  s.loop.advance(Stage::CARET_BLINK_MS + 40);
  EXPECT_EQ(darkIn(caretX - 1, caretX + 1), 0) << "blinked off";
  s.stage->keyDown(Keyboard::A, 0, {.ctrl = true});
  s.r.render(*s.stage);
  int highlighted = 0;
  for (int y = 10; y < 34; ++y)
    for (int x = 0; x < caretX; ++x)
      if (near(s.r.pixel(x, y), 0xFF99C9FF, 8)) ++highlighted;
  EXPECT_GT(highlighted, 50) << "the selected text stands on the selection colour";
  keep("selected.png");
  // A field without the focus draws no caret.
  s.stage->pointerDown(50, 80);
  EXPECT_EQ(darkIn(caretX - 1, caretX + 1), 0);
  platform::display::TextMeasurer::setCurrent(nullptr);
}

TEST(Renderer, DrawsOnlyWhenSomethingChangedAndWritesPng) {
  Scene s;
  auto box = rect(0, 0, 10, 10, 0xFF0000);
  s.stage->addChild(box);
  EXPECT_TRUE(s.r.renderIfChanged(*s.stage));
  EXPECT_FALSE(s.r.renderIfChanged(*s.stage));
  box->setX(20);
  EXPECT_TRUE(s.r.renderIfChanged(*s.stage));
  EXPECT_PIXEL(s.r.pixel(25, 5), RED);
  s.r.resize(50, 50);
  EXPECT_TRUE(s.r.renderIfChanged(*s.stage));
  testsupport::TempDir dir;
  ASSERT_TRUE(s.r.writePng(dir.file("frame.png")).ok());
  std::ifstream in(dir.file("frame.png"), std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_FALSE(s.r.writePng(dir.file("no/such/folder/x.png")).ok());
}

TEST(Renderer, CachedImagesFollowEveryChange) {
  Scene s;
  auto group = Sprite::create();
  group->setCacheAsBitmap(true);
  auto inner = rect(0, 0, 10, 10, 0xFF0000);
  group->addChild(inner);
  s.stage->addChild(group);
  auto leaf = rect(50, 50, 10, 10, 0x0000FF);
  s.stage->addChild(leaf);
  EXPECT_PIXEL(s.at(5, 5), RED);
  EXPECT_PIXEL(s.at(55, 55), BLUE);
  // A change deep inside a cached container, a recoloured leaf, a moved and a scaled one.
  inner->graphics().clear();
  inner->graphics().beginFill(0x00FF00);
  inner->graphics().drawRect(0, 0, 10, 10);
  group->setX(20);
  leaf->setColorTransform(ColorTransform::tint(0xFF0000));
  EXPECT_PIXEL(s.at(25, 5), GREEN);
  EXPECT_PIXEL(s.at(5, 5), WHITE);
  EXPECT_PIXEL(s.at(55, 55), RED);
  leaf->setScale(2);
  EXPECT_PIXEL(s.at(65, 65), RED);
  // Held at its new scale while something else moves: now drawn from an image of that scale.
  group->setX(30);
  EXPECT_PIXEL(s.at(65, 65), RED);
  EXPECT_PIXEL(s.at(71, 71), WHITE);
  EXPECT_PIXEL(s.at(35, 5), GREEN);
  // Turned a little every frame, then held: each frame shows the turn of the moment.
  for (double turn : {10.0, 20.0, 20.0}) {
    leaf->setRotation(turn);
    group->setX(group->x() == 30 ? 31 : 30);
    SCOPED_TRACE(turn);
    EXPECT_PIXEL(s.at(52, 56), RED);
    EXPECT_PIXEL(s.at(68, 52), WHITE);  // a corner the turn moved away
  }
}

namespace {
// Two renderers of one stage: one repaints only what changed over its kept picture, the other
// draws everything every frame. Their pictures must be the same, pixel for pixel.
struct TwoWays {
  testsupport::ManualLoop loop;
  std::shared_ptr<Stage> stage;
  Renderer partial, whole;
  // By default a fit of 1.5: objects land between pixels.
  TwoWays(int w = 300, int h = 200, int sw = 450, int sh = 300)
      : stage(Stage::create(loop.runtime, w, h)), partial(sw, sh), whole(sw, sh) {
    stage->setScreenSize(sw, sh);
  }
  // Returns the share of the image the partial renderer painted.
  double frame(const std::string& what) {
    whole.render(*stage);
    partial.renderIfChanged(*stage);
    long long painted = 0;
    for (const auto& a : partial.changedAreas()) painted += static_cast<long long>(a.width) * a.height;
    const int rows = partial.height(), bytes = partial.width() * 4;
    for (int y = 0; y < rows; ++y) {
      if (std::memcmp(partial.data() + static_cast<std::ptrdiff_t>(y) * partial.stride(),
                      whole.data() + static_cast<std::ptrdiff_t>(y) * whole.stride(), static_cast<std::size_t>(bytes)) != 0) {
        for (int x = 0; x < partial.width(); ++x)
          if (partial.pixel(x, y) != whole.pixel(x, y)) {
            ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << partial.pixel(x, y) << " instead of "
                          << whole.pixel(x, y);
            return -1;
          }
      }
    }
    return static_cast<double>(painted) / (partial.width() * partial.height());
  }
};
}  // namespace

TEST(Renderer, RepaintingWhatChangedGivesTheFullPictureFrameByFrame) {
  platform::render::installTextMeasurer();
  TwoWays t;
  auto back = Sprite::create();
  back->graphics().beginFill(0x206020);
  back->graphics().drawRect(0, 0, 300, 200);
  t.stage->addChild(back);
  auto mover = rect(10.3, 10.7, 20, 12, 0xFF0000);
  auto ring = Shape::create();
  ring->graphics().lineStyle(3, 0xFFFF00);
  ring->graphics().drawCircle(0, 0, 9);
  ring->setPosition(150, 40);
  auto label = TextField::create();
  label->setText("台 1");
  label->setPosition(200, 150);
  label->setWidth(80);
  label->setHeight(24);
  auto video = VideoSurface::create(64, 36);
  video->setPosition(110, 110);
  auto glowing = rect(240, 20, 20, 20, 0xFFFFFF);
  glowing->setFilters({Filter::glow(0x00FFFF, 1, 8, 8, 3)});
  auto card = Sprite::create();  // a card under a moving mask, as a squeeze shows it
  card->setPosition(30, 120);
  card->addChild(rect(0, 0, 50, 70, 0xFFFFFF));
  card->addChild(rect(10, 10, 10, 10, 0xFF0000));
  auto cover = Shape::create();
  cover->graphics().beginFill(0);
  cover->graphics().drawRect(0, 0, 50, 30);
  card->addChild(cover);
  card->getChildAt(1)->setMask(cover);
  auto cached = Sprite::create();
  cached->setCacheAsBitmap(true);
  cached->setPosition(200, 90);
  cached->addChild(rect(0, 0, 30, 30, 0x0000FF));
  auto inner = rect(5, 5, 8, 8, 0xFF00FF);
  cached->addChild(inner);
  auto panel = rect(100, 60, 40, 30, 0x808080);
  panel->setScale9Grid(Rectangle{5, 5, 30, 20});
  auto pixels = BitmapData::create(4, 4, 0xFF00FF00);
  auto bitmap = Bitmap::create(pixels);
  bitmap->setScale(5);
  bitmap->setPosition(260, 160);
  for (auto o : std::vector<std::shared_ptr<DisplayObject>>{mover, ring, label, video, glowing, card, cached, panel, bitmap})
    t.stage->addChild(o);
  ASSERT_GE(t.frame("the first frame"), 1.0);

  std::vector<std::uint8_t> picture(64 * 36 * 4);
  int n = 0;
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"nothing", [] {}},
      {"a move by a fraction", [&] { mover->setX(mover->x() + 0.4); }},
      {"a move again", [&] { mover->setPosition(mover->x() + 7.25, mover->y() + 3.5); }},
      {"held still (cached)", [] {}},
      {"a turn", [&] { mover->setRotation(15); }},
      {"a fade", [&] { ring->setAlpha(0.5); }},
      {"faded out", [&] { ring->setAlpha(0); }},
      {"back", [&] { ring->setAlpha(1); }},
      {"new text", [&] { label->setText("台 2 — 下注"); }},
      {"a video picture", [&] {
         for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + n * 13);
         ASSERT_TRUE(video->setFrame(64, 36, picture));
       }},
      {"another picture", [&] {
         for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 3 + n * 29);
         ASSERT_TRUE(video->setFrame(64, 36, picture));
       }},
      {"the mask slides", [&] { cover->setY(cover->y() + 6.5); }},
      {"the mask grows", [&] {
         cover->graphics().clear();
         cover->graphics().beginFill(0);
         cover->graphics().drawRect(0, 0, 50, 60);
       }},
      {"the glow widens", [&] { glowing->setFilters({Filter::glow(0x00FFFF, 1, 16, 16, 3)}); }},
      {"the glow moves", [&] { glowing->setY(60.5); }},
      {"inside a cached container", [&] { inner->setX(14); }},
      {"the cached container holds", [] {}},
      {"a nine-slice stretches", [&] { panel->setScaleX(1.7); }},
      {"pixels in place", [&] {
         pixels->setPixel32(1, 1, 0xFFFF0000);
         bitmap->invalidate();
       }},
      {"a hide", [&] { label->setVisible(false); }},
      {"a removal", [&] { t.stage->removeChild(ring); }},
      {"an addition", [&] { t.stage->addChild(ring); }},
      {"an object on top", [&] { t.stage->addChild(rect(0, 0, 60, 60, 0x000000, 0.5)); }},
      {"the colour of a container", [&] {
         ColorTransform ct;
         ct.redMultiplier = 0.5;
         back->setColorTransform(ct);
       }},
      {"video cleared", [&] { video->clear(); }},
      {"a stage colour", [&] { t.stage->setColor(0x102030); }},
      {"a resize", [&] {
         t.stage->setScreenSize(400, 300);
         t.partial.resize(400, 300);
         t.whole.resize(400, 300);
       }},
      {"after the resize", [&] { mover->setY(40); }},
  };
  for (const auto& [what, change] : steps) {
    ++n;
    change();
    const double share = t.frame(what);
    ASSERT_GE(share, 0) << what;
    if (what == "nothing" || what == "held still (cached)") {
      EXPECT_LT(share, 0.1) << what;
    }
  }
}

TEST(Renderer, AChangeRepaintsWhereTheObjectWasAndIsAndASizeChangeRepaintsAll) {
  TwoWays t;
  auto a = rect(10, 10, 10, 10, 0xFF0000);
  auto b = rect(200, 150, 10, 10, 0x0000FF);
  t.stage->addChild(a);
  t.stage->addChild(b);
  t.frame("first");
  EXPECT_TRUE(t.partial.lastWasFull());
  EXPECT_FALSE(t.partial.renderIfChanged(*t.stage));
  EXPECT_TRUE(t.partial.changedAreas().empty());
  a->setX(40);
  const double share = t.frame("a moves");
  EXPECT_FALSE(t.partial.lastWasFull());
  EXPECT_LT(share, 0.05);
  // Both places, in pixels (fit 1.5): where it was (15..30) and where it is (60..75).
  auto covers = [&](int x, int y) {
    for (const auto& r : t.partial.changedAreas())
      if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
  };
  EXPECT_TRUE(covers(16, 16));
  EXPECT_TRUE(covers(74, 29));
  EXPECT_FALSE(covers(305, 230));  // b stayed
  t.stage->setScaleMode(StageScaleMode::NoScale);
  t.frame("a change of fit");
  EXPECT_TRUE(t.partial.lastWasFull());
}

TEST(Renderer, AShapeCutByARepaintedBoxKeepsItsEdgesShadeForShade) {
  // A panel too large to keep as an image, drawn directly over a playing video: each picture
  // repaints the video's box, which cuts through the panel's rounded corner and its line.
  TwoWays t(1136, 640, 1136, 640);
  auto clipped = Sprite::create();
  auto clip = rect(0, 0, 1136, 640, 0);
  t.stage->addChild(clip);
  clipped->setMask(clip);
  t.stage->addChild(clipped);
  auto video = VideoSurface::create(320, 240);
  video->setScaleX(1.7);
  video->setScaleY(1.275);
  video->setPosition(13.5, 60);
  clipped->addChild(video);
  auto panel = Shape::create();
  panel->graphics().lineStyle(2, 0xFFE082);
  panel->graphics().beginFill(0x102027, 0.94);
  panel->graphics().drawRoundRect(0, 0, 730, 530, 28, 28);
  panel->setPosition(400, 50);
  clipped->addChild(panel);
  ASSERT_GE(t.frame("the first frame"), 1.0);
  std::vector<std::uint8_t> picture(160 * 90 * 4);
  for (int n = 1; n <= 6; ++n) {
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 5 + n * 11);
    ASSERT_TRUE(video->setFrame(160, 90, picture));
    const double share = t.frame("picture " + std::to_string(n));
    ASSERT_GE(share, 0) << n;
    EXPECT_LT(share, 0.6) << n;
  }
}
