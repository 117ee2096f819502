// The simulator's dealer: hands worked by hand through the third-card rule, the result codes and
// strings they give, seeded shoes that replay, and a table's round statuses on the manual clock.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tools/house/dealer/Baccarat.h"
#include "tools/house/dealer/Shoe.h"
#include "tools/house/House.h"
#include "tools/house/dealer/Table.h"

namespace house::dealer {
namespace {

// The suit is the first character and the rank starts at index 2, past the dot, so "S.13" gives a
// spade of rank 13. An unknown suit letter throws from at(), and a rank that is not a number
// throws from stoi.
Card card(const std::string& code) {
  static const std::map<char, Suit> suits{{'S', Suit::Spade}, {'H', Suit::Heart}, {'C', Suit::Club}, {'D', Suit::Diamond}};
  return Card{suits.at(code[0]), std::stoi(code.substr(2))};
}

// Deals one hand from a shoe stacked in the listed order. A hand that stands when it should draw
// leaves a card behind and fails the count here, before the points are compared. The check is an
// EXPECT because GoogleTest's ASSERT macros return without a value and so cannot be used in a
// function that returns a Hand.
Hand dealFrom(const std::vector<std::string>& codes) {
  std::vector<Card> cards;
  for (const auto& c : codes) cards.push_back(card(c));
  Shoe shoe = Shoe::stacked(cards);
  Hand h = dealHand(shoe);
  EXPECT_EQ(shoe.remaining(), 0u) << "the hand should take exactly the stacked cards";
  return h;
}

struct HandCase {
  const char* what;
  std::vector<std::string> cards;  // in the order they leave the shoe
  // Six comma-separated slots: the player's cards at 0, 2 and 4, the banker's at 1, 3 and 5. A
  // slot without a card stays empty, but its comma remains.
  const char* poker;
  int player, banker;
  // For the perfect player pair, four cards give 12, a player win 4 and the player pair 2, so 1 +
  // 12 + 4 + 2 = 19, and the perfect pair lifts it to 115.
  int code;
  // The result code, a dash and the winning side's point, or the shared point on a tie: a banker
  // win by 8 to 7 on four cards without a pair is 13-8.
  const char* roadItem;
};

// Codes worked by hand: c = 1 + 12 S + 4 (W - 1) + P, S 1 for four cards, W 1 banker, 2 player,
// 3 tie, P 1 banker pair, 2 player pair, 3 both; a perfect pair adds 96.
const HandCase kHands[] = {
    {"player natural nine", {"S.4", "C.10", "H.5", "D.3"}, "S.4,C.10,H.5,D.3,,", 9, 3, 17, "17-9"},
    {"banker natural eight over a seven", {"S.3", "C.6", "H.4", "D.2"}, "S.3,C.6,H.4,D.2,,", 7, 8, 13, "13-8"},
    {"natural tie with both pairs", {"S.4", "C.9", "H.4", "D.9"}, "S.4,C.9,H.4,D.9,,", 8, 8, 24, "24-8"},
    {"perfect player pair on a natural", {"S.4", "H.2", "S.4", "C.5"}, "S.4,H.2,S.4,C.5,,", 8, 7, 115, "115-8"},
    {"player stands on six, banker draws on five", {"S.2", "C.3", "H.4", "D.2", "S.13"}, "S.2,C.3,H.4,D.2,,S.13", 6, 5, 5, "5-6"},
    {"both stand on seven and six", {"S.3", "C.2", "H.4", "D.4"}, "S.3,C.2,H.4,D.4,,", 7, 6, 17, "17-7"},
    {"banker three stands on a third eight", {"S.1", "C.1", "H.2", "D.2", "S.8"}, "S.1,C.1,H.2,D.2,S.8,", 1, 3, 1, "1-3"},
    {"banker three draws on a third nine", {"S.1", "C.1", "H.2", "D.2", "S.9", "H.5"}, "S.1,C.1,H.2,D.2,S.9,H.5", 2, 8, 1, "1-8"},
    {"banker four stands on a third ace (banker pair)", {"S.2", "C.2", "H.3", "D.2", "S.1"}, "S.2,C.2,H.3,D.2,S.1,", 6, 4, 6, "6-6"},
    {"banker four draws on a third two", {"S.2", "C.1", "H.3", "D.3", "S.2", "H.4"}, "S.2,C.1,H.3,D.3,S.2,H.4", 7, 8, 1, "1-8"},
    {"banker five stands on a third three (tie, player pair)", {"S.1", "C.2", "H.1", "D.3", "S.3"}, "S.1,C.2,H.1,D.3,S.3,", 5, 5, 11, "11-5"},
    {"banker five draws on a third four", {"S.1", "C.2", "H.2", "D.3", "S.4", "H.10"}, "S.1,C.2,H.2,D.3,S.4,H.10", 7, 5, 5, "5-7"},
    {"banker six stands on a third five", {"S.10", "C.3", "H.4", "D.3", "S.5"}, "S.10,C.3,H.4,D.3,S.5,", 9, 6, 6, "6-9"},
    {"banker six draws on a third six", {"S.10", "C.3", "H.4", "D.3", "S.6", "H.1"}, "S.10,C.3,H.4,D.3,S.6,H.1", 0, 7, 2, "2-7"},
    {"banker seven stands on any third", {"S.1", "C.4", "H.1", "D.3", "S.6"}, "S.1,C.4,H.1,D.3,S.6,", 8, 7, 7, "7-8"},
    {"banker zero draws even on a third eight", {"S.2", "C.10", "H.3", "D.13", "S.8", "H.4"}, "S.2,C.10,H.3,D.13,S.8,H.4", 3, 4, 1, "1-4"},
};

TEST(HouseDealerHand, HandsWorkedByHand) {
  for (const auto& c : kHands) {
    // Puts the row's description into a failure message, since all rows run through the same
    // expectations.
    SCOPED_TRACE(c.what);
    Hand h = dealFrom(c.cards);
    EXPECT_EQ(h.pokerString(), c.poker);
    EXPECT_EQ(h.playerPoint(), c.player);
    EXPECT_EQ(h.bankerPoint(), c.banker);
    EXPECT_EQ(h.resultCode(), c.code);
    EXPECT_EQ(h.roadItem(), c.roadItem);
  }
}

TEST(HouseDealerHand, CardsAndFlagsFollowTheDealingOrder) {
  // The banker's third card comes out fifth when the player stood: its slot is the sixth.
  Hand h = dealFrom({"S.2", "C.3", "H.4", "D.2", "S.13"});
  // Maps the dealing order to slots: the fifth card dealt sits in slot 5, and slot 4, the player's
  // third card, is skipped.
  EXPECT_EQ(h.order, (std::vector<int>{0, 1, 2, 3, 5}));
  EXPECT_EQ(h.pokerString(0), ",,,,,");
  EXPECT_EQ(h.pokerShow(0), "N,N,N,N,N,N");
  // The argument counts cards dealt, not slots. With three out, slots 0 to 2 are filled; with
  // five, slots 0 to 3 and slot 5 are.
  EXPECT_EQ(h.pokerString(3), "S.2,C.3,H.4,,,");
  EXPECT_EQ(h.pokerShow(3), "Y,Y,Y,N,N,N");
  EXPECT_EQ(h.pokerString(5), "S.2,C.3,H.4,D.2,,S.13");
  // Without an argument the whole hand counts as dealt. The N in the fifth place marks the slot
  // that never got a card.
  EXPECT_EQ(h.pokerShow(), "Y,Y,Y,Y,N,Y");
  EXPECT_EQ(pokerCode(card("D.13")), "D.13");
  // Tens count nothing and a nine counts nine. The king in this hand is also worth zero, so the
  // banker stays on 3 + 2 = 5.
  EXPECT_EQ(cardPoints(card("H.10")), 0);
  EXPECT_EQ(cardPoints(card("H.9")), 9);
}

TEST(HouseDealerResult, CodesReadBackAsTheyWereMade) {
  // Every combination: the reader's fold by 24 gives back what was encoded, and only a perfect
  // pair goes above 96.
  for (int small = 0; small <= 1; ++small) {
    // The numbers follow the Winner enumeration: 1 banker, 2 player, 3 tie. The cast below relies
    // on that order, as does the 4 (W - 1) term of the code.
    for (int w = 1; w <= 3; ++w) {
      for (int pairs = 0; pairs <= 3; ++pairs) {
        for (int perfect = 0; perfect <= 1; ++perfect) {
          if (perfect && pairs == 0) continue;  // a perfect pair is a pair
          ResultParts p{small == 1, static_cast<Winner>(w), pairs, perfect == 1};
          int code = encodeResult(p);
          ResultParts back = decodeResult(code);
          EXPECT_EQ(back.small, p.small) << code;
          EXPECT_EQ(back.winner, p.winner) << code;
          EXPECT_EQ(back.pairs, p.pairs) << code;
          EXPECT_EQ(back.perfectPair, p.perfectPair) << code;
          // Without a perfect pair the highest code is 1 + 12 + 8 + 3 = 24, so adding 96 cannot
          // overlap the plain codes, and the top of the range is 24 + 96 = 120.
          EXPECT_EQ(code > 96, p.perfectPair) << code;
          EXPECT_GE(code, 1);
          EXPECT_LE(code, 120);
        }
      }
    }
  }
  // The readers' own examples: 25 folds onto 1, 24 and 120 are a small tie with both pairs.
  EXPECT_EQ(decodeResult(25).winner, Winner::Banker);
  EXPECT_FALSE(decodeResult(25).small);
  EXPECT_EQ(decodeResult(120).pairs, 3);
  EXPECT_TRUE(decodeResult(120).perfectPair);
  // The boundary value: 96 is not above 96, so it carries no perfect pair, and as a multiple of 24
  // it folds onto 24, a tie, rather than onto zero.
  EXPECT_FALSE(decodeResult(96).perfectPair);
  EXPECT_EQ(decodeResult(96).winner, Winner::Tie);
}

// Both the card order and the cut position must come from the seed alone, because a road can be
// replayed only if the shoe also ends at the same card.
TEST(HouseDealerShoe, EightDecksShuffledBySeedAndReplayed) {
  Shoe a(42), b(42), c(43);
  EXPECT_EQ(a.cards(), b.cards());
  EXPECT_EQ(a.cutFromEnd(), b.cutFromEnd());
  EXPECT_NE(a.cards(), c.cards());
  ASSERT_EQ(a.cards().size(), 416u);
  std::map<std::pair<int, int>, int> count;
  // Counts by suit and rank. Having 52 different keys with 8 cards each proves eight full decks,
  // which the total of 416 alone would not.
  for (const Card& k : a.cards()) ++count[{static_cast<int>(k.suit), k.rank}];
  EXPECT_EQ(count.size(), 52u);
  for (const auto& [key, n] : count) EXPECT_EQ(n, 8);
  EXPECT_GE(a.cutFromEnd(), static_cast<std::size_t>(Shoe::CUT_MIN));
  EXPECT_LE(a.cutFromEnd(), static_cast<std::size_t>(Shoe::CUT_MAX));
}

TEST(HouseDealerShoe, CutCardEndsTheShoeAndAnEmptyShoeIsAFault) {
  // The second argument puts the cut one card from the end. After one draw two cards remain and
  // the cut is not out; after the second draw one remains and it is.
  Shoe s = Shoe::stacked({card("S.1"), card("S.2"), card("S.3")}, 1);
  s.draw();
  EXPECT_FALSE(s.cutCardOut());
  s.draw();
  EXPECT_TRUE(s.cutCardOut());
  // The cut card does not block drawing, so a hand already under way can be finished. Only a draw
  // from the empty shoe throws.
  s.draw();
  EXPECT_THROW(s.draw(), std::logic_error);
}

// The round's fields as they stood at one update. They are held as separate strings, so later
// changes to the table's round do not alter what was recorded.
struct Seen {
  std::string status;
  int countDown;
  std::string roundNo;
  std::string poker;
  std::string pokershow;
  std::string result;
  std::string roadmap;
};


// Short timings that the advance() sums in the tests are built on: betting starts at 2000 ms,
// dealing at 5000 ms, and the fourth card is out by 7000 ms. Changing a value here means reworking
// those sums.
TableOptions quick(std::uint64_t seed, int table = 3) {
  TableOptions o;
  o.table = table;
  o.seed = seed;
  o.bettingSeconds = 3;
  o.initingMs = 2000;
  o.dealCardMs = 500;
  o.waitingMs = 1000;
  return o;
}

TEST(HouseDealerTable, OneHandThroughEveryStatus) {
  testsupport::ManualLoop loop;
  Table t(loop.runtime, quick(7));
  std::vector<Seen> seen;
  // Must be set before start(), which reports the initing status at once, without the loop having
  // to advance.
  t.onUpdate = [&](const platform::core::Value& r) {
    seen.push_back({r["status"].text(), static_cast<int>(r["countDown"].integer()), r["roundNo"].text(),
                    r["poker"].text(), r["pokershow"].text(), r["result"].text(), r["roadmap"].text()});
  };
  t.start();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].status, "initing");
  // The round number is the shoe and the hand within it. Hand 0 stands for the time before the
  // first betting.
  EXPECT_EQ(seen[0].roundNo, "1-0");
  EXPECT_EQ(seen[0].roadmap, "");
  EXPECT_EQ(t.round()["gameCodeName"].text(), "V3");

