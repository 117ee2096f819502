// The table's road-map panel on a stage: road updates, the tap that cycles the views, the ask
// buttons and their blinking preview, and texts that are not road strings.
#include <gtest/gtest.h>

#include "tests/roads/view/RoadViewTesting.h"
#include "tests/support/Harness.h"
#include "tests/support/Input.h"
#include "tests/support/LogCapture.h"

#include "roads/view/BacVIPAPP_RoadMap.h"
#include "roads/view/RoadLanguage.h"
#include "roads/view/SimpleRoadMap.h"

namespace roads {
namespace {

using namespace roads::testing;
using platform::core::LogLevel;

// Points of the panel (at 0, 0 on the stage): on the ring of the first big-road mark, in the
// middle of the road area, on each ask button, on the indicator.
constexpr double kFirstMarkX = 601.1, kFirstMarkY = 21.3;
constexpr double kRoadX = 760, kRoadY = 120;
constexpr double kBankerAskX = 1020, kBankerAskY = 32;
constexpr double kPlayerAskX = 1095, kPlayerAskY = 32;
constexpr double kIndicatorX = 1057, kIndicatorY = 150;

// Banker with banker pair, banker (small), tie, player, banker, banker, banker with both pairs
// (small), player (small), player with player pair (small), banker, player: the results
// B B (T) P B B B P P B P, streak lengths 2, 1, 3, 2, 1, 1.
constexpr const char* kRoad = "2-7,13-8,9-7,5-3,1-6,1-9,16-4,17-1,19-2,1-5,5-5";
constexpr const char* kBigRoad = "BPBPBP\nB.BP\n..B";
constexpr const char* kBigEye = "21212\n2...2";

class RoadMapPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadRoadArt();
    setLanguageSource([] { return std::string("cn"); });
    stage = platform::display::Stage::create(loop.runtime);
    panel = BacVIPAPP_RoadMap::create();
    stage->addChild(panel);
    panel->bigRoad()->on<RoadmapEvent>(RoadmapEvent::ARRAYSORT, [this](RoadmapEvent&) { ++arraySorts; });
  }
  void TearDown() override { setLanguageSource(nullptr); }

  void tap(double x, double y) { testsupport::click(*stage, x, y); }
  std::string big() const { return trimmed(bigRoadPicture(*panel->bigRoad())); }
  std::string bigEye() const { return trimmed(derivedPicture(*panel->roadmap2B())); }
  std::string indicators() const {
    std::string out;
    for (int i = 0; i < 6; ++i) out += panel->indicator()->clip(i)->currentFrameLabel();
    return out;
  }
  std::string shownViews() const {
    std::string out;
    for (int i = 0; i < 4; ++i) out += panel->mapAry(i)->visible() ? '1' : '0';
    return out;
  }
  bool takesTaps(const platform::display::MovieClip& button) const {
    return button.mouseEnabled() && button.mouseChildren();
  }

  testsupport::ManualLoop loop;
  std::shared_ptr<platform::display::Stage> stage;
  std::shared_ptr<BacVIPAPP_RoadMap> panel;
  int arraySorts = 0;
};

