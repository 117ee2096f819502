#pragma once
// The eight-deck shoe of a table. Shuffled from an explicit seed with our own Fisher-Yates over
// std::mt19937_64 (whose output the standard fixes), so one seed replays one shoe on every
// machine and library. The cut card sits a seeded number of cards before the end: once it has
// come out, the hand in progress is finished and the shoe is changed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace house::dealer {

enum class Suit : std::uint8_t { Spade = 0, Heart = 1, Club = 2, Diamond = 3 };

struct Card {
  Suit suit = Suit::Spade;
  int rank = 1;  // 1 (ace) to 13 (king)

  bool operator==(const Card&) const = default;
};

// Points of one card: the rank up to 9, ten and the court cards count 0.
int cardPoints(Card c);
// "S.1" .. "D.13": suit letter, dot, rank.
std::string pokerCode(Card c);

class Shoe {
 public:
  static constexpr int DECKS = 8;
  static constexpr int CARDS = DECKS * 52;
  // The cut card is placed between these many cards before the end (seeded, inclusive).
  static constexpr int CUT_MIN = 52;
  static constexpr int CUT_MAX = 104;

  explicit Shoe(std::uint64_t seed);
  // A shoe in a fixed order, first card first; the cut card `cutFromEnd` cards before its end.
  static Shoe stacked(std::vector<Card> cards, std::size_t cutFromEnd = 0);

  // Throws std::logic_error when the shoe is empty: play changes shoes long before that.
  Card draw();
  bool cutCardOut() const { return dealt_ >= cards_.size() - cutFromEnd_; }
  std::size_t dealt() const { return dealt_; }
  std::size_t remaining() const { return cards_.size() - dealt_; }
  std::size_t cutFromEnd() const { return cutFromEnd_; }
  const std::vector<Card>& cards() const { return cards_; }

 private:
  Shoe() = default;
  std::vector<Card> cards_;
  std::size_t cutFromEnd_ = 0;
  std::size_t dealt_ = 0;
};

}  // namespace house::dealer
