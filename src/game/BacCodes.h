#pragma once
// The server's baccarat texts: result codes, card strings and reveal flags. The one reader of
// these formats for the game engine, the cards, the roads and the table panels. Pure logic, no
// display: every function takes server text and never fails; bad text reads as "nothing there".
//
// Result code: the decimal text of an integer N. "0" is no result yet, "-1" a cancelled round.
// Otherwise c = N mod 24 (0 read as 24) gives c - 1 = 12 * small + 4 * (winner - 1) + pair, and
// N above 96 also marks a perfect pair.
//
// Card string: six slots joined by "," in dealing order (player 1st, banker 1st, player 2nd,
// banker 2nd, player 3rd, banker 3rd); an empty slot is a card not dealt, else "S.12" (suit
// letter, ".", rank 1..13).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct PokerCode {
  char suit;  // 'S', 'H', 'C' or 'D'
  int rank;   // 1..13
};

// One card; nullopt for the empty slot and for anything that is not a card.
std::optional<PokerCode> parsePokerCode(std::string_view code);

// Ranks 1 to 9 count their rank; 10 to 13 (and anything else) count 0.
int cardPoint(int rank);

// Slot indices of the card string.
inline constexpr int P1 = 0, B1 = 1, P2 = 2, B2 = 3, P3 = 4, B3 = 5;

struct PokerHand {
  std::array<std::optional<PokerCode>, 6> slots;  // P1, B1, P2, B2, P3, B3
  int playerPoint = 0;                            // last digit of the sum of the player's cards
  int bankerPoint = 0;
};

// A card string. Missing slots are empty; slots past the sixth are ignored.
PokerHand parsePoker(std::string_view pokerString);

// The points of a hand counting only the slots whose flag is set (a card face-down for the
// viewer does not count yet).
int playerPointShown(const PokerHand& hand, const std::array<bool, 6>& shown);
int bankerPointShown(const PokerHand& hand, const std::array<bool, 6>& shown);

// Reveal flags: "Y" opens a slot; any other text, a missing slot included, leaves it closed.
std::array<bool, 6> parsePokerShow(std::string_view flags);

struct ResultInfo {
  bool none = true;        // no result yet (also every text that is not a number)
  bool cancelled = false;  // the round was cancelled ("-1")
  int cls = 0;             // 1..24, 0 when none or cancelled
  int winner = 0;          // 1 banker, 2 player, 3 tie, 0 none
  int pair = 0;            // 0 none, 1 banker pair, 2 player pair, 3 both
  bool small = false;
  bool perfectPair = false;
};

// The result class of a code text: its whole value folded onto 1..24; 0 when the text is
// empty, not a number, or its value is below 1. The roads read their items with it.
int resultClass(std::string_view codeText);

ResultInfo decodeResult(std::string_view code);

// The name of a table's video application on the video servers, for the client and the
// simulator alike: the game type followed by the table code, each digit d written as the d-th
// letter and any other character as "a" ("3001" and "25" give "daabcf", "3001" and "0A"
// "daabaa"), so the name is a plain word whatever the server does with digits in names.
std::string videoNameOf(std::string_view gameType, std::string_view tableCode);

}  // namespace game
