// The dealer carousel on the manual clock: where the pictures stand after a build for every count
// of tables, how a step and a touch move them, and builds held back during a move.
#include <fstream>
#include <iterator>

#include "lobby/PicLoop.h"
#include "lobby/SelectMenu.h"
#include "tests/lobby/LobbyTesting.h"

namespace lobbytest {
namespace {

using lobby::MasterMenu;
using lobby::PicLoop;
using lobby::TableList;

class Carousel : public LobbyFixture {
 protected:
  // A chooser listing tables 1..n, and a carousel over it (not yet built).
  void make(int n) {
    chooser = MasterMenu::create();
    std::vector<Value> items;
    for (int i = 1; i <= n; ++i) items.push_back(tableItem(i));
    menu = std::make_unique<lobby::VIPHallMenu>();
    sub = menu->subscribe(lobby::VIPHallMenuEvent::SEND_GAMEINFO, [this](platform::core::Event& e) {
      auto* f = e.as<lobby::VIPHallMenuEvent>();
      chooser->setMenuObj(f->tables, 3);
      chooser->setEnterObj(*f->tables, 3, chooser->getGameListArr());
    });
    menu->hall()->onUpdateGameInfo(list(items));
    loopView = std::make_shared<PicLoop>(chooser);
    loopView->setX(150);
    stage->addChild(chooser);
    stage->addChild(loopView);
  }
  // The table numbers in the slots, left to right.
  std::vector<int> shownTables() const {
    std::vector<int> out;
    for (std::size_t i : loopView->shown()) out.push_back(loopView->list()[i]->tableNum);
    return out;
  }
  int centreTable() const { return loopView->list()[*loopView->centre()]->tableNum; }
  int chooserTable() const {
    return chooser->focus() < 0 ? -1 : chooser->getGameListArr()[static_cast<std::size_t>(chooser->focus())]->tableNum;
  }
  const platform::display::MovieClip& picOf(int tableNum) const {
    for (const auto& t : loopView->list())
      if (t->tableNum == tableNum) return *t->dealerPic;
    throw std::logic_error("no such table");
  }
  void settle() { run(1000); }