TEST_F(RoadMapPanelTest, StartsEmptyOnTheBigRoad) {
  testsupport::LogCapture logs;
  auto fresh = BacVIPAPP_RoadMap::create();
  EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 0u) << logs.all();

  EXPECT_EQ(fresh->nowMap(), 0);
  EXPECT_TRUE(fresh->bigRoad()->visible());
  EXPECT_FALSE(fresh->beadRoad()->visible());
  EXPECT_FALSE(fresh->bigSmallRoad()->visible());
  EXPECT_FALSE(fresh->threeInOne()->visible());
  EXPECT_TRUE(fresh->indicator()->visible());
  EXPECT_EQ(fresh->roadMap()->alpha(), 0);
  EXPECT_TRUE(takesTaps(*fresh->bankerAskButton()));
  EXPECT_TRUE(takesTaps(*fresh->playerAskButton()));
  EXPECT_EQ(trimmed(bigRoadPicture(*fresh->bigRoad())), "");
  EXPECT_EQ(trimmed(beadPicture(*fresh->beadRoad())), "");
  EXPECT_EQ(fresh->roads().saveRoad(), "");
  // The roads lie above the art's own children, the indicator on top of all.
  const auto& art = *fresh->art();
  EXPECT_GT(art.getChildIndex(fresh->beadRoad()), art.getChildIndex(fresh->roadMap()));
  EXPECT_EQ(art.getChildIndex(fresh->indicator()), art.numChildren() - 1);
  EXPECT_EQ(fresh->threeInOne()->numChildren(), 1 + 3);
}

TEST_F(RoadMapPanelTest, PlainConstructionGivesAWorkingPanelAndLobbyRoad) {
  // The view-model makes its panel as any display object; set-up is the constructor's.
  auto made = std::make_shared<BacVIPAPP_RoadMap>();
  stage->addChild(made);
  made->setData(kRoad);
  EXPECT_EQ(trimmed(bigRoadPicture(*made->bigRoad())), kBigRoad);
  EXPECT_EQ(trimmed(derivedPicture(*made->roadmap2B())), kBigEye);
  made->init();  // again: shows the art, wires nothing twice
  stage->removeChild(panel);
  tap(kRoadX, kRoadY);
  EXPECT_EQ(made->nowMap(), 1);
  tap(kBankerAskX, kBankerAskY);
  EXPECT_FALSE(takesTaps(*made->bankerAskButton()));

  // A child kept past its panel no longer reaches it.
  auto button = made->bankerAskButton();
  auto bigRoad = made->bigRoad();
  stage->removeChild(made);
  made.reset();
  platform::display::MouseEvent click(platform::display::MouseEvent::CLICK);
  button->dispatchEvent(click);
  RoadmapEvent sort(RoadmapEvent::ARRAYSORT);
  bigRoad->dispatchEvent(sort);

  auto lobby = std::make_shared<SimpleRoadMap>();
  ASSERT_EQ(lobby->numChildren(), 1);
  lobby->setData(kRoad);
  EXPECT_EQ(trimmed(bigRoadPicture(*lobby->bigRoad())), kBigRoad);
}

TEST_F(RoadMapPanelTest, SetDataRedrawsEveryRoadIgnoresNoRoadAndClearsOnEmpty) {
  panel->setData(kRoad);
  EXPECT_EQ(big(), kBigRoad);
  EXPECT_TRUE(shown(*panel->bigRoad()->cells()[1], "banker/tie1"));
  EXPECT_EQ(trimmed(beadPicture(*panel->beadRoad())), "BB\nBP\nTP\nPB\nBP\nB");
  EXPECT_EQ(textAt(*panel->beadRoad()->cells()[0], "banker/value"), "7");
  EXPECT_TRUE(shown(*panel->beadRoad()->cells()[0], "pairBanker"));
  EXPECT_TRUE(shown(*panel->beadRoad()->cells()[6], "pairBanker"));
  EXPECT_TRUE(shown(*panel->beadRoad()->cells()[6], "pairPlayer"));
  EXPECT_EQ(trimmed(bigSmallPicture(*panel->bigSmallRoad())), "45\n55\n45\n44\n44\n4");
  EXPECT_EQ(bigEye(), kBigEye);
  EXPECT_EQ(trimmed(derivedPicture(*panel->roadmap2C())), "12\n.2\n.2\n.2\n.2");
  EXPECT_EQ(trimmed(derivedPicture(*panel->roadmap2D())), "1\n1\n1");
  EXPECT_EQ(indicators(), "233232");
  const std::string saved = panel->roads().saveRoad();
  EXPECT_EQ(saved, "117,108,307,203,106,109,134,201,222,105,205");

  const int sorts = arraySorts;
  panel->setData(std::nullopt);
  EXPECT_EQ(big(), kBigRoad);
  EXPECT_EQ(bigEye(), kBigEye);
  EXPECT_EQ(indicators(), "233232");
  EXPECT_EQ(panel->roads().saveRoad(), saved);
  EXPECT_EQ(arraySorts, sorts);

  panel->setData("");
  EXPECT_EQ(big(), "");
  EXPECT_EQ(trimmed(beadPicture(*panel->beadRoad())), "");
  EXPECT_EQ(trimmed(bigSmallPicture(*panel->bigSmallRoad())), "");
  EXPECT_EQ(bigEye(), "");
  EXPECT_EQ(trimmed(derivedPicture(*panel->roadmap2D())), "");
  EXPECT_EQ(indicators(), "000000");
  EXPECT_EQ(panel->roads().saveRoad(), "");
  EXPECT_EQ(arraySorts, sorts + 1);
}

