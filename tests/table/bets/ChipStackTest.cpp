/*
 * Checks how bet amounts become piles of chips, from the inside out. ChipView splits one amount
 * into chips, ChipStackUI puts labels for the committed and pending parts over a pile of their
 * sum, and ChipStackPanel keeps a stack for each bet type at its marker. Each test loads the table
 * art before it creates a view.
 */
#include <gtest/gtest.h>

#include <map>

#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/bets/ChipView.h"
#include "tests/table/TableArt.h"

namespace table {
namespace {

using platform::display::MovieClip;
using platform::display::Sprite;

// Lists the chips from the bottom up, so "100 50" is a 50 lying on a 100. A symbol name shorter
// than nine characters makes substr throw, which fails the test.
std::string pile(const ChipView& v) {
  std::string out;
  for (const auto& s : v.placedSymbols()) out += (out.empty() ? "" : " ") + s.substr(9);  // after "StackChip"
  return out;
}

// The amount source for setDataAdd() and setDataCommit(). A test lists only the types it bets on,
// and the others read as 0.
struct Bets {
  std::map<int, double> amounts;
  double getAmount(int type) const {
    auto it = amounts.find(type);
    return it == amounts.end() ? 0 : it->second;
  }
};

TEST(ChipView, BreaksTheAmountIntoChipsLargestAtTheBottom) {
  tabletest::loadTableArt();
  ChipView view;
  view.setChipKind(ChipStackUI::chipSymbols(), ChipStackUI::chipValues());
  // The largest chip that fits is taken again and again: 157 gives 100, 50, 5, 1, 1. What is left
  // below the half chip "05" is dropped, so 12.3 shows 12 and 0.25 shows nothing. Zero and
  // negative amounts give an empty pile.
  struct Case {
    double amount;
    const char* chips;
  } cases[] = {{157, "100 50 5 1 1"}, {7.5, "5 1 1 05"},  {12.3, "10 1 1"},       {0.25, ""},
               {0.5, "05"},           {0, ""},          {-5, ""},              {1e9, "100000K 100000K 100000K 100000K 100000K "
                                                                                     "100000K 100000K 100000K 100000K 100000K"}};
  for (const auto& c : cases) {
    view.setChipView(c.amount);
    EXPECT_EQ(pile(view), c.chips) << c.amount;
  }
  view.setChipView(157);
  ASSERT_EQ(view.chipList().size(), 5u);
  EXPECT_EQ(view.chipList()[0]->y(), 0);
  // Each chip sits 2 pixels above the one below it, so the fifth is at 4 x -2 = -8.
  EXPECT_EQ(view.chipList()[4]->y(), -8);
  // With true as the second argument the same amount leaves no chips.
  view.setChipView(157, true);
  EXPECT_TRUE(view.chipList().empty());
}

TEST(ChipView, ALargePileIsCutButCountsEveryChip) {
  tabletest::loadTableArt();
  ChipView view;
  view.setChipKind(ChipStackUI::chipSymbols(), ChipStackUI::chipValues());
  view.setChipView(4444.5);  // 4 x 1000, 4 x 100, 4 x 10, 4 x 1 and a half: 17 chips
  EXPECT_EQ(view.placedSymbols().size(), 17u);
  // The drawn chips stop at MAX_DRAWN while fullCount() keeps the real number, which is far beyond
  // what an int can hold.
  view.setChipView(1e300);
  EXPECT_EQ(static_cast<int>(view.placedSymbols().size()), ChipView::MAX_DRAWN);
  EXPECT_GT(view.fullCount(), 1e200);
}

TEST(ChipStackUI, LabelsShowCommittedAndPendingOverTheirSum) {
  tabletest::loadTableArt();
  auto s = ChipStackUI::create();
  EXPECT_FALSE(s->betMoneyTxt()->visible());
  EXPECT_FALSE(s->addBetMoneyTxt()->visible());
  EXPECT_FALSE(s->background()->visible());

  s->setCommit(100);
  s->setAdd(50);
  // One pile serves both parts: 100 + 50 = 150 breaks into a 100 and a 50. Only the labels keep
  // the parts apart, the pending one with a plus sign.
  EXPECT_EQ(pile(*s->chipadd()), "100 50");
  EXPECT_EQ(s->betMoneyTxt()->text(), "100");
  EXPECT_EQ(s->addBetMoneyTxt()->text(), "+50");
  EXPECT_TRUE(s->background()->visible());
  // Both labels above the pile, the pending one above the committed one.
  EXPECT_LT(s->betMoneyTxt()->y(), s->chipadd()->y());
  // The bottom of the pending label may reach less than one pixel into the committed label.
  EXPECT_LT(s->addBetMoneyTxt()->y() + s->addBetMoneyTxt()->height(), s->betMoneyTxt()->y() + 1);

  s->setAdd(0);
  s->setCommit(0);
  EXPECT_FALSE(s->betMoneyTxt()->visible());
  EXPECT_FALSE(s->addBetMoneyTxt()->visible());
  EXPECT_FALSE(s->background()->visible());
  EXPECT_TRUE(s->chipadd()->chipList().empty());

  s->setCommit(0.25);  // below the smallest chip: a label and no chip
  EXPECT_EQ(s->betMoneyTxt()->text(), "0.25");
  EXPECT_TRUE(s->chipadd()->chipList().empty());
}

TEST(ChipStackUI, ScaledPileRisesThreePixelsPerChipAndLabelsKeepTheirSize) {
  tabletest::loadTableArt();
  auto s = ChipStackUI::create();
  s->resetChipSize(1.5);
  s->setCommit(3);
  const auto& chips = s->chipadd()->chipList();
  ASSERT_EQ(chips.size(), 3u);
  const auto top = chips[2]->localToGlobal({0, 0}).y, bottom = chips[0]->localToGlobal({0, 0}).y;
  // Chips are 2 pixels apart before scaling and 2 x 1.5 = 3 on the stage, so the third lies 2 x 3
  // = 6 above the first.
  EXPECT_DOUBLE_EQ(bottom - top, 6);
  EXPECT_EQ(s->betMoneyTxt()->scaleX(), 1);
  EXPECT_DOUBLE_EQ(s->betMoneyTxt()->y(), s->chipadd()->y() - s->chipadd()->height());
}

TEST(ChipStackPanel, OneStackPerBetTypeAtItsMarker) {
  tabletest::loadTableArt();
  auto markers = MovieClip::create("markers");
  // A stack's place is the marker art's position plus the marker's own: -60 + 500 = 440 and 470.25
  // + 10 = 480.25 for type 1, 470.25 - 30 = 440.25 for type 2.
  markers->setPosition(-60, 470.25);
  for (auto [name, x, y] : {std::tuple{"mb1", 500.0, 10.0}, std::tuple{"mb2", 100.0, -30.0}}) {
    auto m = Sprite::create(name);
    m->setPosition(x, y);
    markers->addChild(m);
  }
  // initChipStack() takes the range of bet types from the game object, so two methods are enough
  // here.
  struct Game {
    std::int32_t minBetType() const { return 1; }
    std::int32_t maxBetType() const { return 13; }
  };
  auto panel = ChipStackPanel::create();
  panel->initChipStack(markers, Game{});
  EXPECT_EQ(markers->alpha(), 0);
  // The list is indexed by bet type itself: 13 + 1 entries, with a null at 0 that any loop over
  // the list has to skip.
  ASSERT_EQ(panel->stackList().size(), 14u);
  EXPECT_EQ(panel->stackList()[0], nullptr);
  EXPECT_EQ(panel->stack(1)->x(), 440);
  EXPECT_EQ(panel->stack(1)->y(), 480.25);
  EXPECT_EQ(panel->stack(2)->y(), 440.25);
  EXPECT_EQ(panel->stack(13)->x(), -60);  // no marker: the marker art's origin
  // The stack lower on the screen is drawn over the others.
  EXPECT_EQ(panel->getChildIndex(panel->stack(1)), panel->numChildren() - 1);
  // Neither the panel nor its stacks take the pointer, so they cannot block what lies beneath
  // them.
  EXPECT_FALSE(panel->mouseEnabled());
  EXPECT_FALSE(panel->mouseChildren());

  Bets pending{{{1, 12.345}, {5, 20}}};
  Bets committed{{{1, 100}}};
  panel->setDataAdd(pending);
  panel->setDataCommit(committed);
  // The stack keeps the amount rounded to cents: 12.345 becomes 12.35.
  EXPECT_EQ(panel->stack(1)->add(), 12.35);
  EXPECT_EQ(panel->stack(1)->commit(), 100);
  EXPECT_EQ(panel->stack(5)->addBetMoneyTxt()->text(), "+20");
  panel->reset();
  for (int t = 1; t <= 13; ++t) EXPECT_EQ(panel->stack(t)->add() + panel->stack(t)->commit(), 0) << t;

  markers->setX(0);
  // Works the places out again from where the marker art is now: 0 + 500 = 500.
  panel->resetPos();
  EXPECT_EQ(panel->stack(1)->x(), 500);
}

}  // namespace
}  // namespace table
