// The squeeze card: the fold read back from the display tree for drags from each edge and the
// corner, the refused and locked drags, the spread, the squeezer's update records and the
// watcher's replay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/cards/CardTesting.h"

namespace cards {
namespace {

using testing::outline;
using testing::Point;

// The card stands away from the stage's corner, unscaled and unturned: card point (5, 200) is
// stage point (205, 300).
constexpr double CARD_X = 200, CARD_Y = 100;

// Drives one plain card without a panel around it, so the tests see the card's own events. The two
// subscriptions come last and are destroyed before the list and the counter their handlers write
// to.
struct SquintCardTest : testing::StageFixture {
  std::shared_ptr<SquintCard> card = testing::plainCard();
  std::vector<FlipInfo> updates;
  int spreads = 0;
  platform::core::Subscription onUpdate, onSpread;

  void SetUp() override {
    card->setPosition(CARD_X, CARD_Y);
    stage->addChild(card);
    onUpdate = card->subscribe(SquintCardEvent::UPDATE, [this](platform::core::Event& e) {
      // The record is copied out of the event so that it can be read after the handler returns.
      updates.push_back(*e.as<SquintCardEvent>()->updateInfo);
    });
    onSpread = card->subscribe(SquintCardEvent::SPREAD, [this](platform::core::Event&) { ++spreads; });
  }
  // The settings of a squeezing card, with the lock on and at most one update a second.
  void squeezer() {
    card->setSpreadLevel(80);
    card->setLockSpecialAngle(90);
    card->setIsMostVIP(true);
    card->setUpdateDelayTime(1000);
  }
  void press(Point p) {
    testsupport::pointerDown(*stage, CARD_X + p.x, CARD_Y + p.y);
    // Each press and each move takes one frame of 34 ms, which also counts towards the update
    // timer.
    frames(1);
  }
  void moveTo(Point p) {
    testsupport::pointerMove(*stage, CARD_X + p.x, CARD_Y + p.y);
    frames(1);
  }
  // Lets go at the card's top left corner, wherever the drag was, so a release record cannot get
  // its points from the pointer's last place by chance.
  void release() { testsupport::pointerUp(*stage, CARD_X, CARD_Y); }
  // Leaves the pointer down; the caller releases it when the fold has been read.
  void drag(Point from, Point to) {
    press(from);
    moveTo(to);
  }
  // No face shows and the whole back does.
  bool covered() const {
    // An empty mask hides the face only while it is attached. Without the second check, an open
    // card, whose container has no mask, would pass as covered.
    if (!card->displayedCardMask()->graphics().empty()) return false;
    if (card->displayedCardContainer()->mask() != card->displayedCardMask()) return false;
    auto back = card->coveredCardMask();
    // No mask on the back means that nothing is cut from it; otherwise the mask has to span the
    // whole 150 x 210 card.
    return !back || back->graphics().bounds() == platform::display::Rectangle{0, 0, 150, 210};
  }
};

void expectNear(Point actual, Point expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

TEST_F(SquintCardTest, BuildsTheBandFromTheCardsSize) {
  squeezer();
  // Half of the card's width of 150. Half of that again, 37.5, reaches out past each edge, which
  // gives bounds of 150 + 75 = 225 by 210 + 75 = 285.
  EXPECT_EQ(card->sensorWidth(), 75);
  ASSERT_TRUE(card->sensor());
  const auto band = outline(card->sensor()->graphics());
  // Two subpaths: the outer rectangle and the inner one that is cut out of it.
  ASSERT_EQ(band.size(), 2u);
  EXPECT_EQ(card->sensor()->graphics().bounds(), (platform::display::Rectangle{-37.5, -37.5, 225, 285}));
  // The band's inner rectangle leaves the top-right part of the card out.
  EXPECT_FALSE(card->sensor()->hitTestPoint(CARD_X + 100, CARD_Y + 50, true));
  EXPECT_TRUE(card->sensor()->hitTestPoint(CARD_X + 5, CARD_Y + 50, true));
  EXPECT_TRUE(card->sensor()->hitTestPoint(CARD_X + 100, CARD_Y + 205, true));
  // Outside the card, 30 units past the left edge and 30 below the bottom, but still on the band.
  EXPECT_TRUE(card->sensor()->hitTestPoint(CARD_X - 30, CARD_Y + 240, true));
}

TEST_F(SquintCardTest, StraightFoldsFromTheBottomAndTheLeftEdge) {
  squeezer();
  struct Case {
    const char* name;
    Point from, to;
    platform::display::Rectangle back, face;
    Point holder;
    double rotation;
    Point finger;
  };
  // The fold lies halfway between press and pointer. From y 200 to 120 it is at 160, so the bottom
  // edge at 210 lands on 110: the face shows from 110 to 160 and the back remains above 110. From
  // x 5 to 60 it is at 32.5 and the left edge lands on 65. The holder is placed so that the face's
  // outer edge meets that line: turned by 180 degrees at y 320, a face 210 high reaches up to 110.
  const Case cases[] = {
      {"up from the bottom edge", {5, 200}, {5, 120}, {0, 0, 150, 110}, {0, 110, 150, 50}, {150, 320}, 180, {0, 110}},
      {"right from the left edge", {5, 100}, {60, 100}, {65, 0, 85, 210}, {32.5, 0, 32.5, 210}, {-85, 0}, 0, {65, 210}},
  };
  for (const auto& c : cases) {
    drag(c.from, c.to);
    EXPECT_EQ(card->coveredCardMask()->graphics().bounds(), c.back) << c.name;
    EXPECT_EQ(card->displayedCardMask()->graphics().bounds(), c.face) << c.name;
    expectNear({card->displayedCardContainer()->x(), card->displayedCardContainer()->y()}, c.holder, c.name);
    EXPECT_EQ(card->displayedCardContainer()->rotation(), c.rotation) << c.name;
    ASSERT_TRUE(card->hand()->parent() == card.get()) << c.name;
    expectNear({card->hand()->x(), card->hand()->y()}, c.finger, c.name);
    EXPECT_EQ(card->hand()->rotation(), c.rotation - 20) << c.name;
    // The finger must be the last child, or the card would be drawn over it.
    EXPECT_EQ(card->getChildAt(card->numChildren() - 1), card->hand()) << c.name;
    EXPECT_EQ(spreads, 0) << c.name;
    release();
    EXPECT_TRUE(covered()) << c.name;
    EXPECT_EQ(card->hand()->parent(), nullptr) << c.name;
  }
}

TEST_F(SquintCardTest, CornerPeelMirrorsTheFaceUnderTheFold) {
  squeezer();
  drag({10, 200}, {60, 150});
  const auto face = outline(card->displayedCardMask()->graphics());
  ASSERT_EQ(face.size(), 1u);
  ASSERT_EQ(face[0].size(), 3u);
  expectNear(face[0][0], {0, 140}, "borderX");
  expectNear(face[0][1], {70, 140}, "mirrored corner");
  expectNear(face[0][2], {70, 210}, "borderY");
  const auto back = outline(card->coveredCardMask()->graphics());
  ASSERT_EQ(back.size(), 2u);
  ASSERT_EQ(back[1].size(), 4u);
  expectNear(back[1][0], {0, 210}, "corner");
  expectNear(back[1][2], {70, 140}, "mirrored corner in the back mask");
  const auto& holder = *card->displayedCardContainer();
  expectNear({holder.x(), holder.y()}, {70, 140}, "holder");
  EXPECT_NEAR(holder.rotation(), -90, 1e-9);
  expectNear({card->hand()->x(), card->hand()->y()}, {70, 140}, "finger");

  // Every face point that shows lies where the matching back point lands when folded: the face
  // is the back's left-right mirror, and the fold reflects it in the line y = x + 140.
  const auto faceToCard = card->displayedCardContainer()->matrix() * card->displayedCard()->matrix();
  for (Point q : {Point{150, 210}, Point{140, 190}, Point{120, 205}}) {
    const Point mirrored{150 - q.x, q.y};
    const Point folded{mirrored.y - 140, mirrored.x + 140};
    expectNear(faceToCard.apply(q), folded, "face point");
  }
  EXPECT_EQ(spreads, 0);
}

TEST_F(SquintCardTest, SpreadsOnceWhenTheFoldNearsTheFarEdge) {
  squeezer();
  // The fold passes through the middle of the drag, (75, 110), and carries the lower left corner
  // almost to the upper right one, which is far enough to open the card.
  drag({10, 200}, {140, 20});
  EXPECT_NEAR(card->pointSymmetry().x, 146.35, 0.01);
  EXPECT_NEAR(card->pointSymmetry().y, 7.36, 0.01);
  expectNear(card->pointRuler(), {75, 110}, "ruler");
  EXPECT_EQ(spreads, 1);
  // Open means no mask on the face and an empty one on the back, so the face shows whole and the
  // back not at all.
  EXPECT_EQ(card->displayedCardContainer()->mask(), nullptr);
  EXPECT_TRUE(card->coveredCardMask()->graphics().empty());
  EXPECT_FALSE(card->dragging());
  EXPECT_FALSE(card->updateTimerRunning());
  // The sensor stays off until reset, so an open card cannot be pressed again.
  EXPECT_FALSE(card->sensor()->mouseEnabled());
  // Spread: no release record follows, and further moves fold nothing.
  moveTo({60, 150});
  release();
  EXPECT_EQ(spreads, 1);
  EXPECT_TRUE(updates.empty());
  // Covered and armed again by the owner.
  card->reset();
  EXPECT_TRUE(covered());
  // The same drag as in the straight fold test, with the same result: nothing of the spread is
  // left behind.
  drag({5, 200}, {5, 120});
  EXPECT_EQ(card->displayedCardMask()->graphics().bounds(), (platform::display::Rectangle{0, 110, 150, 50}));
}

TEST_F(SquintCardTest, RefusedAndLockedDragsLeaveTheCardCovered) {
  squeezer();
  struct Case {
    const char* name;
    Point from, to;
  };
  const Case cases[] = {
      {"outward across the left edge", {10, 100}, {-20, 100}},
      {"outward across the bottom edge", {60, 205}, {60, 230}},
      {"down along the left edge", {5, 100}, {5, 150}},
      {"down and to the left", {30, 190}, {10, 200}},
  };
  for (const auto& c : cases) {
    drag(c.from, c.to);
    EXPECT_TRUE(covered()) << c.name;
    // A refused move folds nothing but does not end the drag, so the pointer can still turn to an
    // allowed direction.
    EXPECT_TRUE(card->dragging()) << c.name;
    release();
  }
  // Inside the card, off the band: no drag at all.
  press({60, 100});
  EXPECT_FALSE(card->dragging());
  release();
  // With no lock, a drag outward at the edge folds.
  card->setLockSpecialAngle(0);
  drag({10, 205}, {60, 230});
  EXPECT_FALSE(card->displayedCardMask()->graphics().empty());
  EXPECT_EQ(spreads, 0);
}

TEST_F(SquintCardTest, UpdatesAtMostOncePerIntervalAndOnceOnRelease) {
  squeezer();
  // The press and the move take 68 ms together, well inside the first interval.
  drag({5, 200}, {5, 150});
  EXPECT_TRUE(updates.empty());
  loop.advance(1000);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].originX, 5);
  EXPECT_EQ(updates[0].originY, 200);
  EXPECT_EQ(updates[0].moveY, 150);
  // Moves of less than 5 units, and a pointer at rest, send nothing more.
  moveTo({5, 147});
  // The pointer is 3 units from the last point sent, 150 to 147, so three more intervals pass in
  // silence.
  loop.advance(3000);
  EXPECT_EQ(updates.size(), 1u);
  // Now 20 units from the last point sent, enough for the next tick.
  moveTo({5, 130});
  loop.advance(1000);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[1].moveY, 130);
  release();
  ASSERT_EQ(updates.size(), 3u);
  // The release goes out at once, without waiting for the timer, and its move point is set back to
  // the origin.
  EXPECT_EQ(updates[2].moveX, updates[2].originX);
  EXPECT_EQ(updates[2].moveY, updates[2].originY);
  EXPECT_FALSE(card->updateTimerRunning());
  loop.advance(3000);
  EXPECT_EQ(updates.size(), 3u);
}

