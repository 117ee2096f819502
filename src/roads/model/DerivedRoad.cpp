#include "roads/model/DerivedRoad.h"

namespace roads {
namespace {

// The entry of cell r (from 1) of streak j (from 1); L is 0-based. Cell 1 compares the two
// streaks before it, k apart; a later cell compares its row with the streak k to the left.
char entryOf(const StreakLengths& L, std::size_t j, long long r, std::size_t k) {
  if (r == 1) return L[j - 2] == L[j - 2 - k] ? '1' : '2';
  const long long q = L[j - 1 - k];
  return q == r - 1 ? '2' : '1';
}

void appendEntries(const StreakLengths& L, int k, std::string& out) {
  if (k < 1) return;
  const std::size_t kk = static_cast<std::size_t>(k);
  for (std::size_t j = kk + 1; j <= L.size(); ++j) {
    const long long first = j == kk + 1 ? 2 : 1;
    for (long long r = first; r <= L[j - 1]; ++r) out.push_back(entryOf(L, j, r, kk));
  }
}

}  // namespace

std::string derivedEntries(const StreakLengths& L, int k) {
  std::string out;
  appendEntries(L, k, out);
  return out;
}

char lastDerivedEntry(const StreakLengths& L, int k) {
  if (k < 1 || L.size() <= static_cast<std::size_t>(k)) return 0;
  const std::size_t kk = static_cast<std::size_t>(k);
  const std::size_t j = L.size();
  const int r = L.back();
  if (j == kk + 1 && r < 2) return 0;
  if (r < 1) {  // not a streak length; fall back to the full rule
    const std::string all = derivedEntries(L, k);
    return all.empty() ? 0 : all.back();
  }
  return entryOf(L, j, r, kk);
}

DerivedRoad::DerivedRoad(int offset, int gridRow, int gridCol) : offset_(offset), gridRow_(gridRow), gridCol_(gridCol) {
  grid_.reset(gridRow_, gridCol_);
}

void DerivedRoad::setDataArray(const StreakLengths& lengths) {
  entries_.clear();
  appendEntries(lengths, offset_, entries_);
  keys_.assign(entries_.begin(), entries_.end());
  placeRoad(keys_, gridRow_, placement_);
  firstShown_ = roads::firstShownColumn(placement_.columns, gridCol_);
  grid_.reset(gridRow_, gridCol_);
  for (const PlacedCell& c : placement_.cells) {
    const int col = c.col - firstShown_;
    const int row = c.row - 1;
    if (col < 0 || col >= grid_.cols || row >= grid_.rows) continue;
    grid_.at(col, row).entry = entries_[static_cast<std::size_t>(c.item)];
  }
}

}  // namespace roads
