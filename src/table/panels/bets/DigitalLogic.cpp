#include "table/panels/bets/DigitalLogic.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Value.h"

namespace table {

double DigitalLogic::toCents(double n) {
  if (!std::isfinite(n)) return n;
  // Beyond this a double holds no fraction of a cent, and scaling by 100 could overflow.
  if (std::fabs(n) >= 1e15) return n;
  return std::round(n * 100) / 100 + 0.0;
}

std::string DigitalLogic::numtoFix(double n) { return platform::core::numberToText(toCents(n)); }

std::string DigitalLogic::numtoFix2(double n) {
  const double v = toCents(n);
  if (!std::isfinite(v)) return platform::core::numberToText(v);
  char buf[400];  // room for the largest finite double
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace table
