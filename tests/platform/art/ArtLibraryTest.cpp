// Symbols from inline XML: children and their properties, frames and labels, nested symbols,
// pictures, and broken references that are logged instead of crashing.
#include <gtest/gtest.h>
#include <png.h>

#include "platform/art/ArtLibrary.h"
#include "platform/display/Display.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace platform::display;
using platform::art::ArtLibrary;

namespace {
// The tests below assert this text by number and message, so a change here usually needs one
// there. All deliberate faults stay inside "Broken", because Button and Panel are expected to come
// through check() without a report.
const char* kArt = R"(<?xml version="1.0" encoding="utf-8"?>
<art>
  <symbol name="Button" frame="up">
    <roundrect name="bg" width="120" height="40" radius="10" fill="#1B5E20" line="#FFFFFF" lineWidth="2"/>
    <shape name="band" fill="#000000" fillAlpha="0">
      <rect x="-10" y="-10" width="120" height="120"/>
      <rect x="10" y="-10" width="100" height="100"/>
    </shape>
    <text name="label" x="4" y="9" width="112" height="24" size="16" color="#FFFFFF" align="center" bold="true">确定</text>
    <circle name="glow" r="5" fill="#FFFF00" visible="false"/>
    <frame/>
    <frame label="up"/>
    <frame label="over"><set target="glow" visible="true"/><set target="label" text="over"/></frame>
    <frame label="down" children="bg,label" duration="3"><set target="bg" y="2" tint="#FF0000" alpha="0.5"/></frame>
  </symbol>
  <symbol name="Panel">
    <instance name="ok" symbol="Button" x="20" y="90" frame="down"/>
    <sprite name="group" x="5" mouseChildren="false"><path name="arrow" d="M 0 0 L 20 10 l -20 10 Z" fill="#FFFFFF"/></sprite>
    <bitmap name="pic" src="dot.png" x="1" y="2" smoothing="true" width="8"/>
    <text name="entry" type="input" restrict="0-9" maxChars="6" password="true" autoSize="left"/>
  </symbol>
  <symbol name="Spinner" autoplay="true">
    <rect name="r" width="4" height="4" fill="#FFFFFF"/>
    <frame/><frame><set target="r" rotation="90"/></frame>
  </symbol>
  <symbol name="Broken">
    <instance name="ghost" symbol="NoSuchSymbol"/>
    <bitmap name="nopic" src="missing.png"/>
    <bitmap name="escape" src="../secret.png"/>
    <rect name="bad" width="wide" fill="red"/>
    <blob name="what"/>
    <instance name="self" symbol="Broken"/>
    <frame/>
    <frame label="a" children="bad,nobody"><set target="nobody" x="1"/></frame>
  </symbol>
</art>)";

// Writes a picture of one colour. The colour comes in as 0xAARRGGBB and is stored as R, G, B, A
// bytes, so 0x80FF0000 becomes FF 00 00 80. The function returns void because ASSERT_TRUE needs
// that, and a failed write leaves only this helper, not the test that called it.
void writePng(const std::string& path, int w, int h, std::uint32_t argb) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<std::uint8_t>(argb >> 16);
    px[i + 1] = static_cast<std::uint8_t>(argb >> 8);
    px[i + 2] = static_cast<std::uint8_t>(argb);
    px[i + 3] = static_cast<std::uint8_t>(argb >> 24);
  }
  png_image img{};
  // libpng's simplified API wants a zeroed struct with its version set before the call. The row
  // stride of 0 passed below means tightly packed rows.
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
}

// Each test makes its own, so a symbol redefined in one cannot reach another. The folder is
// declared before the library and therefore outlives it.
struct Fixture {
  testsupport::TempDir dir;
  ArtLibrary lib;
  Fixture() {
    writePng(dir.file("dot.png"), 4, 2, 0x80FF0000);
    // The folder is handed over as the base that "dot.png" is found in. EXPECT is used since the
    // ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(lib.loadString(kArt, dir.path()).ok());
  }
};
}  // namespace

