#pragma once
// One hand of baccarat as the table deals it: the four first cards, the third-card rule, and the
// strings the round updates carry (cards, reveal flags, result code, road item).
//
// Slots are in the order the card string lists them: player 1, banker 1, player 2, banker 2,
// player 3, banker 3. Cards come out of the shoe in that order, except that a banker's third
// card follows the player's only when the player drew one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/house/dealer/Shoe.h"

namespace house::dealer {

enum class Winner { Banker = 1, Player = 2, Tie = 3 };

// Whether the banker draws a third card, given the banker's total of two cards and the points of
// the player's third card (none when the player stood). Naturals are settled before this is asked.
bool bankerDraws(int bankerTotal, std::optional<int> playerThirdPoints);

struct Hand {
  static constexpr int SLOTS = 6;
  std::array<std::optional<Card>, SLOTS> slots;
  std::vector<int> order;  // slot indexes in the order the cards came out of the shoe

  int playerPoint() const;  // last digit of the sum of slots 0, 2, 4
  int bankerPoint() const;  // last digit of the sum of slots 1, 3, 5
  int cardCount() const { return static_cast<int>(order.size()); }
  bool natural() const;     // either side holds 8 or 9 with its first two cards
  Winner winner() const;
  bool playerPair() const;  // the player's first two cards share a rank
  bool bankerPair() const;
  // Either side's first two cards share rank and suit.
  bool perfectPair() const;
  bool small() const { return cardCount() == 4; }  // big: five or six cards

  // The result code: c = 1 + 12 S + 4 (W - 1) + P, with S 1 for small, W the winner and P
  // 1 banker pair, 2 player pair, 3 both; a perfect pair adds 96 (so 97 to 120).
  int resultCode() const;
  // The point the road shows for the hand: the winner's (a tie's common) point.
  int roadDigit() const;
  // "N-X": the result code and the road digit.
  std::string roadItem() const;

  // The card string with only the first `shown` cards of `order` dealt ("" slots elsewhere);
  // -1 shows them all.
  std::string pokerString(int shown = -1) const;
  // "Y" for the slots dealt among the first `shown` cards, "N" elsewhere.
  std::string pokerShow(int shown = -1) const;
};

// Deals one complete hand from the shoe.
Hand dealHand(Shoe& shoe);

// The one test dealer of the project (simulator, tests, benchmarks): the hands of a seeded shoe,
// dealt to the cut card, and the road string they make, oldest hand first.
std::vector<Hand> dealShoe(std::uint64_t seed, int maxHands = 1000);
std::string dealRoad(std::uint64_t seed, int hands);

// The result code's parts, for readers of codes (tests, the lobby's tables).
struct ResultParts {
  bool small = false;
  Winner winner = Winner::Banker;
  int pairs = 0;  // 0 none, 1 banker, 2 player, 3 both
  bool perfectPair = false;
};
int encodeResult(const ResultParts& parts);
ResultParts decodeResult(int code);  // code 1 to 120

}  // namespace house::dealer
