/*
 * Checks the two money formatters: both round to cents, numtoFix drops trailing zeros and
 * numtoFix2 keeps two decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "table/panels/bets/DigitalLogic.h"

namespace table {
namespace {

TEST(DigitalLogic, RoundsToCentsBothWays) {
  // 0.125 is an exact half and goes up to 0.13, while 1.005 gives 1 because its nearest double
  // lies just below the half. -0.001 loses its minus sign along with its digits.
  struct Case {
    double n;
    const char* fix;
    const char* fix2;
  } cases[] = {
      {100, "100", "100.00"},     {12.345, "12.35", "12.35"}, {0.125, "0.13", "0.13"},  {2.5, "2.5", "2.50"},
      {1.005, "1", "1.00"},       {-2.345, "-2.35", "-2.35"}, {0, "0", "0.00"},         {-0.001, "0", "0.00"},
      {1e9, "1000000000", "1000000000.00"},                  {0.1 + 0.2, "0.3", "0.30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigitalLogic::numtoFix(c.n), c.fix) << c.n;
    EXPECT_EQ(DigitalLogic::numtoFix2(c.n), c.fix2) << c.n;
  }
}

TEST(DigitalLogic, NonFiniteAmountsReadAsTheyAre) {
  EXPECT_EQ(DigitalLogic::numtoFix2(std::numeric_limits<double>::quiet_NaN()), "NaN");
  // The largest double, about 1.797e308, is written out in digits without an exponent, so the text
  // starts "1797" and not "1.79".
  EXPECT_EQ(DigitalLogic::numtoFix2(std::numeric_limits<double>::max()).substr(0, 4), "1797");
}

}  // namespace
}  // namespace table
