#include "roads/model/AskRoad.h"

#include "roads/model/DerivedRoad.h"

namespace roads {

std::array<char, 3> askEntries(std::string_view cellCodes, AskSide side) {
  const std::string_view preview = side == AskSide::Banker ? BANKER_PREVIEW : PLAYER_PREVIEW;
  StreakLengths lengths;
  if (!cellCodes.empty() && cellCodes.back() == ',') {
    // An empty last item stays a place of its own once another item follows it.
    lengths = streakLengths(appendCellCode(cellCodes, preview));
  } else {
    // The lengths of the road, then the assumed result: it lengthens a last streak of its own
    // side, or starts a streak of one.
    lengths = streakLengths(cellCodes);
    int last = TIE_KEY;  // the winner of the newest item that is no tie
    for (std::size_t end = cellCodes.size(); last == TIE_KEY && end != std::string_view::npos;) {
      const std::size_t comma = end == 0 ? std::string_view::npos : cellCodes.rfind(',', end - 1);
      const std::size_t start = comma == std::string_view::npos ? 0 : comma + 1;
      if (end > 0 || comma != std::string_view::npos) last = winnerKey(cellCodes.substr(start, end - start));
      end = comma;
    }
    if (!lengths.empty() && last == winnerKey(preview)) ++lengths.back();
    else lengths.push_back(1);
  }
  return {lastDerivedEntry(lengths, 1), lastDerivedEntry(lengths, 2), lastDerivedEntry(lengths, 3)};
}

void AskRoadIndicator::setData(std::string_view cellCodes) { setSide(cellCodes, AskSide::Banker); }

void AskRoadIndicator::setData1(std::string_view cellCodes) { setSide(cellCodes, AskSide::Player); }

void AskRoadIndicator::setSide(std::string_view cellCodes, AskSide side) {
  const std::array<char, 3> entries = askEntries(cellCodes, side);
  const std::size_t first = side == AskSide::Banker ? 0 : 1;
  for (std::size_t k = 0; k < 3; ++k) {
    const char e = entries[k];
    frames_[first + 2 * k] = e == '1' ? MARK_ONE : e == '2' ? MARK_TWO : NO_MARK;
  }
}

}  // namespace roads
