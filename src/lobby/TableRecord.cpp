/*
 * Copies a GameInfo into a plain record and turns feed texts into numbers. numberOf does the
 * parsing, and intOf narrows its result to an int. tableNumberOf drops the first character of a
 * name and hands the rest to intOf.
 */
#include "lobby/TableRecord.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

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

double numberOf(const std::string& text) {
  std::size_t b = text.find_first_not_of(" \t\r\n");
  // Empty text is 0, but text made only of blanks is NaN.
  if (b == std::string::npos) return text.empty() ? 0 : std::numeric_limits<double>::quiet_NaN();
  const std::size_t e = text.find_last_not_of(" \t\r\n");
  const std::string t = text.substr(b, e - b + 1);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  // The whole text has to be consumed, so "12a" is NaN and not 12. The letter test rejects the
  // hex, "inf" and "nan" spellings that strtod accepts.
  if (end != t.c_str() + t.size() || t.find_first_of("xXnN") != std::string::npos) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return v;
}

int intOf(const std::string& text) {
  const double v = numberOf(text);
  if (std::isnan(v) || std::isinf(v)) return 0;
  const double t = std::trunc(v);
  // Clamped before the cast, because converting a double outside the int range is undefined.
  if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (t < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

int tableNumberOf(const std::string& gameCodeName) {
  // substr(1) would throw on an empty name.
  if (gameCodeName.empty()) return 0;
  return intOf(gameCodeName.substr(1));
}

}  // namespace lobby
