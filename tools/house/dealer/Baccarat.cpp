/*
 * Deals baccarat hands from a seeded shoe and turns them into result codes and road strings. Even
 * slots hold the player's cards and odd ones the banker's, with 4 and 5 for the third cards;
 * dealHand() fills them, and the Hand methods read them. Points, winner and pairs feed
 * resultCode(), which roadItem() joins with a point digit and dealRoad() strings together over as
 * many shoes as it needs.
 */
#include "tools/house/dealer/Baccarat.h"

#include <algorithm>

namespace house::dealer {
namespace {

int sidePoint(const Hand& h, int first) {
  int sum = 0;
  for (int i = first; i < Hand::SLOTS; i += 2) {
    if (h.slots[i]) sum += cardPoints(*h.slots[i]);
  }
  return sum % 10;
}

// Both slots must be filled, since they are read without a check.
int twoCardPoint(const Hand& h, int a, int b) {
  return (cardPoints(*h.slots[a]) + cardPoints(*h.slots[b])) % 10;
}

void put(Hand& h, Shoe& shoe, int slot) {
  h.slots[slot] = shoe.draw();
  h.order.push_back(slot);
}

// Cards are chosen in deal order but written in slot order, and undealt slots keep their comma.
// With shown = 2 the flags begin "Y,Y" and the rest are "N"; a negative count shows every card.
std::string joinSlots(const Hand& h, int shown, bool flags) {
  const int count = shown < 0 ? h.cardCount() : std::min(shown, h.cardCount());
  std::array<bool, Hand::SLOTS> dealt{};
  for (int i = 0; i < count; ++i) dealt[h.order[i]] = true;
  std::string out;
  for (int slot = 0; slot < Hand::SLOTS; ++slot) {
    if (slot) out += ',';
    if (flags) {
      out += dealt[slot] ? "Y" : "N";
    } else if (dealt[slot]) {
      out += pokerCode(*h.slots[slot]);
    }
  }
  return out;
}

}  // namespace

// The third card counts by its points, and is empty when the player stood. A banker on 3 stands
// against an 8 but draws against a 7.
bool bankerDraws(int total, std::optional<int> third) {
  if (!third) return total <= 5;
  const int t = *third;
  switch (total) {
    case 0: case 1: case 2: return true;
    case 3: return t != 8;
    case 4: return t >= 2 && t <= 7;
    case 5: return t >= 4 && t <= 7;
    case 6: return t == 6 || t == 7;
    default: return false;
  }
}

int Hand::playerPoint() const { return sidePoint(*this, 0); }
int Hand::bankerPoint() const { return sidePoint(*this, 1); }

// Looks at the first two cards of each side, so a third card that brings a hand to 8 or 9 doesn't
// count.
bool Hand::natural() const {
  return twoCardPoint(*this, 0, 2) >= 8 || twoCardPoint(*this, 1, 3) >= 8;
}

Winner Hand::winner() const {
  const int p = playerPoint(), b = bankerPoint();
  return b > p ? Winner::Banker : p > b ? Winner::Player : Winner::Tie;
}

bool Hand::playerPair() const { return slots[0]->rank == slots[2]->rank; }
bool Hand::bankerPair() const { return slots[1]->rank == slots[3]->rank; }
bool Hand::perfectPair() const { return *slots[0] == *slots[2] || *slots[1] == *slots[3]; }

int Hand::resultCode() const {
  return encodeResult(ResultParts{small(), winner(), (bankerPair() ? 1 : 0) + (playerPair() ? 2 : 0), perfectPair()});
}

// On a tie both points are equal, so the banker's serves.
int Hand::roadDigit() const { return winner() == Winner::Player ? playerPoint() : bankerPoint(); }

std::string Hand::roadItem() const { return std::to_string(resultCode()) + "-" + std::to_string(roadDigit()); }

std::string Hand::pokerString(int shown) const { return joinSlots(*this, shown, false); }
std::string Hand::pokerShow(int shown) const { return joinSlots(*this, shown, true); }

Hand dealHand(Shoe& shoe) {
  Hand h;
  for (int slot = 0; slot < 4; ++slot) put(h, shoe, slot);
  if (h.natural()) return h;
  std::optional<int> playerThird;
  if (twoCardPoint(h, 0, 2) <= 5) {
    put(h, shoe, 4);
    playerThird = cardPoints(*h.slots[4]);
  }
  if (bankerDraws(twoCardPoint(h, 1, 3), playerThird)) put(h, shoe, 5);
  return h;
}

int encodeResult(const ResultParts& p) {
  // Packs the parts into 1 to 24, plus 96 for a perfect pair. A small hand with winner value 2 and
  // pairs 3 gives 1 + 12 + 4 + 3 = 20, or 116 with a perfect pair.
  const int c = 1 + 12 * (p.small ? 1 : 0) + 4 * (static_cast<int>(p.winner) - 1) + (p.pairs & 3);
  return p.perfectPair ? c + 96 : c;
}

ResultParts decodeResult(int code) {
  ResultParts p;
  p.perfectPair = code > 96;
  // 96 is four times 24, so the remainder drops the perfect-pair offset: 116 gives 20 again. Codes
  // 24 and 120 leave 0, which stands for 24.
  int c = code % 24;
  if (c <= 0) c += 24;
  p.small = c > 12;
  p.winner = static_cast<Winner>((c - 1) % 12 / 4 + 1);
  p.pairs = (c - 1) % 4;
  return p;
}

std::vector<Hand> dealShoe(std::uint64_t seed, int maxHands) {
  // The cut card is checked between hands only, so a hand once begun is dealt to its end.
  Shoe shoe(seed);
  std::vector<Hand> hands;
  while (static_cast<int>(hands.size()) < maxHands && !shoe.cutCardOut()) hands.push_back(dealHand(shoe));
  return hands;
}

std::string dealRoad(std::uint64_t seed, int hands) {
  std::string road;
  // A long road runs over several shoes, as a table's does before it is cleaned.
  for (std::uint64_t n = 0; hands > 0; ++n) {
    // Each further shoe takes the next seed and is asked only for the hands still missing. The
    // argument is evaluated once per shoe, so counting down inside the loop is harmless.
    for (const Hand& h : dealShoe(seed + n, hands)) {
      if (!road.empty()) road += ',';
      road += h.roadItem();
      --hands;
    }
  }
  return road;
}

}  // namespace house::dealer