  std::unique_ptr<lobby::VIPHallMenu> menu;
  platform::core::Subscription sub;
  std::shared_ptr<MasterMenu> chooser;
  std::shared_ptr<PicLoop> loopView;
};

TEST_F(Carousel, PicturesStandInTheirSlotsAfterABuild) {
  struct Case {
    int n;
    std::vector<int> shown;  // table numbers, left to right
  } cases[] = {{1, {1}}, {2, {1, 2}}, {3, {3, 1, 2}}, {4, {4, 1, 2, 3}}, {5, {4, 5, 1, 2, 3}}, {7, {6, 7, 1, 2, 3}}};
  for (const Case& c : cases) {
    make(c.n);
    loopView->updatePic(chooser->getGameListArr());
    EXPECT_EQ(shownTables(), c.shown) << c.n;
    EXPECT_EQ(centreTable(), 1) << c.n;
    const auto& slots = loopView->slots();
    for (std::size_t s = 0; s < slots.size(); ++s) {
      const auto& p = picOf(c.shown[s]);
      EXPECT_EQ(p.x(), slots[s].x) << c.n << " slot " << s;
      EXPECT_EQ(p.y(), slots[s].y) << c.n << " slot " << s;
      EXPECT_EQ(p.scaleX(), slots[s].scale) << c.n << " slot " << s;
    }
    // Stacked by layer: the centre on top of the shown pictures.
    int top = -1;
    for (int t : c.shown) top = std::max(top, loopView->getChildIndex(&picOf(t)));
    EXPECT_EQ(loopView->getChildIndex(&picOf(1)), top) << c.n;
    if (c.n > 5) {
      EXPECT_EQ(picOf(4).x(), PicLoop::WAIT_RIGHT_X);  // the fourth waits on the right
      EXPECT_EQ(picOf(5).x(), PicLoop::WAIT_LEFT_X);
    }
    stage->removeChild(loopView);
    stage->removeChild(chooser);
  }
}

TEST_F(Carousel, OneTableStaysInTheCentre) {
  make(1);
  loopView->updatePic(chooser->getGameListArr());
  chooser->noFocusTable();
  loopView->touch(0);
  EXPECT_FALSE(loopView->moving());
  loopView->clickLeft();
  settle();
  EXPECT_EQ(picOf(1).x(), PicLoop::CENTRE_X);
  EXPECT_EQ(chooserTable(), 1);  // the arrows refocus the chooser on it
}

TEST_F(Carousel, TwoTablesSwapInEitherDirection) {
  make(2);
  loopView->updatePic(chooser->getGameListArr());
  loopView->clickRight();
  settle();
  EXPECT_EQ(shownTables(), (std::vector<int>{2, 1}));
  EXPECT_EQ(chooserTable(), 2);
  loopView->clickLeft();
  settle();
  EXPECT_EQ(shownTables(), (std::vector<int>{1, 2}));
  EXPECT_EQ(picOf(1).x(), PicLoop::CENTRE_X);
}

TEST_F(Carousel, ATouchMovesByThePicturesPlace) {
  struct Case {
    int n;
    double x;
    int centre;  // the table in the centre once the move is over
  } cases[] = {{5, 66, 4},  {5, 175, 5}, {5, 505, 2}, {5, 645, 3}, {5, 317, 1},
               {4, 645, 3}, {4, 175, 4}, {7, 66, 6}, {7, 645, 3}};
  for (const Case& c : cases) {
    make(c.n);
    loopView->updatePic(chooser->getGameListArr());
    std::size_t index = 0;
    for (std::size_t i = 0; i < loopView->list().size(); ++i)
      if (loopView->list()[i]->dealerPic->x() == c.x) index = i;
    loopView->touch(index);
    settle();
    EXPECT_EQ(centreTable(), c.centre) << c.n << " tables, x " << c.x;
    EXPECT_EQ(chooserTable(), c.centre) << c.n << " tables, x " << c.x;
    EXPECT_EQ(picOf(c.centre).x(), PicLoop::CENTRE_X) << c.n << " tables, x " << c.x;
    stage->removeChild(loopView);
    stage->removeChild(chooser);
  }
}

// A glide that took over from another ends where its arithmetic lands, which can be a rounding
// error off the slot; the touch must still read the slot it stands in.
TEST_F(Carousel, ATouchReadsThePlaceOfAPictureJustOffItsSlot) {
  struct Case {
    double slot, off;
    int centre;
  } cases[] = {{175, 3e-14, 6}, {317, -6e-14, 1}, {317, 6e-14, 1}, {66, 1e-13, 5}, {645, -1e-13, 3}};
  for (const Case& c : cases) {
    make(6);
    loopView->updatePic(chooser->getGameListArr());
    std::size_t index = 0;
    for (std::size_t i = 0; i < loopView->list().size(); ++i)
      if (loopView->list()[i]->dealerPic->x() == c.slot) index = i;
    loopView->list()[index]->dealerPic->setX(c.slot + c.off);
    loopView->touch(index);
    settle();
    EXPECT_EQ(centreTable(), c.centre) << "x " << c.slot << " + " << c.off;
    stage->removeChild(loopView);
    stage->removeChild(chooser);
  }
}

TEST_F(Carousel, ATapOnThePictureReachesTheCarousel) {
  make(5);
  loopView->updatePic(chooser->getGameListArr());
  // The inner right picture (table 2) at x 505, scale 0.75: tap its middle.
  tap(picOf(2), 100, 100);
  settle();
  EXPECT_EQ(centreTable(), 2);
}

TEST_F(Carousel, MoreThanFiveSlideInAndOutAtTheEnds) {
  make(7);
  loopView->updatePic(chooser->getGameListArr());
  loopView->clickRight();  // a step to the left
  EXPECT_EQ(shownTables(), (std::vector<int>{7, 1, 2, 3, 4}));
  EXPECT_EQ(picOf(4).x(), PicLoop::WAIT_RIGHT_X);  // comes in from the right waiting place
  settle();
  EXPECT_EQ(picOf(6).x(), PicLoop::WAIT_LEFT_X);  // the leftmost slid out to the left
  EXPECT_EQ(picOf(6).scaleX(), PicLoop::WAIT_SCALE);
  EXPECT_EQ(picOf(4).x(), 645);
  loopView->clickLeft();
  EXPECT_EQ(picOf(6).x(), PicLoop::WAIT_LEFT_X);
  settle();
  EXPECT_EQ(shownTables(), (std::vector<int>{6, 7, 1, 2, 3}));
  EXPECT_EQ(picOf(4).x(), PicLoop::WAIT_RIGHT_X);
  EXPECT_EQ(picOf(6).x(), 66);
}

TEST_F(Carousel, BuildsDuringAMoveWaitAndOnlyTheLastRuns) {
  make(6);
  loopView->updatePic(chooser->getGameListArr());
  const TableList all = chooser->getGameListArr();
  loopView->clickRight();
  loopView->updatePic(TableList(all.begin(), all.begin() + 1));
  loopView->updatePic(TableList(all.begin(), all.begin() + 2));
  loopView->updatePic(TableList(all.begin() + 3, all.begin() + 5));  // tables 4 and 5
  EXPECT_TRUE(loopView->hasQueued());
  EXPECT_EQ(loopView->list().size(), 6u);
  run(600);  // the move ends after four ticks; the queue waits 500 ms more
  EXPECT_EQ(loopView->list().size(), 6u);
  run(400);
  EXPECT_FALSE(loopView->hasQueued());
  ASSERT_EQ(loopView->list().size(), 2u);
  // The focus (table 2 after the step) is not in the new list: its first table takes the centre.
  EXPECT_EQ(shownTables(), (std::vector<int>{4, 5}));
  EXPECT_EQ(chooserTable(), 4);
}

TEST_F(Carousel, RefocusBringsTheRememberedTableToTheCentre) {
  make(6);
  loopView->updatePic(chooser->getGameListArr());
  loopView->clickRight();
  loopView->clickRight();  // ignored: a move runs
  settle();
  EXPECT_EQ(centreTable(), 2);
  loopView->updatePic(chooser->getGameListArr(), false);
  EXPECT_EQ(centreTable(), 2);
  EXPECT_EQ(chooserTable(), 2);
  loopView->reSetFocusNum();
  loopView->updatePic(chooser->getGameListArr(), false);
  EXPECT_EQ(centreTable(), 1);
}

TEST_F(Carousel, PortraitsGlideUnsmoothedAndAreSmoothedWhereTheyStop) {
  make(3);
  std::ifstream in(std::string(LOBBY_PORTRAITS_DIR) + "/Anna.b64", std::ios::binary);
  const std::string anna((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  menu->hall()->onUpdateGameInfo(list({tableItem(1, {{"dealerPic", anna}}), tableItem(2, {{"dealerPic", anna}}),
                                       tableItem(3, {{"dealerPic", anna}})}));
  loopView->updatePic(chooser->getGameListArr());
  auto smooth = [&](int t) {
    auto b = std::dynamic_pointer_cast<platform::display::Bitmap>(chooser->getGameListArr()[static_cast<std::size_t>(t - 1)]->portrait);
    return b && b->smoothing();
  };
  EXPECT_TRUE(smooth(1));
  loopView->clickRight();
  run(100);
  EXPECT_FALSE(smooth(1));
  EXPECT_FALSE(smooth(2));
  settle();
  EXPECT_TRUE(smooth(1));
  EXPECT_TRUE(smooth(2));
  EXPECT_TRUE(smooth(3));
  // A build in the middle of a glide leaves no picture unsmoothed.
  loopView->clickRight();
  run(300);
  ASSERT_FALSE(loopView->moving());  // the move is over; the glides go on to 400 ms
  ASSERT_FALSE(smooth(1) && smooth(2) && smooth(3));
  loopView->updatePic(chooser->getGameListArr(), false);
  EXPECT_TRUE(smooth(1) && smooth(2) && smooth(3));
}

TEST_F(Carousel, AnEmptyListLeavesNoFocusAndNothingMoves) {
  make(3);
  loopView->updatePic({});
  EXPECT_EQ(loopView->numChildren(), 0);
  EXPECT_EQ(chooser->focus(), -1);
  loopView->clickLeft();
  loopView->clickRight();
  EXPECT_FALSE(loopView->moving());
}

}  // namespace
}  // namespace lobbytest
