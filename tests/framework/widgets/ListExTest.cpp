// The drop-down list: items and their clip, staggered opening and closing, the last call
// winning over a slide still running, the events of clicks and hovers, and lists that go away.
#include "framework/utils/effect/ListEx.h"

#include <gtest/gtest.h>

#include "tests/framework/widgets/Widgets.h"

using framework::ButtonEx;
using framework::ListEx;
using framework::ListExEvent;
using platform::core::Value;
using testsupport::pointerDown;
using testsupport::pointerMove;
using testsupport::pointerUp;
using namespace widgets;

namespace {

constexpr double LIST_X = 100, LIST_Y = 50;  // items are 120 x 30

class ListExTest : public WidgetTest {
 protected:
  std::shared_ptr<ListEx> list(int items) {
    auto l = ListEx::create([] {
      CodeButton::Look look;
      look.face = {0, 0, 120, 30};
      return ButtonEx::create<CodeButton>(look);
    });
    l->setPosition(LIST_X, LIST_Y);
    stage->addChild(l);
    for (int i = 0; i < items; ++i) l->addItem("Track " + std::to_string(i + 1), Value("live0" + std::to_string(i + 1)));
    return l;
  }
  // The stage point in the middle of the list's row i.
  static double rowY(int i) { return LIST_Y + 30 * i + 15; }

  struct Seen {
    std::string type;
    std::string label;
    Value data;
    std::int32_t index;
    std::shared_ptr<ButtonEx> button;
    std::shared_ptr<TextField> text;
  };
  void record(ListEx& l) {
    for (const char* t : {ListExEvent::SELECT_LIST, ListExEvent::ROLL_OVER, ListExEvent::ROLL_OUT}) {
      subs_.push_back(l.subscribe(t, [this](platform::core::Event& e) {
        auto* le = e.as<ListExEvent>();
        seen_.push_back({le->type(), le->label(), le->data(), le->index(), le->buttonEx(), le->text()});
      }));
    }
  }
  std::vector<Seen> seen_;
  std::vector<platform::core::Subscription> subs_;
};

TEST_F(ListExTest, AnItemWaitsHiddenAboveTheEdgeWithItsLabelAndData) {
  auto l = list(3);
  l->addItem("红色", Value(42), 0xFF0000);
  EXPECT_EQ(l->length(), 4u);
  EXPECT_EQ(l->status(), ListEx::Close);
  EXPECT_EQ(l->getChildAt(0), l->clipShape());
  EXPECT_EQ(l->mask(), l->clipShape());

  auto item = l->getItem(3);
  EXPECT_EQ(item->y(), -30);
  EXPECT_EQ(item->alpha(), 0);
  EXPECT_FALSE(item->visible());
  EXPECT_EQ(l->getItemData(3).toInt32(), 42);
  EXPECT_EQ(item->data().at("data").toInt32(), 42);
  auto text = l->getItemText(3);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->name(), "text");
  EXPECT_EQ(text->text(), "红色");
  EXPECT_EQ(text->textColor(), 0xFF0000u);
  EXPECT_FALSE(text->selectable());
  EXPECT_EQ(text->x(), 10);
  EXPECT_EQ(text->y(), 0);
  EXPECT_EQ(text->width(), 110);
  EXPECT_EQ(text->height(), 30);
  EXPECT_EQ(l->getItemText(0)->textColor(), 0u);
  // The clip grows by one row per item.
  EXPECT_EQ(l->clipShape()->getBounds(l.get()), (Rectangle{0, 0, 120, 120}));
  // Outside the list there is nothing, not a fault.
  EXPECT_EQ(l->getItem(4), nullptr);
  EXPECT_EQ(l->getItemText(9), nullptr);
  EXPECT_TRUE(l->getItemData(4).isNull());
}

TEST_F(ListExTest, OpeningSlidesTheLowerItemsInSooner) {
  auto l = list(4);
  l->openList();
  EXPECT_EQ(l->status(), ListEx::Open);  // at the call, before the slides end
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(l->getItem(i)->visible()) << i;
  // Slides of 0.5, 0.375, 0.25 and 0.125 s: on each frame the items whose slide has run its
  // time are in the column, the others are still on their way.
  struct Check {
    std::int64_t at;
    int arrived;  // items 4 - arrived .. 3 are in place
  };
  for (const Check& c : {Check{100, 0}, Check{133, 1}, Check{233, 1}, Check{266, 2}, Check{366, 2}, Check{400, 3},
                         Check{466, 3}, Check{533, 4}}) {
    loop.advance(c.at - loop.now());
    for (int i = 0; i < 4; ++i) {
      const bool inPlace = l->getItem(i)->y() == 30.0 * i && l->getItem(i)->alpha() == 0.9;
      EXPECT_EQ(inPlace, i >= 4 - c.arrived) << "item " << i << " at " << c.at << " ms";
    }
  }
}

