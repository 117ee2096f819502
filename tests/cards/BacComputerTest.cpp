// The dealt-card row: card strings and points, reveal flags per side, the point-voice rule and
// the tap that opens a card.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cards/BacComputerPokerPanel.h"
#include "framework/events/VideoGameEvent.h"
#include "tests/cards/CardTesting.h"

namespace cards {
namespace {

using platform::core::Value;

// Records the row's two events as short texts to compare: points as "player/banker", such as
// "9/8", and opened as one letter per slot, such as "YYNYNN".
struct BacComputerTest : testing::StageFixture {
  BacComputerTest() { testing::loadCardArt(); }

  std::shared_ptr<BacComputerVIP> table() {
    auto& art = platform::art::ArtLibrary::shared();
    auto row = BacComputerVIP::create(art.create("PokerBgMc"), art.create("PokerAllMC"));
    // Taps are sent through the stage, so the row has to stand on it to receive them.
    stage->addChild(row);
    listen(*row);
    return row;
  }
  void listen(platform::display::DisplayObject& row) {
    subs.push_back(row.subscribe(framework::VideoGameEvent::PLAY_POINT_MP3, [this](platform::core::Event& e) {
      const auto& d = e.as<framework::VideoGameEvent>()->data;
      points.push_back(std::to_string(d.get("p_point").toInt32()) + "/" + std::to_string(d.get("b_point").toInt32()));
    }));
    subs.push_back(row.subscribe(framework::VideoGameEvent::ON_OPEN_POKER, [this](platform::core::Event& e) {
      std::string flags;
      for (const auto& f : e.as<framework::VideoGameEvent>()->data.get("pokershow").items()) flags += f.toText();
      opened.push_back(flags);
    }));
  }
  // Each slot's frame, 0 when hidden.
  static std::vector<int> frames(const BacComputerPokerPanel& row) {
    std::vector<int> out;
    for (const auto& clip : row.pokerMcArr()) out.push_back(clip->visible() ? clip->currentFrame() : 0);
    return out;
  }

