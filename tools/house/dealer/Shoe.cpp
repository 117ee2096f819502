/*
 * Builds the 416 cards in a fixed order, shuffles them with the seeded generator and hands them
 * out front to back by moving an index, so cards() still lists the whole shoe after draws.
 */
#include "tools/house/dealer/Shoe.h"

#include <random>
#include <stdexcept>

namespace house::dealer {
namespace {

// Uniform in [0, n) without modulo bias.
std::uint64_t below(std::mt19937_64& rng, std::uint64_t n) {
  // The largest multiple of n that fits. For n = 10 the six values from here up are drawn again,
  // which keeps the remainders 0 to 9 equally likely.
  const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % n;
  std::uint64_t x;
  do {
    x = rng();
  } while (x >= limit);
  return x % n;
}

}  // namespace

int cardPoints(Card c) { return c.rank >= 1 && c.rank <= 9 ? c.rank : 0; }

std::string pokerCode(Card c) {
  static constexpr const char* letters[] = {"S", "H", "C", "D"};
  return std::string(letters[static_cast<int>(c.suit) & 3]) + "." + std::to_string(c.rank);
}

Shoe::Shoe(std::uint64_t seed) {
  cards_.reserve(CARDS);
  for (int deck = 0; deck < DECKS; ++deck) {
    for (int suit = 0; suit < 4; ++suit) {
      for (int rank = 1; rank <= 13; ++rank) cards_.push_back(Card{static_cast<Suit>(suit), rank});
    }
  }
  std::mt19937_64 rng(seed);
  for (std::size_t i = cards_.size() - 1; i > 0; --i) {
    std::swap(cards_[i], cards_[below(rng, i + 1)]);
  }
  // Taken from the same generator after the shuffle; drawing it earlier would change the shoe a
  // seed gives.
  cutFromEnd_ = CUT_MIN + below(rng, CUT_MAX - CUT_MIN + 1);
}

Shoe Shoe::stacked(std::vector<Card> cards, std::size_t cutFromEnd) {
  Shoe s;
  s.cards_ = std::move(cards);
  s.cutFromEnd_ = cutFromEnd > s.cards_.size() ? s.cards_.size() : cutFromEnd;
  return s;
}

Card Shoe::draw() {
  if (dealt_ >= cards_.size()) throw std::logic_error("shoe exhausted");
  return cards_[dealt_++];
}

}  // namespace house::dealer