  loop.advance(1900);
  EXPECT_EQ(seen.size(), 1u) << "still initing";
  // The clock is now at 2100 ms, just past the 2000 ms of initing. The tests step about 100 ms
  // beyond each deadline so that a timer falling due exactly on it has run.
  loop.advance(200);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].status, "betting");
  EXPECT_EQ(seen[1].countDown, 3);
  EXPECT_EQ(seen[1].roundNo, "1-1");
  EXPECT_EQ(seen[1].poker, ",,,,,");
  EXPECT_EQ(seen[1].pokershow, "N,N,N,N,N,N");
  EXPECT_EQ(seen[1].result, "0");

  loop.advance(3100);  // 2, 1, then dealing
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen[2].countDown, 2);
  EXPECT_EQ(seen[3].countDown, 1);
  EXPECT_EQ(seen[4].status, "dealing");
  EXPECT_EQ(seen[4].countDown, 0);
  // Dealing is announced once with no card out, so this update is the base from which the card
  // updates are counted below.
  EXPECT_EQ(seen[4].poker, ",,,,,");

  loop.advance(4000);  // every card, then the result
  const Hand& h = t.hands().at(0);
  const std::size_t cards = static_cast<std::size_t>(h.cardCount());
  // At least this many, not exactly: a hand of four cards has time to finish its waiting and open
  // the next betting within these 4000 ms.
  ASSERT_GE(seen.size(), 5 + cards + 1);
  // Entry 4 is the empty dealing update, so entry 4 + i shows i cards. With four cards, entries 5
  // to 8 show them and entry 9 is the waiting update.
  for (std::size_t i = 1; i <= cards; ++i) {
    EXPECT_EQ(seen[4 + i].status, "dealing");
    EXPECT_EQ(seen[4 + i].poker, h.pokerString(static_cast<int>(i)));
    EXPECT_EQ(seen[4 + i].pokershow, h.pokerShow(static_cast<int>(i)));
  }
  const Seen& waiting = seen[5 + cards];
  EXPECT_EQ(waiting.status, "waiting");
  EXPECT_EQ(waiting.result, std::to_string(h.resultCode()));
  EXPECT_EQ(waiting.roadmap, h.roadItem());
  EXPECT_EQ(waiting.poker, h.pokerString());

  // The clock reaches 10300 ms. That is past the waiting time even after a hand of six cards, and
  // still inside the three seconds of the second betting.
  loop.advance(1100);
  EXPECT_EQ(seen.back().status, "betting");
  EXPECT_EQ(seen.back().roundNo, "1-2");
  EXPECT_EQ(seen.back().result, "0");
  EXPECT_EQ(seen.back().poker, ",,,,,");
  EXPECT_EQ(seen.back().roadmap, h.roadItem()) << "the road stays for the whole shoe";
}