// The finger never rests: every frame it is somewhere new. Each update must carry the point of
// the frame it goes out in (not the frame before), and updates keep the beat of the press even
// where the interval is no whole number of frames (a timer restarted from each late tick would
// drift and send fewer).
TEST_F(SquintCardTest, UpdatesCarryTheirOwnFramesPointOnThePressesBeat) {
  squeezer();
  struct Case {
    int intervalMs;
    int heldMs;  // from the press, short of the next beat by more than a frame
    std::size_t beats;
  };
  const Case cases[] = {{1000, 3100, 3}, {250, 2100, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE("interval " + std::to_string(c.intervalMs));
    card->setUpdateDelayTime(c.intervalMs);
    const auto pressedAt = loop.now();
    testsupport::pointerDown(*stage, CARD_X + 5, CARD_Y + 200);
    for (int i = 0; loop.now() - pressedAt < c.heldMs; ++i) {
      const double y = 190 - 6 * (i % 25);
      testsupport::pointerMove(*stage, CARD_X + 5, CARD_Y + y);
      const auto before = updates.size();
      frames(1);
      if (updates.size() > before) {
        EXPECT_EQ(updates.back().moveY, y) << "at " << loop.now() - pressedAt << " ms";
      }
    }
    EXPECT_EQ(updates.size(), c.beats);
    release();
    updates.clear();
  }
}

TEST_F(SquintCardTest, PressOutsideTheCardStartsWhereThePointerEnters) {
  squeezer();
  // On the band but left of the card: the drag begins, yet there is no origin and no timer until
  // the pointer is over the card.
  press({-20, 150});
  EXPECT_TRUE(card->dragging());
  EXPECT_FALSE(card->updateTimerRunning());
  moveTo({-10, 140});
  EXPECT_FALSE(card->updateTimerRunning());
  moveTo({20, 130});
  EXPECT_TRUE(card->updateTimerRunning());
  expectNear(*card->pointOrigin(), {20, 130}, "origin");
  // The fold counts from the entry point (20, 130), not from the press: halfway to 60 is 40, and
  // the left edge lands on 80.
  moveTo({60, 130});
  EXPECT_EQ(card->displayedCardMask()->graphics().bounds(), (platform::display::Rectangle{40, 0, 40, 210}));
}

TEST_F(SquintCardTest, WatcherReplaysRelayedPointsInEqualSteps) {
  card->setSpreadLevel(80);
  card->setLockSpecialAngle(90);
  card->setIsMostVIP(false);
  card->setShowDivision(30);
  card->seeFlip(10, 200, 60, 150);
  // Runs frames directly, one replay step each: 15 of 30 steps cover half of the way from (10,
  // 200) to (60, 150).
  for (int i = 1; i <= 15; ++i) loop.runtime.runFrame();
  expectNear(*card->pointMove(), {35, 175}, "half way");
  // 14 more make 29 steps, one short of the end, so the next frame must be the one that arrives.
  for (int i = 16; i < 30; ++i) loop.runtime.runFrame();
  EXPECT_TRUE(card->replaying());
  loop.runtime.runFrame();
  EXPECT_FALSE(card->replaying());
  expectNear(*card->pointMove(), {60, 150}, "reached");
  expectNear({card->displayedCardContainer()->x(), card->displayedCardContainer()->y()}, {70, 140}, "holder");
  EXPECT_NEAR(card->displayedCardContainer()->rotation(), -90, 1e-9);
  EXPECT_TRUE(updates.empty());

  // A release record covers it at once.
  card->seeFlip(10, 200, 10, 200);
  // Origin and move point are equal, so the card is covered without any frame in between.
  EXPECT_TRUE(covered());
  EXPECT_FALSE(card->replaying());

  // Once open, relayed points change nothing until a reset.
  card->spread();
  card->seeFlip(10, 200, 60, 150);
  EXPECT_FALSE(card->replaying());
  EXPECT_EQ(card->displayedCardContainer()->mask(), nullptr);
  // Opening the card by a call sends no SPREAD event; the drag that opened a card in the earlier
  // test did send one.
  EXPECT_EQ(spreads, 0);
}

TEST_F(SquintCardTest, BecomingAWatcherEndsADragStillHeld) {
  squeezer();
  drag({5, 200}, {5, 150});
  ASSERT_TRUE(card->dragging());
  // The change of mode ends the drag but leaves the fold as it was, so the bounds are kept to
  // compare after the next move.
  const auto folded = card->displayedCardMask()->graphics().bounds();
  card->setIsMostVIP(false);
  EXPECT_FALSE(card->dragging());
  EXPECT_FALSE(card->updateTimerRunning());
  moveTo({5, 100});
  EXPECT_EQ(card->displayedCardMask()->graphics().bounds(), folded) << "the local pointer folds nothing";
  card->spread();
  moveTo({5, 80});
  EXPECT_EQ(card->displayedCardContainer()->mask(), nullptr) << "an open card stays open";
  release();
  // The drag had already ended, so letting go sends no release record either.
  EXPECT_TRUE(updates.empty());
}

TEST_F(SquintCardTest, SettersCapTheirValues) {
  // Values above the limit are lowered to it without an error: 60 becomes 30, 500 becomes 150 and
  // 120 becomes 90.
  card->setShowDivision(60);
  EXPECT_EQ(card->showDivision(), 30);
  card->setSpreadLevel(500);
  EXPECT_EQ(card->spreadLevel(), 150);
  card->setLockSpecialAngle(120);
  EXPECT_EQ(card->lockSpecialAngle(), 90);
}

}  // namespace
}  // namespace cards