  std::vector<std::string> points, opened;
  // Declared last and so destroyed first, before the vectors that the handlers write to.
  std::vector<platform::core::Subscription> subs;
};

TEST_F(BacComputerTest, CardStringsShowTheOpenCardsAndTheirPoints) {
  // Slots 1, 3 and 5 add up to the player's points, 2, 4 and 6 to the banker's; ranks 10 to 13
  // count 0 and only the last digit stays. In the first case 9 + 7 + 5 = 21 gives "1" and 8 + 6 =
  // 14 gives "4".
  struct Case {
    const char* poker;
    const char* flags;
    const char* who;
    std::vector<int> frames;
    const char* player;
    const char* banker;
  };
  // Frame 1 is the back. A face is the rank plus 1 for S, 14 for H, 27 for C and 40 for D, so D.9
  // is frame 49. A closed card counts nothing, and a seventh card is ignored.
  const Case cases[] = {
      {"D.9,C.8,H.7,S.6,C.5,", "", "", {49, 35, 21, 7, 32, 0}, "1", "4"},
      {"D.9,C.8,H.7,S.6,C.5,", "Y,Y,N,N,N,N", "player", {49, 35, 1, 1, 1, 0}, "9", "8"},
      {"S.13,H.1,,,,", "", "", {14, 15, 0, 0, 0, 0}, "0", "1"},
      {"S.10,H.12,D.13,C.11,S.9,H.4", "", "", {11, 26, 53, 38, 10, 18}, "9", "4"},
      {"S.3,D.4,H.2,C.1,,S.7", "Y,Y,Y,Y,N,N", "banker", {4, 44, 16, 28, 0, 1}, "5", "5"},
      {",,,,,", "", "", {0, 0, 0, 0, 0, 0}, "0", "0"},
      {"", "", "", {0, 0, 0, 0, 0, 0}, "0", "0"},
      // Texts that are no card show the back and count nothing.
      {"X.5,S.14,H.0,S.abc,D,", "", "", {1, 1, 1, 1, 1, 0}, "0", "0"},
      {"S.1,S.2,S.3,S.4,S.5,S.6,S.7", "", "", {2, 3, 4, 5, 6, 7}, "9", "2"},
  };
  // One row serves all cases, so each also checks that nothing of the previous hand stays visible.
  auto row = table();
  for (const auto& c : cases) {
    row->setPoker(c.poker, false, c.flags, c.who);
    EXPECT_EQ(frames(*row), c.frames) << c.poker << " / " << c.flags;
    EXPECT_EQ(row->playerpoint()->text(), c.player) << c.poker;
    EXPECT_EQ(row->bankerpoint()->text(), c.banker) << c.poker;
  }
  // A reset empties the point texts, whereas a hand without cards shows "0".
  row->resetPoint();
  EXPECT_EQ(row->playerpoint()->text(), "");
  EXPECT_EQ(row->bankerpoint()->text(), "");
  row->resetPoker();
  EXPECT_EQ(frames(*row), std::vector<int>(6, 0));
}

TEST_F(BacComputerTest, PointVoiceFollowsAnUnchangedCardString) {
  auto row = table();
  // A new card string is silent; only a repeat of it reports points.
  row->setPoker("D.9,C.8,H.7,S.6,,", false, "N,N,N,N,N,N", "player");
  EXPECT_TRUE(points.empty());
  // Only the flags changed: the points of the cards open now.
  row->setPoker("D.9,C.8,H.7,S.6,,", false, "Y,Y,N,N,N,N", "player");
  // With four cards open the sums are 9 + 7 = 16 and 8 + 6 = 14, hence "6/4".
  row->setPoker("D.9,C.8,H.7,S.6,,", false, "Y,Y,Y,Y,N,N", "player");
  EXPECT_EQ(points, (std::vector<std::string>{"9/8", "6/4"}));
  points.clear();
  // The first call changes the string and stays silent; the second repeats it and reports, even
  // though the flags are the same.
  row->setPoker(",,,,,", false, "", "");
  row->setPoker(",,,,,", false, "", "");
  EXPECT_EQ(points, (std::vector<std::string>{"0/0"}));
  points.clear();
  // A wholly empty string stays silent even when repeated, unlike the five commas above.
  row->setPoker("", false, "", "");
  row->setPoker("", false, "", "");
  EXPECT_TRUE(points.empty());
}

TEST_F(BacComputerTest, TapOpensACardAndReportsEveryFlag) {
  auto row = table();
  row->setPoker("D.9,C.8,H.7,S.6,,", false, "Y,Y,N,N,N,N", "player");
  row->initAddListen();
  row->initAddListen();  // a second call adds no second handler
  auto tap = [&](int slot) {
    // Slots are numbered from 1 here, the array from 0.
    auto& clip = *row->pokerMcArr()[slot - 1];
    const auto at = clip.localToGlobal({20, 30});
    testsupport::click(*stage, at.x, at.y);
  };
  // Slot 4 holds S.6, so its face is frame 7. The event carries the flags of all six slots, with
  // the tapped one already set.
  tap(4);
  EXPECT_EQ(row->pokerMcArr()[3]->currentFrame(), 7);
  EXPECT_EQ(opened, (std::vector<std::string>{"YYNYNN"}));
  EXPECT_EQ(row->bankerpoint()->text(), "8");  // until the server echoes the flag
  tap(1);  // already open: the same flags again
  EXPECT_EQ(opened, (std::vector<std::string>{"YYNYNN", "YYNYNN"}));
  row->closeAddListen();
  tap(3);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(row->pokerMcArr()[2]->currentFrame(), 1);

  // A short flag list is reported as six flags, the missing ones closed.
  row->setPoker("D.9,C.8,H.7,S.6,,", false, "Y", "player");
  row->initAddListen();
  // Slot 1 is open by its flag and slot 2 by this tap. Slot 4, tapped open earlier, is closed
  // again because setPoker replaced the flags.
  tap(2);
  EXPECT_EQ(opened.back(), "YYNNNN");
}

TEST_F(BacComputerTest, TapMarkersShowOnlyWhileTappable) {
  auto& art = platform::art::ArtLibrary::shared();
  auto row = BacComputerVIP::create(art.create("PointLan"), art.create("MiPokerC"), BacComputerVIP::TapMarkers::Shown);
  auto markers = [&] {
    int shown = 0;
    for (const auto& clip : row->pokerMcArr()) {
      auto m = clip->getChildByName("clickPokerbtn");
      EXPECT_TRUE(m);
      // A failed EXPECT_TRUE does not stop the test, so the null check keeps a lacking marker from
      // being dereferenced.
      shown += m && m->visible();
    }
    return shown;
  };
  EXPECT_EQ(markers(), 0);
  row->initAddListen();
  EXPECT_EQ(markers(), 6);
  // Dealing leaves the markers alone: all six still count, with two slots empty and two cards
  // already open.
  row->setPoker("D.9,C.8,H.7,S.6,,", false, "Y,Y,N,N,N,N", "player");
  EXPECT_EQ(markers(), 6);
  row->closeAddListen();
  EXPECT_EQ(markers(), 0);
}

TEST_F(BacComputerTest, PlainRowShowsEveryCardFaceUp) {
  auto& art = platform::art::ArtLibrary::shared();
  auto row = BacComputerPokerPanel::create(art.create("PokerBgMc"), art.create("PokerAllMC"));
  listen(*row);
  EXPECT_EQ(row->pokerAllMc()->y(), 8);
  row->resetPoker();
  row->setPoker("D.9,C.8,H.7,S.6,C.5,", false, "N,N,N,N,N,N", "player");
  EXPECT_EQ(frames(*row), std::vector<int>(6, 0));  // shown only with the show flag
  row->setPoker("D.9,C.8,H.7,S.6,C.5,", true, "N,N,N,N,N,N", "player");
  EXPECT_EQ(frames(*row), (std::vector<int>{49, 35, 21, 7, 32, 0}));
  row->setPoker("", true);
  // Unlike the VIP row, this one reports on each setPoker, new string or not, and counts cards
  // whose flags are N. The first "1/4" comes from the call that showed no card.
  EXPECT_EQ(points, (std::vector<std::string>{"1/4", "1/4", "0/0"}));
  row->setPokerPos(12, 30);
  EXPECT_EQ(row->pokerAllMc()->x(), 12);
}

}  // namespace
}  // namespace cards
