// The squeeze panel: which card is offered per side, the reveal report after a spread, the drag
// relay from a squeezing panel replayed on a watching one, the open-all report, the message line
// and the countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cards/MiPokerPanelVer2.h"
#include "platform/render/TextLayout.h"
#include "framework/events/VideoGameEvent.h"
#include "tests/cards/CardTesting.h"

namespace cards {
namespace {

using platform::core::Value;
using testing::Point;

// Drives whole panels on a test stage with simulated pointer input, frames and clock time, and
// checks both what a panel shows and what it sends out. The fixture's add puts a panel on the
// stage and appends its open-card flags to opened and its drag records to relayed, so two panels
// in one test write to the same lists. A typical test feeds a round through setPoker, acts by a
// drag, a direct opening or a relayed record, then advances the clock before reading those lists.
// Card and flag strings share one order of six slots: the player's cards at indexes 0, 2 and 4,
// the banker's at 1, 3 and 5.
std::string flagsOf(const Value& list) {
  std::string out;
  for (const auto& f : list.items()) out += f.toText();
  return out;
}

struct MiPokerPanelTest : testing::StageFixture {
  // The art is loaded in the constructor, so it is in place before a test body creates its first
  // panel.
  MiPokerPanelTest() { testing::loadCardArt(); }

  // The template hands back the panel's own type, so the base panel and the Ver2 panel both go
  // through here. The subscriptions go into subs and so outlive this call; the handlers write to
  // the fixture's lists.
  template <class Panel>
  std::shared_ptr<Panel> add(std::shared_ptr<Panel> panel) {
    stage->addChild(panel);
    subs.push_back(panel->subscribe(framework::VideoGameEvent::ON_OPEN_POKER, [this](platform::core::Event& e) {
      opened.push_back(flagsOf(e.template as<framework::VideoGameEvent>()->data.get("pokershow")));
    }));
    subs.push_back(panel->subscribe(framework::VideoGameEvent::SEND_MIPOKER_INFO, [this](platform::core::Event& e) {
      relayed.push_back(e.template as<framework::VideoGameEvent>()->data);
    }));
    return panel;
  }
  // The mode "v" makes both cards squeezers that take the pointer; watchers are made with "noV"
  // instead.
  std::shared_ptr<MiPokerPanelVer2> squeezer() {
    auto panel = add(MiPokerPanelVer2::create());
    panel->resetMiPoker2();
    panel->setMiPokerVIP("v");
    return panel;
  }
  // Holds leaves the pointer down, so a test can look at a drag in progress or end it in some
  // other way than by a release.
  enum class Finger { LetsGo, Holds };
  // A drag on a card in its own coordinates, through the stage.
  void drag(SquintCard& card, Point from, Point to, Finger finger = Finger::LetsGo) {
    // Both points are converted before the press, so nothing the drag does to the display can
    // shift the target. The frame after each pointer step lets the card handle the press before
    // the move arrives.
    const auto a = card.localToGlobal(from), b = card.localToGlobal(to);
    testsupport::pointerDown(*stage, a.x, a.y);
    frames(1);
    testsupport::pointerMove(*stage, b.x, b.y);
    frames(1);
    if (finger == Finger::LetsGo) testsupport::pointerUp(*stage, b.x, b.y);
  }

