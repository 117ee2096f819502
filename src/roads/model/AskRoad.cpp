#include "roads/model/AskRoad.h"

#include "roads/model/DerivedRoad.h"

namespace roads {

std::array<char, 3> askEntries(std::string_view cellCodes, AskSide side) {
  const std::string_view preview = side == AskSide::Banker ? BANKER_PREVIEW : PLAYER_PREVIEW;
  const StreakLengths lengths = streakLengths(appendCellCode(cellCodes, preview));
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
