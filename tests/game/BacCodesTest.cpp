/*
 * Table-driven checks of the string decoders behind a baccarat round: result codes, card codes,
 * whole hands, reveal flags and video names. Each test keeps its inputs beside the expected values
 * and loops over them, so a new case is normally one more row. The tests share no state and can
 * run in any order. Malformed text is covered as well as good text, and it must decode to a
 * defined empty value.
 */
#include "game/BacCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

TEST(BacCodes, ResultCodes) {
  struct Case {
    const char* code;
    bool none, cancelled;
    // The three parts pack into cls as cls - 1 = 12 * small + 4 * (winner - 1) + pair. For "23",
    // 22 = 12 + 8 + 2, which gives small, winner 3 and pair 2. Codes above 24 fold back into 1 to
    // 24, and from 97 on they also set the perfect flag.
    int cls, winner, pair;
    bool small, perfect;
  } cases[] = {
      {"0", true, false, 0, 0, 0, false, false},
      {"- - -", true, false, 0, 0, 0, false, false},  // a fresh round record
      {"", true, false, 0, 0, 0, false, false},
      {"abc", true, false, 0, 0, 0, false, false},
      {"-5", true, false, 0, 0, 0, false, false},
      {"-1", false, true, 0, 0, 0, false, false},
      {"1", false, false, 1, 1, 0, false, false},
      {"4", false, false, 4, 1, 3, false, false},
      {"6", false, false, 6, 2, 1, false, false},
      {"11", false, false, 11, 3, 2, false, false},
      {"13", false, false, 13, 1, 0, true, false},
      {"23", false, false, 23, 3, 2, true, false},
      {"25", false, false, 1, 1, 0, false, false},   // folds to banker, big, no pair
      {"24", false, false, 24, 3, 3, true, false},   // tie, small, both pairs
      {"96", false, false, 24, 3, 3, true, false},   // not yet a perfect pair
      {"97", false, false, 1, 1, 0, false, true},
      {"120", false, false, 24, 3, 3, true, true},
      {"14.9", false, false, 14, 1, 1, true, false},  // the fraction is cut
  };
  for (const Case& c : cases) {
    ResultInfo r = decodeResult(c.code);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(r.none, c.none);
    EXPECT_EQ(r.cancelled, c.cancelled);
    EXPECT_EQ(r.cls, c.cls);
    EXPECT_EQ(r.winner, c.winner);
    EXPECT_EQ(r.pair, c.pair);
    EXPECT_EQ(r.small, c.small);
    EXPECT_EQ(r.perfectPair, c.perfect);
  }
}

// Checks only that cls agrees with the parts decoded beside it, over two full runs of the 24
// classes. Which class a code folds to is pinned by the table in the test above.
TEST(BacCodes, EveryClassSplitsIntoItsParts) {
  for (int n = 1; n <= 48; ++n) {
    ResultInfo r = decodeResult(std::to_string(n));
    EXPECT_EQ(r.cls - 1, 12 * (r.small ? 1 : 0) + 4 * (r.winner - 1) + r.pair) << n;
  }
}

TEST(BacCodes, CardCodes) {
  struct Case {
    const char* text;
    bool ok;
    char suit;
    int rank;
  } cases[] = {
      {"S.12", true, 'S', 12}, {"H.1", true, 'H', 1},  {"C.13", true, 'C', 13}, {"D.9", true, 'D', 9},
      {"", false, 0, 0},       {"X.3", false, 0, 0},   {"S.0", false, 0, 0},    {"S.14", false, 0, 0},
      {"S12", false, 0, 0},    {"S.", false, 0, 0},    {"S.1a", false, 0, 0},   {"s.3", false, 0, 0},
      {"S.-1", false, 0, 0},   {"S.123", false, 0, 0},
  };
  for (const Case& c : cases) {
    auto card = parsePokerCode(c.text);
    // Has to be an ASSERT: it leaves the test on a mismatch, so the dereferences below never touch
    // an empty optional.
    ASSERT_EQ(card.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(card->suit, c.suit);
      EXPECT_EQ(card->rank, c.rank);
    }
  }
  // Ranks 10 to 13 count zero, and so do 0 and 14, which lie just outside the valid range.
  for (int rank = 0; rank <= 14; ++rank) EXPECT_EQ(cardPoint(rank), rank >= 1 && rank <= 9 ? rank : 0) << rank;
}