TEST(ArtLibrary, BuildsChildrenWithTheirProperties) {
  Fixture f;
  // Capturing starts after the fixture has loaded, so the count at the end covers building the
  // button, not parsing the XML.
  testsupport::LogCapture logs;
  auto button = f.lib.create("Button");
  // bg, band, label and the hidden glow; the two rects inside the band are part of its drawing,
  // not children.
  ASSERT_EQ(button->numChildren(), 4);
  EXPECT_EQ(button->getChildAt(0)->name(), "bg");  // written order is depth order
  auto label = button->getChildByNameAs<TextField>("label");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "确定");
  EXPECT_EQ(label->format().size, 16);
  EXPECT_EQ(label->format().color, 0xFFFFFFu);
  EXPECT_TRUE(label->format().bold);
  EXPECT_EQ(label->format().align, TextAlign::Center);
  EXPECT_EQ(label->x(), 4);
  EXPECT_EQ(label->width(), 112);
  // The second rect lies wholly inside the first, and where they overlap (x 10 to 110, y -10 to
  // 90) nothing is filled. A strip on the left and one at the bottom remain, and they take hits
  // although the fill alpha is 0.
  auto band = button->getChildByNameAs<Shape>("band");
  ASSERT_TRUE(band);
  EXPECT_TRUE(band->hitTestPoint(0, 50, true));    // the band's left arm
  EXPECT_FALSE(band->hitTestPoint(50, 50, true));  // the hole
  // The band gives the left, top and bottom edges: -10, -10 and 110. The right edge is bg's 120
  // plus half of its 2 px line, 121, so the size is 131 by 120.
  EXPECT_EQ(button->getBounds(nullptr), (Rectangle{-10, -10, 131, 120}));
  EXPECT_FALSE(button->getChildByName("glow")->visible());
  EXPECT_EQ(logs.countAtLeast(platform::core::LogLevel::Warn), 0u);
}

TEST(ArtLibrary, FramesLabelsAndDurations) {
  Fixture f;
  auto button = f.lib.create("Button");
  EXPECT_EQ(button->totalFrames(), 6);      // 1 + 1 + 1 + 3
  EXPECT_EQ(button->currentLabel(), "up");  // the symbol's starting frame
  EXPECT_FALSE(button->isPlaying());
  button->gotoAndStop("over");
  EXPECT_TRUE(button->getChildByName("glow")->visible());
  EXPECT_EQ(button->getChildByNameAs<TextField>("label")->text(), "over");
  // Frame numbers start at 1: the unlabelled frame is 1, "up" 2, "over" 3, and "down" covers 4 to
  // 6, so this is its last frame.
  button->gotoAndStop(6);
  EXPECT_EQ(button->currentLabel(), "down");
  // The children list of "down" names only bg and label, which takes band and glow off the stage.
  EXPECT_EQ(button->numChildren(), 2);
  auto bg = button->getChildByName("bg");
  EXPECT_EQ(bg->y(), 2);
  EXPECT_EQ(bg->alpha(), 0.5);
  EXPECT_EQ(bg->colorTransform().color(), 0xFF0000u);
  // "up" sets nothing itself, so what the other frames changed must return to the written values.
  // bg was fetched on "down" and is read again here, which also shows that a jump keeps the same
  // child object.
  button->gotoAndStop("up");
  EXPECT_EQ(bg->y(), 0);
  EXPECT_FALSE(button->getChildByName("glow")->visible());
  EXPECT_EQ(button->getChildByNameAs<TextField>("label")->text(), "确定");
  EXPECT_TRUE(f.lib.create("Spinner")->isPlaying());
}

TEST(ArtLibrary, NestedSymbolsContainersPicturesAndInputs) {
  Fixture f;
  auto panel = f.lib.create("Panel");
  auto ok = panel->getChildByNameAs<MovieClip>("ok");
  ASSERT_TRUE(ok);
  // The instance's own frame attribute wins over the symbol's starting frame "up".
  EXPECT_EQ(ok->currentLabel(), "down");
  EXPECT_EQ(ok->x(), 20);
  EXPECT_EQ(ok->numChildren(), 2);
  auto group = panel->getChildByNameAs<Sprite>("group");
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->mouseChildren());
  // Measured in the group's own space, so its x of 5 does not count. The arrow runs from (0,0) to
  // (20,10) and on to (0,20).
  EXPECT_EQ(group->getBounds(group.get()), (Rectangle{0, 0, 20, 20}));
  auto pic = panel->getChildByNameAs<Bitmap>("pic");
  ASSERT_TRUE(pic && pic->bitmapData());
  EXPECT_EQ(pic->bitmapData()->width(), 4);
  EXPECT_EQ(pic->bitmapData()->getPixel32(3, 1), 0x80FF0000u);
  // The picture is 4 px wide and the XML asks for 8, which is met by scaling.
  EXPECT_EQ(pic->scaleX(), 2);
  EXPECT_TRUE(pic->smoothing());
  // Two instances share one decoded picture.
  EXPECT_EQ(f.lib.create("Panel")->getChildByNameAs<Bitmap>("pic")->bitmapData(), pic->bitmapData());
  auto entry = panel->getChildByNameAs<TextField>("entry");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->type(), TextFieldType::Input);
  EXPECT_EQ(entry->maxChars(), 6);
  EXPECT_TRUE(entry->displayAsPassword());
  EXPECT_FALSE(entry->allows(U'a'));
}

