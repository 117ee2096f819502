#pragma once
// Small notations for road tests: results as letters, placements as streak shapes; and the seed
// of the random tests.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "roads/model/BigRoad.h"
#include "roads/model/CellCode.h"

namespace roads::testing {

// The seed of every random road test: one fixed default, so that each run tries the same cases,
// or ROADS_SEED (a decimal number) to try others or to replay a failure. Each test shows it on
// failure with SCOPED_TRACE(seedTrace(seed)).
inline constexpr unsigned kDefaultSeed = 20240611u;
inline unsigned testSeed() {
  if (const char* text = std::getenv("ROADS_SEED"); text && *text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end && *end == '\0') return static_cast<unsigned>(value);
  }
  return kDefaultSeed;
}
inline std::string seedTrace(unsigned seed) { return "ROADS_SEED=" + std::to_string(seed); }

// Expands "B B T P" or "8B P" into `banker`, `player` and `tie` items joined by commas: B banker,
// P player, T tie, each optionally led by a repeat count; blanks separate.
inline std::string expandResults(std::string_view results, const char* banker, const char* player, const char* tie) {
  std::string out;
  std::size_t i = 0;
  while (i < results.size()) {
    if (results[i] == ' ') {
      ++i;
      continue;
    }
    int count = 0;
    while (i < results.size() && results[i] >= '0' && results[i] <= '9') count = count * 10 + (results[i++] - '0');
    if (count == 0) count = 1;
    const char* item = results[i] == 'B' ? banker : results[i] == 'P' ? player : tie;
    ++i;
    for (int k = 0; k < count; ++k) {
      if (!out.empty()) out += ',';
      out += item;
    }
  }
  return out;
}

// "B B T P" or "8B P" -> "105,105,305,205".
inline std::string cellsFromResults(std::string_view results) { return expandResults(results, "105", "205", "305"); }

// The streaks of a placement as "col:down+tail" each (a streak that goes `down` cells down its
// first column from row 1, then `tail` cells right along its lowest row). A placement that
// breaks that shape prints its cells raw, so that it can never match an expected shape.
inline std::string shapeOf(const std::vector<BigRoadPlace>& placed) {
  std::string out;
  std::size_t i = 0;
  while (i < placed.size()) {
    const int key = winnerKey(placed[i].code);
    std::size_t j = i;
    while (j < placed.size() && winnerKey(placed[j].code) == key) ++j;
    const int col = placed[i].col;
    int down = 0, tail = 0;
    bool ok = placed[i].row == 1;
    for (std::size_t k = i; k < j && ok; ++k) {
      const BigRoadPlace& p = placed[k];
      if (tail == 0 && p.col == col && p.row == down + 1) ++down;
      else if (p.row == down && p.col == col + tail + 1) ++tail;
      else ok = false;
    }
    if (!out.empty()) out += ' ';
    if (ok) {
      out += std::to_string(col) + ":" + std::to_string(down);
      if (tail) out += "+" + std::to_string(tail);
    } else {
      for (std::size_t k = i; k < j; ++k) out += "(" + std::to_string(placed[k].col) + "," + std::to_string(placed[k].row) + ")";
    }
    i = j;
  }
  return out;
}

}  // namespace roads::testing
