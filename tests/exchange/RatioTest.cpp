/*
 * Runs tables of inputs through the exchange arithmetic: the proportion a ratio text stands for,
 * its short label, amounts cut or rounded to two decimals, and the largest credit on offer. Each
 * table row is streamed into its failure message, so a failing row names itself.
 */
#include "exchange/Ratio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace exchange {
namespace {

TEST(Ratio, ProportionIsBOverAAndRefusesZeroAndNonNumbers) {
  struct Case {
    const char* ratio;
    double p;  // NaN: refused
  } cases[] = {{"1:100", 100}, {"2:1", 0.5}, {"100000:1", 0.00001}, {"3x:6", 2}, {" 4:8", 2},
               {"0:5", NAN},  {"5:0", NAN}, {"abc:1", NAN},        {"1:", NAN}, {"7", NAN},
               {"", NAN},     {"-1:5", NAN}};
  for (const auto& c : cases) {
    const double p = ratioProportion(c.ratio);
    // NaN is unequal even to itself, so the refused rows need their own branch. For the others
    // "1:100" gives 100 / 1 = 100 and "2:1" gives 1 / 2 = 0.5.
    if (std::isnan(c.p)) EXPECT_TRUE(std::isnan(p)) << c.ratio << " gave " << p;
    else EXPECT_DOUBLE_EQ(p, c.p) << c.ratio;
  }
}

TEST(Ratio, LargePartsShowInThousands) {
  struct Case {
    const char* ratio;
    const char* label;
  } cases[] = {{"100000:1", "100K:1"}, {"500000:1", "500K:1"}, {"99999:1", "99999:1"},
               {"1:250000", "1:250K"}, {"123456:7", "123K:7"}, {"1:1", "1:1"}, {"x:100000", "x:100K"}};
  for (const auto& c : cases) EXPECT_EQ(ratioLabel(c.ratio), c.label) << c.ratio;
}

TEST(Ratio, AmountsAreCutNotRounded) {
  struct Case {
    double in, out;
  } cases[] = {{12.5678, 12.56}, {-12.349, -12.34}, {100, 100}, {0.1 + 0.2, 0.3}, {99.999, 99.99}, {1.5e-7, 0}, {1e21, 1e21}};
  for (const auto& c : cases) EXPECT_EQ(cutToTwoDecimals(c.in), c.out) << c.in;
  EXPECT_EQ(roundToCents(0.125), 0.13);  // halves go up
  // In doubles 12.56 - 12 is slightly off 0.56, and the rounding must bring it back to exactly
  // that.
  EXPECT_EQ(roundToCents(12.56 - 12), 0.56);
}

TEST(Ratio, TheMaximumStopsAtTheCreditCeiling) {
  struct Case {
    double p, balance, credit;
    int max;
  } cases[] = {{100, 100, 1000, 10000},
               {100, 100, 499000, 1000},  // p x balance + credit reaches 500000
               {1, 12.56, 0, 12},         {0.5, 100, 0, 50},  {1, 0, 1000, 0},
               {1, 100, 600000, 0},       {NAN, 100, 0, 0},   {1e12, 1e12, 0, 500000},
               {1, 600000, -100, 500100},  // a credit below zero: the exchange still ends at 500000
               {1, 500050, -100, 500050},  {1, 1e12, -1e12, INT32_MAX},
               // Opening amounts that are no numbers offer nothing, not the whole balance.
               {1, 100, NAN, 0},           {1, NAN, 0, 0},     {1, 100, INFINITY, 0},
               {1, INFINITY, 0, 0},        {1, 100, -INFINITY, 0}};
  // The second row could pay for 100 x 100 = 10000, but 500000 - 499000 leaves room for 1000, so
  // 1000 wins. A result too large for an int stops at INT32_MAX.
  for (const auto& c : cases)
    EXPECT_EQ(maximumCredit(c.p, c.balance, c.credit, 500000), c.max) << c.p << " " << c.balance << " " << c.credit;
}

}  // namespace
}  // namespace exchange