TEST(HouseDealerTable, SqueezedCardsStayFaceDownUntilTheSqueezeShowsThem) {
  for (const char* side : {"player", "banker"}) {
    SCOPED_TRACE(side);
    testsupport::ManualLoop loop;
    TableOptions o = quick(7);
    o.squeezeSeconds = 3;
    Table t(loop.runtime, o);
    t.chooseSqueezer = [side] { return Squeezer{"u1", side}; };
    std::vector<platform::core::Value> dealing;
    t.onUpdate = [&](const platform::core::Value& r) {
      // The clone keeps each update as it was sent, so that the flags can be compared after the
      // round has moved on.
      if (r["status"].text() == "dealing") dealing.push_back(r.clone());
    };
    t.start();
    loop.advance(2000 + 3000 + 4 * 500 + 100);  // initing, betting, the first four cards
    // The side's first card is in slot 0 for the player and slot 1 for the banker; its second card
    // is two slots further on.
    const std::size_t first = std::string(side) == "player" ? 0 : 1;
    // Each flag is one letter followed by a comma, so slot n stands at index 2n: slot 2 is the
    // fifth character of "N,N,Y,N,N,N".
    auto faceUp = [](const platform::core::Value& r, std::size_t slot) { return r["pokershow"].text()[slot * 2] == 'Y'; };
    ASSERT_GE(dealing.size(), 5u);
    for (std::size_t i = 0; i < dealing.size(); ++i) {
      SCOPED_TRACE("update " + std::to_string(i) + ": " + dealing[i]["pokershow"].text());
      EXPECT_FALSE(faceUp(dealing[i], first));
      EXPECT_FALSE(faceUp(dealing[i], first + 2));
      // The squeeze itself starts with the fourth card.
      EXPECT_EQ(dealing[i]["miing"].text(), i == 4 ? "1" : "0");
    }
    EXPECT_TRUE(faceUp(dealing[4], 1 - first)) << "the other side shows as dealt";
    // The squeezer opens the first card; the second stays down until the time is up.
    std::vector<std::string> flags(6, "N");
    flags[first] = "Y";
    // Takes one flag per slot. The N for the second card leaves it closed, so a partial opening
    // must not end the squeeze for the whole hand.
    t.openCards(flags);
    EXPECT_TRUE(faceUp(dealing.back(), first));
    EXPECT_FALSE(faceUp(dealing.back(), first + 2));
    loop.advance(3000);
    EXPECT_EQ(dealing.back()["miing"].text(), "0");
    EXPECT_TRUE(faceUp(dealing.back(), first + 2)) << "the dealer opens what is left";
  }
}