  std::vector<std::string> opened;
  std::vector<Value> relayed;
  std::vector<platform::core::Subscription> subs;
};

TEST_F(MiPokerPanelTest, OffersTheSidesCardsOneAtATime) {
  auto panel = squeezer();
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");
  EXPECT_TRUE(panel->miPoker1()->visible());
  EXPECT_FALSE(panel->miPoker2()->visible());
  // The player's two cards are slots 0 and 2, S.5 and D.2. The expected frames run in blocks of 13
  // per suit: S starts at 0, H at 13, C at 26 and D at 39, so S.5 is frame 5 and D.2 is 39 + 2 =
  // 41.
  EXPECT_EQ(panel->poker1()->currentFrame(), 5);
  EXPECT_EQ(panel->poker2()->currentFrame(), 41);
  EXPECT_TRUE(panel->poker2()->visible());
  // Frame 2 marks the card on offer and frame 1 the one still waiting; after the first card is
  // echoed open, the second marker moves to frame 2.
  EXPECT_EQ(panel->nowMiPoker1()->currentFrame(), 2);
  EXPECT_EQ(panel->nowMiPoker2()->currentFrame(), 1);
  EXPECT_FALSE(panel->nowMiPoker3()->visible());
  // With two markers the first stands at 496.5; when the third marker shows, the first moves left
  // to 453.
  EXPECT_EQ(panel->nowMiPoker1()->x(), 496.5);
  // A card not yet opened on this panel reads as the text "undefined", not "N"; an opening turns
  // it into "Y".
  EXPECT_EQ(panel->arleadyShow(0), "undefined");
  EXPECT_EQ(panel->whoPokerTxt()->text(), "PLAYER_POKER");
  EXPECT_TRUE(panel->openButtonEnabled());

  // The first card echoed open: the second is offered, the first stays open beneath it.
  panel->setPoker("S.5,H.13,D.2,C.1,,", "Y,N,N,N,N,N", "10", "player");
  EXPECT_FALSE(panel->miPoker1()->visible());
  EXPECT_TRUE(panel->miPoker2()->visible());
  EXPECT_EQ(panel->miPoker1()->displayedCardContainer()->mask(), nullptr);
  EXPECT_EQ(panel->nowMiPoker2()->currentFrame(), 2);

  // The banker's cards are slots 1 and 3: H.13 is 13 + 13 = 26 and C.1 is 26 + 1 = 27. Zero
  // seconds left also disables the open-all button.
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "0", "banker");
  EXPECT_EQ(panel->poker1()->currentFrame(), 26);
  EXPECT_EQ(panel->poker2()->currentFrame(), 27);
  EXPECT_EQ(panel->whoPokerTxt()->text(), "BANKER_POKER");
  EXPECT_FALSE(panel->openButtonEnabled());

  // Nobody squeezes: no card changes.
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "");
  EXPECT_EQ(panel->whoPokerTxt()->text(), "");
  EXPECT_FALSE(panel->poker1()->visible());

  // A card code that is no card shows the back.
  panel->setPoker("S.55,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");
  EXPECT_EQ(panel->poker1()->currentFrame(), 53);
}

TEST_F(MiPokerPanelTest, ModeMakesBothCardsSqueezersOrWatchers) {
  auto panel = add(MiPokerPanelVer2::create());
  auto arrows = [&] {
    // Each visible arrow adds one, over two backs with two arrows each, so 4 means all are shown
    // and 0 means none.
    int shown = 0;
    for (const auto& back : {panel->backPoker1(), panel->backPoker2()})
      for (const char* name : {"arrow1", "arrow2"}) shown += back->getChildByName(name)->visible();
    return shown;
  };
  panel->setMiPokerVIP("noV");
  for (const auto& card : {panel->miPoker1(), panel->miPoker2()}) {
    EXPECT_FALSE(card->isMostVIP());
    EXPECT_EQ(card->showDivision(), 30);
    EXPECT_EQ(card->spreadLevel(), 80);
    EXPECT_EQ(card->lockSpecialAngle(), 90);
  }
  EXPECT_EQ(arrows(), 0);
  panel->setMiPokerVIP("v");
  for (const auto& card : {panel->miPoker1(), panel->miPoker2()}) {
    EXPECT_TRUE(card->isMostVIP());
    // This interval is why other tests advance the clock by 1000 to get exactly one drag record
    // from a held card.
    EXPECT_EQ(card->updateDelayTime(), 1000);
    EXPECT_TRUE(card->sensor()->mouseEnabled());
  }
  EXPECT_EQ(arrows(), 4);
}

