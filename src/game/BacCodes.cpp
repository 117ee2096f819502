/*
 * Turns comma-separated card texts into a hand with both sides' points, flag texts into open
 * slots, and a numeric code into a result. Each side takes every second slot from its first one,
 * which is how sidePoint() walks the hand. Result codes fold into classes 1 to 24, with 0 for
 * none, and winner, pair and small follow from the class. Malformed cards become empty slots
 * rather than failures.
 */
#include "game/BacCodes.h"

#include <cmath>

#include "platform/core/Value.h"

namespace game {
namespace {

// The whole value of a result code text: the common case of plain digits without the general
// number reader, anything else (blanks, signs, exponents) as the platform reads numbers. NaN
// when the text is no finite number.
double wholeValue(std::string_view text) {
  // Fifteen digits fit long long without overflow and convert to double exactly.
  if (!text.empty() && text.size() <= 15) {
    long long v = 0;
    bool digits = true;
    for (char ch : text) {
      if (ch < '0' || ch > '9') {
        digits = false;
        break;
      }
      v = v * 10 + (ch - '0');
    }
    if (digits) return static_cast<double>(v);
  }
  double d = platform::core::textToNumber(text);
  if (!std::isfinite(d)) return NAN;
  return std::trunc(d);
}

int classOf(double whole) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(whole >= 1)) return 0;
  // The remainder is taken in double, so a huge code cannot overflow int. 24 and 48 give class 24,
  // 25 gives 1.
  int c = static_cast<int>(std::fmod(whole, 24.0));
  return c == 0 ? 24 : c;
}

// Sums one side, skipping empty slots and, when `shown` is given, closed ones. Ranks 7, 8 and 13
// give 7 + 8 + 0 = 15, so 5.
int sidePoint(const PokerHand& hand, const std::array<bool, 6>* shown, int first) {
  int sum = 0;
  for (int slot = first; slot < 6; slot += 2)
    if (hand.slots[slot] && (!shown || (*shown)[slot])) sum += cardPoint(hand.slots[slot]->rank);
  return sum % 10;
}

// Calls f(index, text) for each of the first six comma-separated slots.
template <typename F>
void forEachSlot(std::string_view text, F f) {
  std::size_t start = 0;
  for (int slot = 0; slot < 6; ++slot) {
    std::size_t comma = text.find(',', start);
    f(slot, text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // A short text ends here, leaving the remaining slots as the caller initialised them; text
    // after a sixth comma is ignored.
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

}  // namespace

std::optional<PokerCode> parsePokerCode(std::string_view code) {
  if (code.size() < 3 || code.size() > 4 || code[1] != '.') return std::nullopt;
  char suit = code[0];
  if (suit != 'S' && suit != 'H' && suit != 'C' && suit != 'D') return std::nullopt;
  int rank = 0;
  for (char ch : code.substr(2)) {
    if (ch < '0' || ch > '9') return std::nullopt;
    rank = rank * 10 + (ch - '0');
  }
  if (rank < 1 || rank > 13) return std::nullopt;
  return PokerCode{suit, rank};
}

int cardPoint(int rank) { return rank >= 1 && rank <= 9 ? rank : 0; }

PokerHand parsePoker(std::string_view pokerString) {
  PokerHand hand;
  forEachSlot(pokerString, [&](int slot, std::string_view text) { hand.slots[slot] = parsePokerCode(text); });
  hand.playerPoint = sidePoint(hand, nullptr, P1);
  hand.bankerPoint = sidePoint(hand, nullptr, B1);
  return hand;
}

int playerPointShown(const PokerHand& hand, const std::array<bool, 6>& shown) { return sidePoint(hand, &shown, P1); }
int bankerPointShown(const PokerHand& hand, const std::array<bool, 6>& shown) { return sidePoint(hand, &shown, B1); }

std::array<bool, 6> parsePokerShow(std::string_view flags) {
  std::array<bool, 6> open{};
  forEachSlot(flags, [&](int slot, std::string_view text) { open[slot] = text == "Y"; });
  return open;
}

int resultClass(std::string_view codeText) { return classOf(wholeValue(codeText)); }

ResultInfo decodeResult(std::string_view code) {
  ResultInfo r;
  double whole = wholeValue(code);
  if (whole == -1) {
    r.none = false;
    r.cancelled = true;
    return r;
  }
  r.cls = classOf(whole);
  if (r.cls == 0) return r;
  r.none = false;
  // Class 18: 17 % 12 = 5, 5 / 4 = 1, so winner 2; pair is 17 % 4 = 1, and small is true.
  r.winner = (r.cls - 1) % 12 / 4 + 1;
  r.pair = (r.cls - 1) % 4;
  r.small = r.cls > 12;
  // Uses the unfolded value, as the class has lost it: 97 and 1 are both class 1, but only 97 sets
  // this.
  r.perfectPair = whole > 96;
  return r;
}

std::string videoNameOf(std::string_view gameType, std::string_view tableCode) {
  std::string out;
  out.reserve(gameType.size() + tableCode.size());
  for (std::string_view part : {gameType, tableCode}) {
    // One letter per character, so "B12" with "3" gives "abcd".
    for (char c : part) out.push_back(c >= '0' && c <= '9' ? static_cast<char>('a' + (c - '0')) : 'a');
  }
  return out;
}

}  // namespace game