TEST(HouseDealerTable, WholeShoeBuildsItsRoadThenStartsAfresh) {
  testsupport::ManualLoop loop;
  Table t(loop.runtime, quick(11));
  std::string lastRoad;
  std::vector<Hand> firstShoe;
  std::string firstInitOfShoe2;
  t.onUpdate = [&](const platform::core::Value& r) {
    // Overwritten at each waiting update of the first shoe, so what remains is its last road and
    // its complete list of hands. They are copied here because the table starts both afresh with
    // the next shoe.
    if (t.shoeNo() == 1 && r["status"].text() == "waiting") {
      lastRoad = r["roadmap"].text();
      firstShoe = t.hands();
    }
    if (t.shoeNo() == 2 && firstInitOfShoe2.empty()) firstInitOfShoe2 = r["status"].text() + "|" + r["roundNo"].text() + "|" + r["roadmap"].text();
  };
  t.start();
  // A shoe of about 80 hands at (2 s + 3 s + up to 6 x 0.5 s + 1 s) a hand.
  for (int i = 0; i < 200 && t.shoeNo() < 2; ++i) loop.advance(5000);
  ASSERT_EQ(t.shoeNo(), 2);
  EXPECT_EQ(firstInitOfShoe2, "initing|2-0|");

  // The road lists every hand of the shoe in order, and the shoe ran to its cut card.
  std::string expected;
  std::size_t cards = 0;
  for (const Hand& h : firstShoe) {
    if (!expected.empty()) expected += ',';
    expected += h.roadItem();
    cards += static_cast<std::size_t>(h.cardCount());
  }
  EXPECT_EQ(lastRoad, expected);
  // Rebuilds the first shoe from table seed 11, table 3 and shoe 1, to learn where its cut card
  // lay. The 3 must match the default table number in quick().
  Shoe replay(Table::shoeSeed(11, 3, 1));
  EXPECT_GE(cards, replay.cards().size() - replay.cutFromEnd());
  // The last hand starts before the cut card is out and takes at most six cards, so it can pass
  // the cut by five at most. With 100 cards behind the cut, the total would lie between 316 and
  // 321.
  EXPECT_LT(cards, replay.cards().size() - replay.cutFromEnd() + 6);
}