TEST_F(MiPokerPanelTest, ThirdCardComesAloneAndIsCoveredOnlyWhenItArrives) {
  auto panel = squeezer();
  // With the first four flags at Y, the player's third card in slot 4 is the one left. It is
  // squeezed on the first card object, which now shows H.9 as frame 13 + 9 = 22.
  panel->setPoker("S.5,H.13,D.2,C.1,H.9,", "Y,Y,Y,Y,N,N", "10", "player");
  EXPECT_TRUE(panel->nowMiPoker3()->visible());
  EXPECT_EQ(panel->nowMiPoker3()->currentFrame(), 2);
  EXPECT_EQ(panel->nowMiPoker1()->x(), 453);
  EXPECT_TRUE(panel->miPoker1()->visible());
  EXPECT_FALSE(panel->miPoker2()->visible());
  EXPECT_EQ(panel->poker1()->currentFrame(), 22);
  // A mask on the face container means the card is still covered; an opened card has none.
  EXPECT_NE(panel->miPoker1()->displayedCardContainer()->mask(), nullptr);
  panel->directPokerShow(*panel->miPoker1());
  loop.advance(1100);
  EXPECT_EQ(opened, (std::vector<std::string>{"YYYYYN"}));

  // The banker's third card, opened before the server echoes it, stays open through the next
  // round update.
  panel->setPoker("S.5,H.13,D.2,C.1,,D.7", "Y,Y,Y,Y,N,N", "10", "banker");
  EXPECT_NE(panel->miPoker1()->displayedCardContainer()->mask(), nullptr);
  // The card is opened here while the next update still carries N in slot 5. That stale flag must
  // not cover it again, nor drop slot 5 from the report that is still waiting.
  panel->directPokerShow(*panel->miPoker1());
  panel->setPoker("S.5,H.13,D.2,C.1,,D.7", "Y,Y,Y,Y,N,N", "10", "banker");
  EXPECT_EQ(panel->miPoker1()->displayedCardContainer()->mask(), nullptr);
  loop.advance(1100);
  EXPECT_EQ(opened.back(), "YYYYNY");

  // A watcher's replay on the banker's third card survives the next round update.
  auto watcher = add(MiPokerPanelVer2::create());
  watcher->setMiPokerVIP("noV");
  watcher->setPoker("S.5,H.13,D.2,C.1,,D.7", "Y,Y,Y,Y,N,N", "10", "banker");
  watcher->sendMiPokerMovie(Value::object({{"pokerName", "miPoker1"}, {"originX", 10}, {"originY", 230},
                                           {"moveX", 60}, {"moveY", 180}}));
  // Ten frames are fewer than the watcher's 30 replay steps, so the round update lands in the
  // middle of the replay.
  frames(10);
  watcher->setPoker("S.5,H.13,D.2,C.1,,D.7", "Y,Y,Y,Y,N,N", "10", "banker");
  EXPECT_TRUE(watcher->miPoker1()->replaying());
  EXPECT_FALSE(watcher->miPoker1()->displayedCardMask()->graphics().empty());
}