TEST(ArtLibrary, BrokenReferencesAreLoggedNeverFatal) {
  Fixture f;
  {
    testsupport::LogCapture logs;
    // An unknown name yields an empty clip of one frame instead of null, so callers can go on
    // using the result.
    auto missing = f.lib.create("Nowhere");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->numChildren(), 0);
    EXPECT_EQ(missing->totalFrames(), 1);
    EXPECT_TRUE(logs.contains("Nowhere: no such symbol"));
  }
  {
    testsupport::LogCapture logs;
    // "Broken" also holds an instance of itself, so this call returning at all shows that the
    // nesting is cut off.
    auto broken = f.lib.create("Broken");
    // What could be built is there: placeholders for the missing symbol and pictures.
    EXPECT_TRUE(broken->getChildByName("ghost"));
    EXPECT_TRUE(broken->getChildByName("nopic"));
    EXPECT_TRUE(broken->getChildByName("bad"));
    // An unknown element gives no child, while "bad" above exists in spite of its unreadable width
    // and fill.
    EXPECT_EQ(broken->getChildByName("what"), nullptr);
    // The symbol has nine planted faults, each looked for in check() below; the bound is a
    // minimum, not an exact count.
    EXPECT_GE(logs.countAtLeast(platform::core::LogLevel::Error), 7u);
  }
  auto problems = f.lib.check();
  auto has = [&](const std::string& s) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(s) != std::string::npos; });
  };
  EXPECT_TRUE(has("Broken: instance 'ghost' uses unknown symbol 'NoSuchSymbol'"));
  EXPECT_TRUE(has("picture 'missing.png'"));
  EXPECT_TRUE(has("'../secret.png' must be a relative path"));
  EXPECT_TRUE(has("width=\"wide\" is not a number"));
  EXPECT_TRUE(has("fill=\"red\" is not a colour"));
  EXPECT_TRUE(has("<blob> is not known"));
  EXPECT_TRUE(has("symbol 'Broken' contains itself"));
  EXPECT_TRUE(has("lists unknown child 'nobody'"));
  EXPECT_TRUE(has("sets unknown child 'nobody'"));
  // Relies on reports beginning with the symbol's name and a colon, as in "Broken: instance
  // 'ghost'" above.
  EXPECT_FALSE(has("Button:"));
  EXPECT_FALSE(has("Panel:"));
}

TEST(ArtLibrary, ChildStandInsAndLoadErrors) {
  Fixture f;
  auto button = f.lib.create("Button");
  {
    testsupport::LogCapture logs;
    auto t = platform::art::child<TextField>(*button, "label");
    EXPECT_EQ(t->text(), "确定");
    auto stand = platform::art::child<TextField>(*button, "bg");  // a shape, not a text
    ASSERT_TRUE(stand);
    stand->setText("safe");
    EXPECT_EQ(stand->parent(), nullptr);
    EXPECT_TRUE(logs.contains("no child 'bg'"));
  }
  testsupport::LogCapture logs;
  // In turn: an unclosed symbol, a wrong root element, a file that does not exist and bytes that
  // are no PNG. Each is reported through the result.
  EXPECT_FALSE(f.lib.loadString("<art><symbol name='x'>").ok());
  EXPECT_FALSE(f.lib.loadString("<other/>").ok());
  EXPECT_FALSE(f.lib.load(f.dir.file("none.xml")).ok());
  EXPECT_FALSE(platform::art::decodePng(reinterpret_cast<const std::uint8_t*>("nope"), 4).ok());
  // A later definition replaces an earlier one.
  EXPECT_TRUE(f.lib.loadString("<art><symbol name='Button'><rect name='only' width='1' height='1'/></symbol></art>").ok());
  EXPECT_TRUE(logs.contains("replaces"));
  // One child instead of four: the new definition takes the place of the old one and is not merged
  // with it.
  EXPECT_EQ(f.lib.create("Button")->numChildren(), 1);
}

TEST(ArtLibrary, TheSampleSymbolsAreClean) {
  ArtLibrary lib;
  // The path is relative, so the test must run from the directory that holds assets/.
  ASSERT_TRUE(lib.load("assets/art/samples.xml").ok());
  EXPECT_TRUE(lib.has("SampleButton"));
  auto problems = lib.check();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(lib.create("SamplePanel")->getChildByNameAs<MovieClip>("ok")->currentLabel(), "up");
}