TEST(HouseDealerTable, SameSeedReplaysTheSameRoadsOtherTablesDiffer) {
  // Every call builds its own loop and table, so equal roads can come only from the seed and the
  // table number, not from shared state.
  auto road = [](std::uint64_t seed, int table) {
    testsupport::ManualLoop loop;
    Table t(loop.runtime, quick(seed, table));
    t.start();
    loop.advance(120000);
    return t.roadmap();
  };
  const std::string a = road(5, 1);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, road(5, 1));
  EXPECT_NE(a, road(5, 2));
  EXPECT_NE(a, road(6, 1));
}

TEST(HouseDealerTable, StopEndsTheUpdates) {
  testsupport::ManualLoop loop;
  Table t(loop.runtime, quick(1));
  int updates = 0;
  t.onUpdate = [&](const platform::core::Value&) { ++updates; };
  t.start();
  // Stops the clock in the middle of betting, with the next countdown step still due. That pending
  // step must not report anything after stop().
  loop.advance(2500);
  const int before = updates;
  t.stop();
  loop.advance(60000);
  EXPECT_EQ(updates, before);
}

TEST(HouseDealerTable, TheHouseDealsEachTableFromItsSeed) {
  testsupport::ManualLoop loop;
  HouseOptions o;
  o.seed = 77;
  House house(loop.runtime, o);
  Table& t = house.table(4);
  Table& other = house.table(5);
  // Asking for a table again returns the same object. The first request also starts it, as the
  // initing status shows, and the house itself need not have been started.
  EXPECT_EQ(&t, &house.table(4)) << "one dealer per table";
  EXPECT_EQ(t.status(), "initing");
  TableOptions same;
  same.table = 4;
  same.seed = 77;
  Table alone(loop.runtime, same);
  // Started before the clock moves, so both tables begin at the same moment and have dealt the
  // same number of hands when their roads are compared.
  alone.start();
  loop.advance(200000);
  EXPECT_FALSE(t.roadmap().empty());
  EXPECT_EQ(t.roadmap(), alone.roadmap());
  EXPECT_NE(other.roadmap(), t.roadmap());
}

TEST(HouseDealer, DealtRoadsReplayAndRunOverShoes) {
  const std::vector<Hand> shoe = dealShoe(5);
  ASSERT_GT(shoe.size(), 50u);  // a full eight-deck shoe to the cut card
  // Asks for twenty hands more than the first shoe holds, so the road has to continue into a
  // second shoe.
  const std::string road = dealRoad(5, static_cast<int>(shoe.size()) + 20);
  EXPECT_EQ(road, dealRoad(5, static_cast<int>(shoe.size()) + 20));
  EXPECT_NE(road, dealRoad(6, static_cast<int>(shoe.size()) + 20));
  std::vector<std::string> items;
  for (std::size_t start = 0;;) {
    std::size_t comma = road.find(',', start);
    // At the last item comma is npos, and substr then takes everything to the end of the string.
    // The item is therefore stored before the loop breaks.
    items.push_back(road.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  ASSERT_EQ(items.size(), shoe.size() + 20);
  for (std::size_t i = 0; i < shoe.size(); ++i) EXPECT_EQ(items[i], shoe[i].roadItem()) << i;
}

}  // namespace
}  // namespace house::dealer