TEST_F(RoadMapPanelTest, ATapOverTheRoadsCyclesTheFourViews) {
  panel->setData(kRoad);
  // The first tap lands on a big-road mark: the roads let it through to the tap area.
  tap(kFirstMarkX, kFirstMarkY);
  EXPECT_EQ(panel->nowMap(), 1);
  EXPECT_EQ(shownViews(), "0100");
  tap(kRoadX, kRoadY);
  EXPECT_EQ(shownViews(), "0010");
  tap(kFirstMarkX, kFirstMarkY);
  EXPECT_EQ(shownViews(), "0001");
  tap(kRoadX, kRoadY);
  EXPECT_EQ(shownViews(), "1000");
  EXPECT_EQ(panel->nowMap(), 0);
  // Taps beside the road area change nothing; the indicator always shows.
  tap(kIndicatorX, kIndicatorY);
  tap(570, 203);
  EXPECT_EQ(shownViews(), "1000");
  EXPECT_TRUE(panel->indicator()->visible());
  // A road update keeps the view.
  tap(kRoadX, kRoadY);
  panel->setData(kRoad);
  EXPECT_EQ(shownViews(), "0100");
}

TEST_F(RoadMapPanelTest, AskButtonsPreviewBlinkAndCloseRask) {
  panel->setData(kRoad);
  tap(kBankerAskX, kBankerAskY);
  EXPECT_EQ(big(), "BPBPBPB\nB.BP\n..B");
  EXPECT_EQ(bigEye(), "212121\n2...2");
  EXPECT_FALSE(takesTaps(*panel->bankerAskButton()));
  EXPECT_TRUE(takesTaps(*panel->playerAskButton()));
  // A second tap on the switched-off button does nothing.
  const int sorts = arraySorts;
  tap(kBankerAskX, kBankerAskY);
  EXPECT_EQ(arraySorts, sorts);

  // The item shows for about two periods, then hides and shows in turn; the derived roads follow.
  loop.advance(1200);
  EXPECT_EQ(big(), "BPBPBPB\nB.BP\n..B");
  loop.advance(800);
  EXPECT_EQ(big(), kBigRoad);
  EXPECT_EQ(bigEye(), kBigEye);
  loop.advance(900);
  EXPECT_EQ(big(), "BPBPBPB\nB.BP\n..B");
  EXPECT_EQ(indicators(), "233232");  // never touched by the preview

  // The player button takes over: the banker item goes, the player item comes, the banker
  // button takes taps again.
  tap(kPlayerAskX, kPlayerAskY);
  EXPECT_EQ(big(), "BPBPBP\nB.BP.P\n..B");
  EXPECT_TRUE(takesTaps(*panel->bankerAskButton()));
  EXPECT_FALSE(takesTaps(*panel->playerAskButton()));

  // Closed while the derived roads show: the road without the item, both buttons on, no blink.
  tap(kRoadX, kRoadY);
  tap(kRoadX, kRoadY);
  tap(kRoadX, kRoadY);
  ASSERT_EQ(shownViews(), "0001");
  loop.advance(450);
  panel->onCloseRask();
  EXPECT_EQ(big(), kBigRoad);
  EXPECT_EQ(bigEye(), kBigEye);
  EXPECT_TRUE(takesTaps(*panel->bankerAskButton()));
  EXPECT_TRUE(takesTaps(*panel->playerAskButton()));
  const int closed = arraySorts;
  loop.advance(3000);
  EXPECT_EQ(arraySorts, closed);
  EXPECT_EQ(big(), kBigRoad);
  tap(kBankerAskX, kBankerAskY);
  EXPECT_EQ(big(), "BPBPBPB\nB.BP\n..B");
}