TEST(BacCodes, CardStringsAndPoints) {
  struct Case {
    const char* poker;
    // Slots alternate, player first: even positions add to the player and odd ones to the banker.
    // An unreadable slot counts as not dealt but keeps its position, so "S.2" after "junk" still
    // goes to the player.
    int player, banker, dealt;
  } cases[] = {
      {",,,,,", 0, 0, 0},
      {"- - -", 0, 0, 0},
      {"S.13,H.1,,,,", 0, 1, 2},
      {"S.9,H.8,D.5,C.7,H.13,S.4", 4, 9, 6},  // 9+5+0 and 8+7+4: last digits
      {"S.9,H.8", 9, 8, 2},                   // missing slots are empty
      {"S.1,H.1,S.1,H.1,S.1,H.1,S.5", 3, 3, 6},  // a seventh slot is ignored
      {"S.1,junk,S.2,,,", 3, 0, 2},
  };
  for (const Case& c : cases) {
    PokerHand hand = parsePoker(c.poker);
    SCOPED_TRACE(c.poker);
    EXPECT_EQ(hand.playerPoint, c.player);
    EXPECT_EQ(hand.bankerPoint, c.banker);
    int dealt = 0;
    for (auto& slot : hand.slots) dealt += slot.has_value();
    EXPECT_EQ(dealt, c.dealt);
  }
  PokerHand hand = parsePoker("S.7,H.6,D.1,C.2,,");
  auto shown = parsePokerShow("Y,Y,N,Y,N,N");
  // The third flag hides D.1, so the player shows 7 rather than 8, while the banker's 6 and 2 are
  // both face up.
  EXPECT_EQ(playerPointShown(hand, shown), 7);
  EXPECT_EQ(bankerPointShown(hand, shown), 8);
}

TEST(BacCodes, RevealFlags) {
  using Flags = std::array<bool, 6>;
  EXPECT_EQ(parsePokerShow("N,N,N,N,N,N"), Flags{});
  EXPECT_EQ(parsePokerShow("Y,N,Y,N,Y,N"), (Flags{true, false, true, false, true, false}));
  // Only a capital "Y" reveals a card; other spellings and an empty slot read as hidden, and so do
  // slots absent from a short string.
  EXPECT_EQ(parsePokerShow("Y,y,true,1,,Y"), (Flags{true, false, false, false, false, true}));
  EXPECT_EQ(parsePokerShow("Y"), (Flags{true, false, false, false, false, false}));
  EXPECT_EQ(parsePokerShow(""), Flags{});
}

// Each character of the game type and then the table code becomes one letter, with 0 as "a" up to
// 9 as "j": "3002" gives "daac" and "90" gives "ja".
TEST(BacCodes, VideoNames) {
  const struct {
    const char* gameType;
    const char* tableCode;
    const char* name;
  } cases[] = {
      {"3001", "12", "daabbc"},
      {"3001", "1", "daabb"},
      {"3001", "", "daab"},
      {"3002", "90", "daacja"},
      // Anything but a digit is "a", so the name stays a plain lower-case word the video
      // server takes as one application, and the simulator serves the name the table asks for.
      {"3001", "A7", "daabah"},
      {"3001", "0A", "daabaa"},
      {"3001", "-1", "daabab"},
      {"3001", "1/x", "daabbaa"},
  };
  for (const auto& c : cases) EXPECT_EQ(videoNameOf(c.gameType, c.tableCode), c.name) << c.gameType << "/" << c.tableCode;
}

}  // namespace
}  // namespace game