TEST_F(MiPokerPanelTest, SpreadReportsTheFlagsAfterTheLastOpening) {
  auto panel = squeezer();
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");
  // The drag runs from near the lower left corner to a point beyond the top right, far enough to
  // spread the card without a release deciding it.
  drag(*panel->miPoker1(), {10, 230}, {190, -100});
  EXPECT_EQ(panel->arleadyShow(0), "Y");
  // The report waits about one second after the opening: nothing at 950 ms, one report by 1050 ms.
  // The longer advance further down shows that it is not repeated.
  loop.advance(950);
  EXPECT_TRUE(opened.empty());
  loop.advance(100);
  EXPECT_EQ(opened, (std::vector<std::string>{"YNNNNN"}));
  loop.advance(3000);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MiPokerPanelTest, TwoOpeningsBeforeTheEchoAreReportedTogether) {
  // The base panel shows both cards at once, so both can open before the server answers.
  auto panel = add(MiPokerPanel::create());
  panel->setMiPokerVIP("v");
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "banker");
  EXPECT_TRUE(panel->miPoker1()->visible());
  EXPECT_TRUE(panel->miPoker2()->visible());
  panel->directPokerShow(*panel->miPoker1());
  loop.advance(600);
  panel->directPokerShow(*panel->miPoker2());
  // By now 1200 ms have passed since the first opening but only 600 since the second, so an empty
  // list proves that the wait was restarted.
  loop.advance(600);
  EXPECT_TRUE(opened.empty());  // the wait restarted with the second opening
  // A round update meanwhile does not cancel the report.
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "banker");
  loop.advance(500);
  // The update's N flags do not wipe the pending openings. The banker's two cards fill slots 1 and
  // 3, which gives NYNYNN in one report.
  EXPECT_EQ(opened, (std::vector<std::string>{"NYNYNN"}));
}

TEST_F(MiPokerPanelTest, RoundUpdatesShowingAnOpenCardDoNotHoldBackTheNextReport) {
  auto panel = squeezer();
  panel->setPoker("S.5,H.13,D.2,C.1,,", "Y,N,N,N,N,N", "10", "player");
  ASSERT_TRUE(panel->miPoker2()->visible());
  drag(*panel->miPoker2(), {10, 230}, {190, -100});
  // The server ticks the squeeze down every second, each update showing the first card open.
  for (int t = 0; t < 3 && opened.empty(); ++t) {
    loop.advance(600);
    panel->setPoker("S.5,H.13,D.2,C.1,,", "Y,N,N,N,N,N", std::to_string(9 - t), "player");
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"YNYNNN"}));
}

TEST_F(MiPokerPanelTest, SqueezersDragIsReplayedOnAWatchersCard) {
  auto panel = squeezer();
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");
  auto watcher = add(MiPokerPanelVer2::create());
  watcher->setVisible(false);  // over the squeezer's panel; it must not take the presses
  watcher->setMiPokerVIP("noV");
  watcher->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");

  auto& card = *panel->miPoker1();
  drag(card, {10, 220}, {60, 170}, Finger::Holds);
  // One full update interval with the finger still down yields a single record, and openOk stays 0
  // because the card has not spread.
  loop.advance(1000);
  ASSERT_EQ(relayed.size(), 1u);
  const Value record = relayed[0];
  EXPECT_EQ(record.get("pokerName").toText(), "miPoker1");
  EXPECT_EQ(record.get("openOk").toInt32(), 0);
  EXPECT_EQ(record.get("arleadyShow").toText(), "undefined");
  EXPECT_EQ(record.get("arleadyShow1").toText(), "undefined");
  // The point went from card to stage coordinates and back, so it is compared with a tolerance.
  EXPECT_NEAR(record.get("originX").toNumber(), 10, 1e-6);
  EXPECT_NEAR(record.get("moveY").toNumber(), 170, 1e-6);

  watcher->sendMiPokerMovie(record);
  // The watcher moves in 30 equal steps, here about 1.67 units a frame in x for the way from 10 to
  // 60, so 31 frames leave one to spare.
  frames(31);
  auto& seen = *watcher->miPoker1();
  EXPECT_FALSE(seen.replaying());
  EXPECT_NEAR(seen.displayedCardContainer()->x(), card.displayedCardContainer()->x(), 1e-6);
  EXPECT_NEAR(seen.displayedCardContainer()->y(), card.displayedCardContainer()->y(), 1e-6);
  EXPECT_NEAR(seen.displayedCardContainer()->rotation(), card.displayedCardContainer()->rotation(), 1e-6);
  EXPECT_EQ(testing::outline(seen.displayedCardMask()->graphics()).size(), 1u);
  const auto a = seen.displayedCardMask()->graphics().bounds(), b = card.displayedCardMask()->graphics().bounds();
  EXPECT_NEAR(a.x, b.x, 1e-6);
  EXPECT_NEAR(a.y, b.y, 1e-6);
  EXPECT_NEAR(a.width, b.width, 1e-6);
  EXPECT_NEAR(a.height, b.height, 1e-6);

  // The release record turns both back down.
  testsupport::pointerUp(*stage, 0, 0);
  // The release is sent at once, without waiting for the next interval. Its move point equals its
  // origin, and a watcher takes that as an order to cover the card without any replay frames.
  ASSERT_EQ(relayed.size(), 2u);
  EXPECT_EQ(relayed[1].get("moveX").toNumber(), relayed[1].get("originX").toNumber());
  watcher->sendMiPokerMovie(relayed[1]);
  EXPECT_TRUE(seen.displayedCardMask()->graphics().empty());
}