TEST_F(RoadMapPanelTest, RoadUpdateDuringAPreviewDrawsTheNewRoadUnderIt) {
  panel->setData(roadOf("B P"));
  tap(kBankerAskX, kBankerAskY);
  EXPECT_EQ(big(), "BPB");
  panel->setData(roadOf("B P P"));
  EXPECT_EQ(big(), "BPB\n.P");
  EXPECT_EQ(trimmed(beadPicture(*panel->beadRoad())), "B\nP\nP");
  EXPECT_EQ(indicators(), "320000");
  EXPECT_EQ(panel->roads().saveRoad(), cellsOf("B P P"));
  loop.advance(2000);
  EXPECT_EQ(big(), "BP\n.P");
}

TEST_F(RoadMapPanelTest, AskBeforeAnyRoadPreviewsOnAnEmptyRoad) {
  tap(kPlayerAskX, kPlayerAskY);
  EXPECT_EQ(big(), "P");
  EXPECT_EQ(bigEye(), "");
  EXPECT_EQ(panel->roads().saveRoad(), "");
}

TEST_F(RoadMapPanelTest, TextsThatAreNotRoadsNeverBreakTheBoard) {
  struct Case {
    const char* text;
    const char* bead;  // nullptr: any
    const char* bigRoad;
  };
  const std::string longRoad = [] {
    std::string s;
    for (int i = 0; i < 400; ++i) s += (i ? "," : "") + std::to_string(i % 30) + "-" + std::to_string(i % 10);
    return s;
  }();
  const Case cases[] = {
      {"24-0,48-1,97-9,120-4,5-0", "T\nT\nB\nT\nP", "BP"},
      {"null", "", ""},
      {"-", "", ""},
      {",,,", "", ""},
      {"1-", "B", "B"},
      {"x-y,1-5", "\nB", ".B"},
      {"1-2-3,5-", "B\nP", "BP"},
      {"99999999999999999999999-1", nullptr, nullptr},
      {"-4-2,0-0,1-5,", "\n\nB", ".B"},
      {"1-\xff\xfe,5-\xe5\xa4\xa7", "B\nP", "BP"},
      {longRoad.c_str(), nullptr, nullptr},
  };
  tap(kBankerAskX, kBankerAskY);
  testsupport::LogCapture logs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    panel->onCloseRask();
    panel->setData(c.text);
    const std::string bead = trimmed(beadPicture(*panel->beadRoad()));
    const std::string road = big();
    if (c.bead) {
      EXPECT_EQ(bead, c.bead);
    }
    if (c.bigRoad) {
      EXPECT_EQ(road, c.bigRoad);
    }
    EXPECT_EQ(bead.find('X'), std::string::npos);
    EXPECT_EQ(road.find('X'), std::string::npos);
    tap(kPlayerAskX, kPlayerAskY);
    loop.advance(1100);
    EXPECT_EQ(panel->beadRoad()->cells().size(), 72u);
    EXPECT_EQ(panel->roadmap2B()->cells().size(), 144u);
  }
  EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 0u) << logs.all();
}

