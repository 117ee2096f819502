/*
 * Copies one position of the feed into a plain record and reads whole numbers out of feed texts.
 * from() leaves the texts as they stand; tableNumberOf() drops a name's first character and leaves
 * the rest to wholeNumberOf().
 */
#include "lobby/TableRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Value.h"
#include "shell/GameInfo.h"

namespace lobby {

TableRecord TableRecord::from(const shell::GameInfo& g, double credit) {
  TableRecord r;
  r.gameType = g.gameType();
  r.gameCode = g.gameCode();
  r.gameCodeName = g.gameCodeName();
  r.countdown = g.countdown();
  r.dealerName = g.dealerName();
  r.roadmap = g.roadmap();
  r.roundSerial = g.roundSerial();
  r.roundNo = g.roundNo();
  r.portrait = g.portrait();
  r.VIP = g.VIP();
  r.single = g.single();
  r.lock = g.lock();
  r.sit = g.sit();
  r.stand = g.stand();
  r.barrier = g.barrier();
  r.credit = credit;
  r.barrierPri = g.barrierPri();
  return r;
}

int wholeNumberOf(const std::string& text) {
  const double v = platform::core::textToNumber(text);
  // clamp() does not catch NaN, so it has to be sorted out before.
  if (!std::isfinite(v)) return 0;
  // Held at the ends rather than wrapped: a count of 2^32 must not read as 0 seats.
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  return platform::core::toInt32(std::clamp(v, lowest, highest));
}

int tableNumberOf(const std::string& gameCodeName) {
  // substr(1) throws on an empty string; a one-character name leaves "" and reads as 0.
  if (gameCodeName.empty()) return 0;
  return wholeNumberOf(gameCodeName.substr(1));
}

}  // namespace lobby