TEST_F(ListExTest, AStepSpacesTheRowsAndClosingHidesThemAtTheEnd) {
  auto l = list(2);
  l->openList(40);
  loop.advance(600);
  EXPECT_EQ(l->getItem(0)->y(), 0);
  EXPECT_EQ(l->getItem(1)->y(), 40);

  l->closeList();
  EXPECT_EQ(l->status(), ListEx::Close);
  loop.advance(200);
  EXPECT_TRUE(l->getItem(0)->visible());  // still sliding
  loop.advance(400);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l->getItem(i)->y(), -30) << i;
    EXPECT_FALSE(l->getItem(i)->visible()) << i;
    EXPECT_EQ(l->getItem(i)->alpha(), 0.9) << i;  // only the first opening fades in from 0
  }
}

TEST_F(ListExTest, TheLastCallWinsOverASlideStillRunning) {
  auto l = list(3);
  // Opening during a close: the items come back from where they are and stay shown.
  l->openList();
  loop.advance(600);
  l->closeList();
  loop.advance(100);
  const double midway = l->getItem(0)->y();
  EXPECT_LT(midway, 0);
  EXPECT_GT(midway, -30);
  l->openList();
  loop.advance(600);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l->getItem(i)->y(), 30.0 * i) << i;
    EXPECT_TRUE(l->getItem(i)->visible()) << i;
  }
  // Closing during an opening ends hidden.
  l->closeList();
  loop.advance(600);
  l->openList();
  loop.advance(100);
  l->closeList();
  loop.advance(600);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l->getItem(i)->y(), -30) << i;
    EXPECT_FALSE(l->getItem(i)->visible()) << i;
  }
}

TEST_F(ListExTest, AnItemAddedWhileOpenWaitsForTheNextOpening) {
  auto l = list(2);
  l->openList();
  loop.advance(600);
  l->addItem("Track 3", Value("live03"));
  loop.advance(1000);
  auto late = l->getItem(2);
  EXPECT_FALSE(late->visible());
  EXPECT_EQ(late->y(), -30);
  l->openList();
  loop.advance(600);
  EXPECT_TRUE(late->visible());
  EXPECT_EQ(late->y(), 60);
}

TEST_F(ListExTest, ClicksAndHoversReportTheItemAndTheListStaysOpen) {
  auto l = list(3);
  record(*l);
  l->openList();
  loop.advance(600);

  pointerMove(*stage, LIST_X + 50, rowY(1));
  pointerMove(*stage, LIST_X + 50, rowY(2));
  l->getItemText(2)->setText("Renamed");
  pointerDown(*stage, LIST_X + 50, rowY(2));
  pointerUp(*stage, LIST_X + 50, rowY(2));
  pointerMove(*stage, 600, 600);

  ASSERT_EQ(seen_.size(), 5u);
  const std::vector<std::pair<std::string, int>> expected = {{ListExEvent::ROLL_OVER, 1},
                                                             {ListExEvent::ROLL_OUT, 1},
                                                             {ListExEvent::ROLL_OVER, 2},
                                                             {ListExEvent::SELECT_LIST, 2},
                                                             {ListExEvent::ROLL_OUT, 2}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen_[i].type, expected[i].first) << i;
    EXPECT_EQ(seen_[i].index, expected[i].second) << i;
    EXPECT_EQ(seen_[i].button, l->getItem(expected[i].second)) << i;
    EXPECT_EQ(seen_[i].text, l->getItemText(expected[i].second)) << i;
  }
  const Seen& click = seen_[3];
  EXPECT_EQ(click.label, "Renamed");  // the item's text as it stands
  EXPECT_EQ(click.data.toText(), "live03");
  EXPECT_EQ(l->status(), ListEx::Open);
}

TEST_F(ListExTest, AnEventWithoutPayloadReadsAsItsDefaults) {
  ListExEvent e(ListExEvent::SELECT_LIST);
  EXPECT_EQ(e.type(), "ListExSELECT_LIST");
  EXPECT_EQ(e.label(), "");
  EXPECT_TRUE(e.data().isNull());
  EXPECT_EQ(e.index(), 0);
  EXPECT_EQ(e.buttonEx(), nullptr);
  EXPECT_EQ(e.text(), nullptr);
}

TEST_F(ListExTest, AListThatGoesAwayIsNeverCalledAgain) {
  // Destroyed by the listener of its own click.
  {
    auto l = list(2);
    l->openList();
    loop.advance(600);
    int clicks = 0;
    l->addEventListener(ListExEvent::SELECT_LIST, [&](platform::core::Event&) {
      ++clicks;
      stage->removeChild(l);
      l.reset();
    });
    pointerDown(*stage, LIST_X + 50, rowY(0));
    pointerUp(*stage, LIST_X + 50, rowY(0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(l, nullptr);
  }
  // Destroyed mid-slide while someone keeps an item, which then reports to nobody.
  std::shared_ptr<ButtonEx> kept;
  {
    auto l = list(2);
    l->openList();
    loop.advance(100);
    kept = l->getItem(0);
    stage->removeChild(l);
  }
  loop.advance(600);
  stage->addChild(kept);
  kept->setPosition(0, 0);
  kept->setVisible(true);
  pointerDown(*stage, 10, 10);
  pointerUp(*stage, 10, 10);
  EXPECT_EQ(kept->data().at("data").toText(), "live01");
}

}  // namespace