TEST_F(RoadMapPanelTest, SlidesInAndOutOrSaysThereIsNothingToSlide) {
  int flyEnds = 0;
  panel->addEventListener(RoadmapEvent::ON_FLY_END, [&](platform::core::Event&) { ++flyEnds; });
  EXPECT_TRUE(panel->flying());
  panel->openMapFly();
  EXPECT_EQ(flyEnds, 1);
  panel->onMapFly();
  EXPECT_FALSE(panel->flying());
  EXPECT_EQ(panel->art()->y(), BacVIPAPP_RoadMap::FLY_CLOSED_Y);
  panel->closeMapFly();
  EXPECT_EQ(flyEnds, 2);
  panel->onMapFly();
  EXPECT_TRUE(panel->flying());
  EXPECT_EQ(panel->art()->y(), BacVIPAPP_RoadMap::FLY_OPEN_Y);
  EXPECT_TRUE(panel->art()->visible());
}

TEST_F(RoadMapPanelTest, SlidesSidewaysAndSwapsItsHandle) {
  const auto& art = panel->art();
  const auto& open = panel->openButton();
  const auto& close = panel->closeButton();
  ASSERT_TRUE(open && close);
  EXPECT_EQ(open->parent(), art.get());
  EXPECT_TRUE(open->visible());
  EXPECT_FALSE(close->visible());

  // Not out: onClose does nothing.
  panel->onClose();
  loop.advance(500);
  EXPECT_FALSE(panel->slidOut());
  EXPECT_EQ(art->x(), 0);
  EXPECT_TRUE(open->visible());

  // Out, from wherever the art stood (here slid up out of sight), to -430, 0.
  panel->closeMapFly();
  panel->onOpenClose();
  EXPECT_TRUE(panel->slidOut());
  EXPECT_FALSE(open->visible());
  EXPECT_TRUE(close->visible());
  // Eased in: a quarter of the way in time it has gone only a small part of the way.
  loop.advance(100);
  EXPECT_LT(art->x(), 0);
  EXPECT_GT(art->x(), BacVIPAPP_RoadMap::SLIDE_OUT_X * 0.15);
  loop.advance(400);
  EXPECT_EQ(art->x(), BacVIPAPP_RoadMap::SLIDE_OUT_X);
  EXPECT_EQ(art->y(), 0);

  // The second call slides it back.
  panel->onOpenClose();
  EXPECT_FALSE(panel->slidOut());
  EXPECT_TRUE(open->visible());
  EXPECT_FALSE(close->visible());
  loop.advance(500);
  EXPECT_EQ(art->x(), 0);
  EXPECT_EQ(art->y(), 0);

  // A call while the art is on its way turns it where it stands: no jump, and it ends in place.
  panel->onOpenClose();
  loop.advance(200);
  const double turnedAt = art->x();
  ASSERT_LT(turnedAt, 0);
  panel->onOpenClose();
  loop.advance(40);
  EXPECT_GE(art->x(), turnedAt);
  EXPECT_LT(art->x(), turnedAt / 2);
  loop.advance(500);
  EXPECT_EQ(art->x(), 0);
  EXPECT_TRUE(open->visible());
  EXPECT_FALSE(close->visible());
  // The same from the way back: it goes out again to the far end.
  panel->onOpenClose();
  loop.advance(500);
  panel->onClose();
  loop.advance(200);
  panel->onOpenClose();
  loop.advance(500);
  EXPECT_EQ(art->x(), BacVIPAPP_RoadMap::SLIDE_OUT_X);
  EXPECT_TRUE(panel->slidOut());
  EXPECT_TRUE(close->visible());

  // Out of place, the roads still take their taps.
  tap(kRoadX + BacVIPAPP_RoadMap::SLIDE_OUT_X, kRoadY);
  EXPECT_EQ(panel->nowMap(), 1);
}

}  // namespace
}  // namespace roads
