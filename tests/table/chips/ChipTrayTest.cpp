/*
 * Checks the table's chip tray through what it shows and what it announces. Each test builds its
 * own Tray, whose listeners are in place before the first arrangement, so values holds every chip
 * value event from the start. Arranging a new list announces 0, which is why the expected
 * sequences begin with it. Taps are sent straight to a chip as click events, with no pointer or
 * stage position involved.
 */
#include <gtest/gtest.h>

#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "tests/table/TableArt.h"

namespace table {
namespace {

// The Screen base is constructed first, so the art is loaded before the tray is created. The
// listeners capture this, so a Tray must stay where it was built and not be copied.
struct Tray : tabletest::Screen {
  Tray() {
    tray = CustomChipVIPApp::create();
    tray->setPosition(190, 560);
    tray->setChipNum(5, 10, 10);
    stage->addChild(tray);
    subs.push_back(tray->subscribe(framework::VideoGameEvent::CHIP_VALUE, [this](platform::core::Event& e) {
      values.push_back(static_cast<framework::VideoGameEvent&>(e).data["chipValue"].number());
    }));
    subs.push_back(tray->subscribe(framework::VideoGameEvent::ON_CUSTOM_CHIP, [this](platform::core::Event&) { ++custom; }));
  }
  std::vector<std::string> shownNames() const {
    std::vector<std::string> out;
    for (const auto& c : tray->chipList())
      if (c->visible()) out.push_back(c->name());
    return out;
  }
  // Searches chipListMC, not the arranged chips, and ignores visibility. A name that matches
  // nothing sends no click, so a misspelt chip shows up only as a missing value.
  void tap(const std::string& name) {
    for (const auto& c : tray->chipListMC())
      if (c->name() == name) {
        platform::display::MouseEvent e(platform::display::MouseEvent::CLICK);
        c->dispatchEvent(e);
      }
  }
  std::shared_ptr<framework::ButtonEx> chip(const std::string& name) const {
    for (const auto& c : tray->chipListMC())
      if (c->name() == name) return c;
    return nullptr;
  }
  std::shared_ptr<CustomChipVIPApp> tray;
  std::vector<double> values;
  int custom = 0;
  // Declared last and so destroyed first, before the tray and the members the listeners write to.
  std::vector<platform::core::Subscription> subs;
};

TEST(ChipTray, ShowsFittingChipsInListOrderInTheFirstSlots) {
  Tray t;
  t.tray->arrageChip("5,100,10", 10, 1000);
  // 5 is below the minimum of 10 and drops out; 100 stays ahead of 10 because the list's order
  // counts, not the size.
  EXPECT_EQ(t.shownNames(), (std::vector<std::string>{"100", "10"}));
  const double first = t.tray->chipListMC()[0]->width();
  EXPECT_EQ(t.tray->chipList()[0]->x(), first);
  EXPECT_EQ(t.tray->chipList()[1]->x(), first + 80);
  EXPECT_EQ(t.values, (std::vector<double>{0}));

  // Seven fitting chips: five show, no arrow and no custom-chip button on this tray.
  t.tray->arrageChip("1,5,10,50,100,500,1000", 1, 1000);
  EXPECT_EQ(t.shownNames(), (std::vector<std::string>{"1", "5", "10", "50", "100"}));
  // All seven fitting chips stay in chipList; the two beyond the five slots are just not visible.
  EXPECT_EQ(t.tray->chipList().size(), 7u);
  EXPECT_FALSE(t.tray->rightArrow()->visible());
  EXPECT_FALSE(t.tray->leftArrow()->visible());
  EXPECT_FALSE(t.tray->customBtn()->visible());
}

TEST(ChipTray, SameListTwiceDoesNothingUntilForgotten) {
  Tray t;
  t.tray->arrageChip("10,100", 10, 1000);
  t.tray->arrageChip("10,100", 100, 1000);  // other bounds: still ignored
  EXPECT_EQ(t.values.size(), 1u);
  EXPECT_EQ(t.tray->tmpMin(), 10);
  t.tray->resetTmpChipStr();
  t.tray->arrageChip("10,100", 0, 0);  // bounds 0 keep the last ones, both inclusive
  EXPECT_EQ(t.values.size(), 2u);
  // 10 fits only because the ignored call's minimum of 100 was not stored: the zero bounds fall
  // back to 10 and 1000.
  EXPECT_EQ(t.shownNames(), (std::vector<std::string>{"10", "100"}));
}

TEST(ChipTray, NoFittingChipBlinksTheRange) {
  Tray t;
  t.tray->arrageChip("1,5", 10, 5000);
  EXPECT_TRUE(t.shownNames().empty());
  EXPECT_EQ(t.tray->limitRangeTxt()->text(), "10 ~ 5000");
  EXPECT_TRUE(t.tray->limitRangeTxt()->visible());
  EXPECT_FALSE(t.tray->customChipUI()->visible());
  // The text has turned off once by 850 and is on again by 1650 on the manual clock.
  t.loop.advance(850);
  EXPECT_FALSE(t.tray->limitRangeTxt()->visible());
  t.loop.advance(800);
  EXPECT_TRUE(t.tray->limitRangeTxt()->visible());
  // Zero bounds keep 10 to 5000, so this 10 fits exactly on the minimum and ends the blinking.
  t.tray->arrageChip("10", 0, 0);
  EXPECT_FALSE(t.tray->blinking());
  EXPECT_FALSE(t.tray->limitRangeTxt()->visible());
  EXPECT_TRUE(t.tray->customChipUI()->visible());
}

TEST(ChipTray, TapsChooseAChipAndAnArrangementClearsTheChoice) {
  Tray t;
  t.tray->arrageChip("100,500", 10, 1000);
  t.tap("500");
  t.tap("100");
  t.tap("100");
  // The 0 comes from the arrangement; tapping 100 a second time announces it again rather than
  // clearing the choice.
  EXPECT_EQ(t.values, (std::vector<double>{0, 500, 100, 100}));
  EXPECT_EQ(t.chip("500")->currentLabel(), "up");
  EXPECT_TRUE(t.chip("500")->autoMouseStatus());
  EXPECT_EQ(t.chip("100")->currentLabel(), "down");
  EXPECT_FALSE(t.chip("100")->autoMouseStatus());
  EXPECT_EQ(t.tray->selectValue(), 100);

  // The list differs from the last one, so it is not ignored as a repeat, and the kept bounds let
  // 1000 in.
  t.tray->arrageChip("100,500,1000", 0, 0);
  EXPECT_EQ(t.tray->selectValue(), 0);
  EXPECT_EQ(t.values.back(), 0);
  EXPECT_EQ(t.chip("100")->currentLabel(), "up");
}

TEST(ChipTray, FinalBetSwitchesTheMarker) {
  Tray t;
  t.tray->arrageChip("100", 10, 1000);
  t.tap("100");
  t.tray->setFinalBet("ACTIVE", 300);
  EXPECT_EQ(t.values.back(), 300);
  EXPECT_TRUE(t.tray->finalBtn()->visible());
  EXPECT_FALSE(t.tray->customChipUI()->visible());
  // The 1 itself is not announced: any value but 0 brings back the remembered 100.
  t.tray->setFinalBet("", 1);  // back to the tapped chip
  EXPECT_EQ(t.values.back(), 100);
  t.tray->setFinalBet("", 0);  // and with no value, no chip
  EXPECT_EQ(t.values.back(), 0);
  EXPECT_FALSE(t.tray->finalBtn()->visible());
  EXPECT_TRUE(t.tray->customChipUI()->visible());
  EXPECT_FALSE(t.tray->customBtn()->visible());
}

}  // namespace
}  // namespace table
