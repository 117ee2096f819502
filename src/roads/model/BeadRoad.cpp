/*
 * Turns road text into two grids with one cell per hand. The bead side reads winner, pair and
 * display digit by position from each cell code. The big/small side takes two steps: bigSmallText
 * reduces a raw road string to "B", "S" or empty entries, and BigSmallRoad maps those to frames.
 * Each setData works from the whole text, so no hand is added incrementally.
 */
#include "roads/model/BeadRoad.h"

#include <vector>

#include "roads/model/CellCode.h"

namespace roads {
namespace {

inline std::size_t findByte(std::string_view s, char c, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (s[i] == c) return i;
  return std::string_view::npos;
}

// The first three characters of an item; plain ASCII without the general walk.
void firstThree(std::string_view item, std::string_view (&ch)[3]) {
  bool ascii = item.size() >= 3;
  // One byte of 0x80 or above among the three sends the item to charAt, which keeps a multi-byte
  // display character whole.
  for (std::size_t i = 0; ascii && i < 3; ++i) ascii = static_cast<unsigned char>(item[i]) < 0x80;
  for (std::size_t i = 0; i < 3; ++i) ch[i] = ascii ? item.substr(i, 1) : charAt(item, i);
}

}  // namespace

BeadRoad::BeadRoad(int gridRow, int gridCol) { grid_.reset(gridRow, gridCol); }

void BeadRoad::resetCells() {
  for (BeadCell& c : grid_.cells) c.banker = c.player = c.tie = c.pairBanker = c.pairPlayer = false;
}

void BeadRoad::setData(std::string_view cellCodes) {
  splitItems(cellCodes, items_);
  const std::vector<std::string_view>& items = items_;
  const std::size_t capacity = grid_.capacity();
  // With 8 items and 6 cells, 2 are dropped and item 2 lands in cell 0; the test keeps the
  // unsigned subtraction from wrapping.
  dropped_ = items.size() > capacity ? items.size() - capacity : 0;
  grid_.reset(grid_.rows, grid_.cols);
  for (std::size_t i = dropped_; i < items.size(); ++i) {
    std::string_view item = items[i];
    BeadCell& cell = grid_.cells[i - dropped_];
    std::string_view ch[3];
    firstThree(item, ch);
    // The cell copies the text because the views in items_ point into the caller's string.
    cell.code.assign(item);
    cell.value.assign(ch[2]);
    const std::string_view winner = ch[0];
    // Winner "0" matches none of the three, so an unknown result takes its cell without a mark.
    cell.banker = winner == "1";
    cell.player = winner == "2";
    cell.tie = winner == "3";
    const std::string_view pair = ch[1];
    cell.pairBanker = pair == "1" || pair == "3";
    cell.pairPlayer = pair == "2" || pair == "3";
  }
}

std::string_view bigSmallFrame(std::string_view entry, std::string_view language) {
  const bool big = entry == "B";
  if (!big && entry != "S") return {};
  if (language == "tw") return big ? "2" : "3";
  if (language == "cn") return big ? "4" : "5";
  return big ? "6" : "7";
}

std::string bigSmallText(std::string_view roadString) {
  std::string out;
  std::size_t keep = 0;  // length of `out` up to its last non-empty entry
  std::size_t start = 0;
  bool firstItem = true;
  std::size_t hands = 0;
  // Empty items count towards MAX_HANDS too.
  while (start <= roadString.size() && hands++ < MAX_HANDS) {
    std::size_t comma = findByte(roadString, ',', start);
    std::string_view item = roadString.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!firstItem) out.push_back(',');
    firstItem = false;
    int c = resultClass(item.substr(0, findByte(item, '-')));
    if (c != 0) {
      out.push_back(c > 12 ? 'S' : 'B');
      keep = out.size();
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Classes 13, 0, 5, 0 build "S,,B,"; keep is 4, which leaves "S,,B" with the inner gap intact.
  out.resize(keep);
  return out;
}

BigSmallRoad::BigSmallRoad(int gridRow, int gridCol) { grid_.reset(gridRow, gridCol); }

void BigSmallRoad::resetCells() {
  for (BigSmallCell& c : grid_.cells) c = BigSmallCell{};
}

void BigSmallRoad::setData(std::string_view text, std::string_view language) {
  hasData_ = true;
  // Must precede the empty-text return, and the loop below writes shown cells only, so old frames
  // would otherwise stay.
  resetCells();
  if (text.empty()) return;
  splitItems(text, entries_);
  const std::vector<std::string_view>& entries = entries_;
  const std::size_t capacity = grid_.capacity();
  const std::size_t drop = entries.size() > capacity ? entries.size() - capacity : 0;
  for (std::size_t i = drop; i < entries.size(); ++i) {
    std::string_view frame = bigSmallFrame(entries[i], language);
    if (frame.empty()) continue;
    BigSmallCell& cell = grid_.cells[i - drop];
    cell.shown = true;
    cell.frame = frame;
  }
}

}  // namespace roads