TEST_F(MiPokerPanelTest, ASqueezeEndingUnderTheFingerEndsTheDrag) {
  // However the squeeze ends while the finger still holds the card, the drag ends there: no
  // drag record after it, no release, and no opening however far the finger goes on.
  struct Case {
    const char* how;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*end)(MiPokerPanelVer2&);
  };
  const Case cases[] = {
      {"panel hidden", [](MiPokerPanelVer2& p) { p.setVisible(false); }},
      {"cards reset", [](MiPokerPanelVer2& p) { p.resetMiPoker2(); }},
      {"squeeze handed to another seat", [](MiPokerPanelVer2& p) { p.setMiPokerVIP("noV"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    auto panel = squeezer();
    panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");
    auto& card = *panel->miPoker1();
    drag(card, {10, 230}, {60, 180}, Finger::Holds);
    loop.advance(1000);
    // The record proves that the drag was live before the squeeze is ended; without it the checks
    // below could pass on a drag that never began.
    ASSERT_EQ(relayed.size(), 1u);

    k.end(*panel);
    // This is the point that spreads a card in the other drag tests, so a drag that was still
    // alive would open the card here. The 3000 ms that follow cover several update intervals and
    // the report delay.
    const auto far = card.localToGlobal({190, -100});
    testsupport::pointerMove(*stage, far.x, far.y);
    frames(3);
    loop.advance(3000);
    testsupport::pointerUp(*stage, far.x, far.y);
    loop.advance(2000);
    EXPECT_EQ(relayed.size(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(panel->arleadyShow(0), "undefined");
    EXPECT_FALSE(card.dragging());
    EXPECT_FALSE(card.updateTimerRunning());

    // The next hand: a tap anywhere is no release of the card dragged before.
    panel->setVisible(true);
    panel->resetMiPoker2();
    panel->setMiPokerVIP("v");
    panel->setPoker("S.6,H.12,D.3,C.2,,", "N,N,N,N,N,N", "10", "player");
    testsupport::click(*stage, 5, 5);
    loop.advance(2000);
    EXPECT_EQ(relayed.size(), 1u);

    // The lists belong to the fixture and the panel would stay on the stage, so both are cleared
    // away before the next case.
    stage->removeChild(panel.get());
    relayed.clear();
    opened.clear();
  }
}

TEST_F(MiPokerPanelTest, RelayedRecordsPickTheirCardAndNeedFiniteNumbers) {
  auto watcher = add(MiPokerPanelVer2::create());
  watcher->setMiPokerVIP("noV");
  // first and second tell which of the two cards must start a replay; both false means that the
  // record is refused.
  struct Case {
    Value name;
    Value moveX;
    bool first, second;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A missing or unknown name falls back to the first card. The text "60" counts as a number,
  // while "abc", a missing value and infinity are refused.
  const Case cases[] = {
      {Value("miPoker2"), Value(60), false, true},
      {Value("miPoker1"), Value(60), true, false},
      {Value("other"), Value(60), true, false},
      {Value(), Value(60), true, false},
      {Value("miPoker1"), Value("abc"), false, false},
      {Value("miPoker1"), Value(), false, false},
      {Value("miPoker2"), Value(inf), false, false},
      {Value("miPoker1"), Value("60"), true, false},
  };
  for (const auto& c : cases) {
    // The reset ends the replay of the previous case, which would otherwise still read as
    // replaying here.
    watcher->resetMiPoker2();
    Value record = Value::object({{"originX", 10}, {"originY", 230}, {"moveX", c.moveX}, {"moveY", 180}});
    // For an undefined name the key is left out altogether, as in a record that carries no card
    // name.
    if (!c.name.isUndefined()) record.set("pokerName", c.name);
    watcher->sendMiPokerMovie(record);
    EXPECT_EQ(watcher->miPoker1()->replaying(), c.first) << c.name.toText() << " " << c.moveX.toText();
    EXPECT_EQ(watcher->miPoker2()->replaying(), c.second) << c.name.toText() << " " << c.moveX.toText();
  }
}

TEST_F(MiPokerPanelTest, OpenAllReportsWhatIsLeftAtOnce) {
  struct Case {
    const char* poker;
    const char* flags;
    const char* who;
    std::vector<std::string> reports;
  };
  // flags is the state before the click and reports what the click must send. A first-round click
  // opens all four cards whichever side squeezes, NNNNNN to YYYYNN; later only a dealt third card
  // is added, so D.7 alone gives YYYYNY.
  const Case cases[] = {
      {"S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "player", {"YYYYNN"}},
      {"S.5,H.13,D.2,C.1,S.3,D.7", "Y,Y,Y,Y,N,N", "banker", {"YYYYYY"}},
      {"S.5,H.13,D.2,C.1,,D.7", "Y,Y,Y,Y,N,N", "banker", {"YYYYNY"}},
      {"S.5,H.13,D.2,C.1,S.3,", "Y,Y,Y,Y,N,N", "player", {"YYYYYN"}},
      // Nothing left to open, and the case with no rule: nothing is sent.
      {"S.5,H.13,D.2,C.1,,", "Y,Y,Y,Y,N,N", "player", {}},
      {"S.5,H.13,D.2,C.1,,D.7", "Y,Y,Y,Y,N,N", "player", {}},
  };
  for (const auto& c : cases) {
    auto panel = squeezer();
    // The open-all button is hidden by default, so it has to be shown before it can be clicked.
    panel->setOpenBtnStatus(true);
    panel->setPoker(c.poker, c.flags, "10", c.who);
    // Drops the reports of the previous case, so the list holds only what this click sends.
    opened.clear();
    const auto at = panel->openPokerBtn()->localToGlobal({70, 25});
    testsupport::click(*stage, at.x, at.y);
    // The clock has not advanced since the click, so this report does not go through the
    // one-second wait. The later check makes sure that the wait does not send a second one.
    EXPECT_EQ(opened, c.reports) << c.poker << " " << c.who;
    EXPECT_TRUE(panel->mcCover()->visible());
    EXPECT_EQ(panel->miPoker1()->displayedCardContainer()->mask(), nullptr);
    loop.advance(1500);
    EXPECT_EQ(opened, c.reports) << "no delayed report after an open-all";
    EXPECT_TRUE(relayed.empty());
    stage->removeChild(panel);
  }
}

TEST_F(MiPokerPanelTest, OpenAllButtonLocksOnceBothCardsAreOpen) {
  auto panel = squeezer();
  EXPECT_FALSE(panel->openPokerBtn()->visible());
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");
  EXPECT_TRUE(panel->openButtonEnabled());
  panel->directPokerShow(*panel->miPoker1());
  panel->directPokerShow(*panel->miPoker2());
  // The flags echo only the first card, yet the button locks, because the panel's own marks for
  // both cards count. The 10 seconds left rule out the lock that comes with zero time.
  panel->setPoker("S.5,H.13,D.2,C.1,,", "Y,N,N,N,N,N", "10", "player");
  EXPECT_FALSE(panel->openButtonEnabled());
  EXPECT_EQ(panel->openPokerBtn()->alpha(), 0.5);
  // A new hand clears the marks.
  panel->setPoker("S.5,H.13,D.2,C.1,,", "N,N,N,N,N,N", "10", "player");
  EXPECT_EQ(panel->arleadyShow(1), "undefined");
}

TEST_F(MiPokerPanelTest, MessageLineKeepsTheTextOnOneLine) {
  auto panel = squeezer();
  // The line and width checks below depend on measured text, so the measurer is installed before
  // the first message is set.
  platform::render::installTextMeasurer();
  panel->setMiMessageTxt("Seat  3 is squeezing");
  EXPECT_EQ(panel->messageTxt()->text(), "Seat  3 is squeezing");
  EXPECT_EQ(panel->messageTxt()->numLines(), 1);
  // The full size is kept as the reference: the 120 wide letters must come out smaller, and the
  // short text must return to exactly this value.
  const double size = *panel->messageTxt()->getTextFormat().size;
  const std::string longText(120, 'W');
  panel->setMiMessageTxt(longText);
  EXPECT_EQ(panel->messageTxt()->numLines(), 1);
  EXPECT_LT(*panel->messageTxt()->getTextFormat().size, size);
  EXPECT_LT(panel->messageTxt()->textWidth(), panel->messageTxt()->width());
  // A short text after a long one gets its full size back.
  panel->setMiMessageTxt("Seat  3 is squeezing");
  EXPECT_EQ(*panel->messageTxt()->getTextFormat().size, size);
}

TEST_F(MiPokerPanelTest, DealtRowTapIsReportedByThePanel) {
  auto panel = squeezer();
  panel->setPoker2("S.5,H.13,D.2,C.1,,", false, "Y,Y,N,N,N,N", "player");
  // Only open cards count towards the points. S.5 is open and D.2 in slot 2 is not, so the player
  // shows 5 and not 7.
  EXPECT_EQ(panel->computerPoker()->playerpoint()->text(), "5");
  panel->initPokerAddListen();
  // Cards in the dealt row are counted from one, so 3 sets slot 2 and turns YYNNNN into YYYNNN.
  // The report comes at once, with no wait.
  panel->computerPoker()->OnOpenPoker(3);
  EXPECT_EQ(opened, (std::vector<std::string>{"YYYNNN"}));
  panel->closePokerAddListen();
  EXPECT_FALSE(panel->computerPoker()->tappable());
  panel->resetComputerPoint();
  EXPECT_EQ(panel->computerPoker()->playerpoint()->text(), "");
}

TEST_F(MiPokerPanelTest, CountdownShowsTheSqueezeSeconds) {
  struct Case {
    const char* seconds;
    const char* status;
    const char* label;
    const char* digits;
  };
  // Only a positive number in the betting state runs the clock; anything else gives StopTime with
  // 00. One digit is padded, 5 to 05, and a longer text keeps its first two characters, 123 to 12.
  const Case cases[] = {
      {"12", "betting", "BetTime", "12"},     {"5", "betting", "CountDownTime", "05"},
      {"0", "waiting", "StopTime", "00"},     {"0", "", "StopTime", "00"},
      {"123", "betting", "BetTime", "12"},    {"8", "dealing", "StopTime", "00"},
      {"x", "betting", "StopTime", "00"},
  };
  // One panel serves all the rows in order, so each row also checks that the label and digits of
  // the row before are replaced.
  auto panel = squeezer();
  for (const auto& c : cases) {
    panel->setCountdown(c.seconds, c.status);
    EXPECT_EQ(panel->countDown()->countDownUI()->currentLabel(), c.label) << c.seconds << " " << c.status;
    EXPECT_EQ(panel->countDown()->shownDigits(), c.digits) << c.seconds << " " << c.status;
  }
  panel->showCountDownStatus(false);
  EXPECT_FALSE(panel->countDown()->visible());
}

}  // namespace
}  // namespace cards
