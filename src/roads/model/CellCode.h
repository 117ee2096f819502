#pragma once
// Road strings and cell codes: the one text every road is drawn from.
//
// A road string holds one item per hand, oldest first, joined by ",": a result code, "-" and a
// display digit ("13-8"). Before anything is drawn it becomes the cell-code string: per item
// three characters, winner digit ("1" banker, "2" player, "3" tie), pair digit ("0" none,
// "1" banker pair, "2" player pair, "3" both) and the display digit copied unchanged.
//
// Readers look at characters, not bytes: a display text outside ASCII stays one character.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/BacCodes.h"

namespace roads {

// The lengths of the runs of equal winners, ties left out, oldest first.
using StreakLengths = std::vector<int>;

// The assumed next result of the ask-road preview: banker or player, no pair, digit 8.
inline constexpr std::string_view BANKER_PREVIEW = "108";
inline constexpr std::string_view PLAYER_PREVIEW = "208";

// Winner and pair digits of an item whose code is 0 or not a number: no mark, no pair marks,
// but the hand keeps its place in every road, so that later hands stay where they belong.
inline constexpr std::string_view UNKNOWN_RESULT = "00";

// A shoe deals about eighty hands; a road string of far more is no real table's. Every reader
// of a road string takes its first MAX_HANDS hands only, so that a hostile one costs no more
// than that many hands, in work and in what the roads keep.
inline constexpr std::size_t MAX_HANDS = 1000;

// Converts one road string into the cell-code string (its first MAX_HANDS hands; a longer one
// is cut with one warning). The table's road-map panel builds one per
// road update and the lobby's small road one per road string.
class BacTransferRoadmap {
 public:
  // No road (std::nullopt), the empty text and the text "null" (the text form of a road that
  // never arrived) all give the empty cell-code string.
  explicit BacTransferRoadmap(std::optional<std::string_view> roadString);

  const std::string& GetNewRoad() const { return cells_; }

 private:
  std::string cells_;
};

// The result class of a code text (1..24, 0 for no class), read by the game's code reader.
using game::resultClass;

// The cell code of one road item.
std::string toCellCode(std::string_view item);

// The items of a comma-separated text. The empty text has none; empty items at the end are a
// trailing separator, not hands, and are dropped. Empty items before a real one stay.
std::vector<std::string_view> splitItems(std::string_view text);
// The same into `out`, reusing its storage.
void splitItems(std::string_view text, std::vector<std::string_view>& out);
// The first `maxItems` items only, the rest left unread; true when the rest held more items.
bool splitItems(std::string_view text, std::vector<std::string_view>& out, std::size_t maxItems);

// `base` with one more cell code: "," and `code`, or `code` alone on an empty base.
std::string appendCellCode(std::string_view base, std::string_view code);

// The n-th character (UTF-8 code point; a stray byte counts as one) of a text, or "" past its end.
std::string_view charAt(std::string_view text, std::size_t n);

// The winner of a cell code as a comparable key: its first character. Ties and the two
// sides have fixed keys; every other character is a winner of its own.
inline constexpr int TIE_KEY = -1;
inline constexpr int BANKER_KEY = '1';
inline constexpr int PLAYER_KEY = '2';
int winnerKey(std::string_view cellCode);

// Streak lengths of cell codes (as items, or as one cell-code string).
StreakLengths streakLengths(const std::vector<std::string_view>& cellCodes);
StreakLengths streakLengths(std::string_view cellCodes);

}  // namespace roads
