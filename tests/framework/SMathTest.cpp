/*
 * Pins the numeric rules of SMath where they differ from those of <cmath> or are easy to confuse
 * with them: halves, signed zeros, NaN, infinities and angles in degrees. Most tests fill a table
 * of Case rows, whose results are computed as the table is built, and pass the rows to check(),
 * which names the row in a failure. Results that check() cannot tell apart, such as 0 and -0, get
 * their own expectation beside the table.
 */
#include "framework/utils/SMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using framework::SMath;
using platform::core::Value;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Case {
  const char* what;
  double got;
  double want;  // NaN: expect NaN
};

void check(const Case& c) {
  SCOPED_TRACE(c.what);
  // NaN is unequal to itself, so it needs isnan; the other rows allow the few units in the last
  // place that EXPECT_DOUBLE_EQ accepts.
  if (std::isnan(c.want)) EXPECT_TRUE(std::isnan(c.got)) << c.got;
  else EXPECT_DOUBLE_EQ(c.got, c.want);
}

TEST(SMath, RoundingHalvesGoUp) {
  // A half goes towards positive infinity, so 2.5 gives 3 and -2.5 gives -2. The two long inputs
  // rule out a plain floor(x + 0.5): in doubles that sum is 1 for the first and 4503599627370498
  // for the second. round2 scales, rounds and scales back: 1.005 * 100 comes out just under 100.5,
  // which gives 100 and then 1, while 1234.5 with -2 places goes through 12.345 to 1200.
  const Case cases[] = {
      {"round 2.5", SMath::round(2.5), 3},
      {"round -2.5", SMath::round(-2.5), -2},
      {"round -2.6", SMath::round(-2.6), -3},
      {"round 0.49999999999999994", SMath::round(0.49999999999999994), 0},
      {"round 4503599627370497", SMath::round(4503599627370497.0), 4503599627370497.0},
      {"round NaN", SMath::round(kNaN), kNaN},
      {"round -inf", SMath::round(-kInf), -kInf},
      {"round2 1.005, 2 multiplies first", SMath::round2(1.005, 2), 1},
      {"round2 -1.5, 0", SMath::round2(-1.5, 0), -1},
      {"round2 1.2345, 3", SMath::round2(1.2345, 3), 1.235},
      {"round2 1234.5, -2", SMath::round2(1234.5, -2), 1200},
      {"floor2 1.239, 2", SMath::floor2(1.239, 2), 1.23},
      {"floor2 -1.231, 2", SMath::floor2(-1.231, 2), -1.24},
  };
  for (const auto& c : cases) check(c);
  EXPECT_TRUE(std::signbit(SMath::round(-0.4)));  // -0, as the language rounds
}

TEST(SMath, MaxAndMinWithNaN) {
  Value list = Value::array({3, "7", -1.5});
  const Case cases[] = {
      {"max 1, NaN, 3", SMath::max(1, kNaN, 3), kNaN},
      {"max 1, 5, 3", SMath::max(1, 5, 3), 5},
      {"max of two", SMath::max(-2, -3), -2},
      {"min 4, 2, 8, 6", SMath::min(4, 2, 8, 6), 2},
      {"min NaN first", SMath::min(kNaN, 1), kNaN},
      {"maxInArray", SMath::maxInArray(list), 7},
      {"minInArray", SMath::minInArray(list), -1.5},
      {"maxInArray empty", SMath::maxInArray(Value::array()), kNaN},
      {"minInArray missing", SMath::minInArray(Value()), kNaN},
      {"maxInArray with a non-number", SMath::maxInArray(Value::array({1, "x"})), kNaN},
  };
  for (const auto& c : cases) check(c);
  // The two zeros compare equal, so a plain comparison could return either; the sign bit shows
  // that 0 ranks above -0.
  EXPECT_FALSE(std::signbit(SMath::max(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(SMath::min(0.0, -0.0)));
}

TEST(SMath, ModEvenSignGcd) {
  // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1, so the answer is -1 and not 2.
  const Case cases[] = {
      {"mod -7, 3", SMath::mod(-7, 3), -1},
      {"mod 7, -3", SMath::mod(7, -3), 1},
      {"mod 5.5, 2", SMath::mod(5.5, 2), 1.5},
      {"mod 5, 0", SMath::mod(5, 0), kNaN},
      {"mod NaN, 2", SMath::mod(kNaN, 2), kNaN},
      {"mod 5, NaN", SMath::mod(5, kNaN), kNaN},
  };
  for (const auto& c : cases) check(c);
  EXPECT_TRUE(SMath::even(4));
  EXPECT_TRUE(SMath::even(-6));
  EXPECT_TRUE(SMath::even(0));
  EXPECT_FALSE(SMath::even(3));
  EXPECT_FALSE(SMath::even(2.5));

  EXPECT_EQ(SMath::sign(0), 0);
  EXPECT_EQ(SMath::sign(-0.001), -1);
  EXPECT_EQ(SMath::sign(42), 1);
  EXPECT_EQ(SMath::sign(kNaN), 0);
  EXPECT_EQ(SMath::sign(kInf), 0);
  EXPECT_EQ(SMath::sign(-kInf), 0);

  EXPECT_EQ(SMath::gcd(12, 18), 6);
  EXPECT_EQ(SMath::gcd(18, 12), 6);
  EXPECT_EQ(SMath::gcd(-12, 18), 6);
  EXPECT_EQ(SMath::gcd(12, -18), -6);  // the sign of the last divisor
  EXPECT_EQ(SMath::gcd(7, 7), 7);
  EXPECT_EQ(SMath::gcd(5, 0), 0);
  // The lowest 32-bit integer is spelled as a subtraction because 2147483648 does not fit an int.
  // Its remainder by -1 overflows in C++, so gcd has to get past this pair without a plain int %.
  EXPECT_EQ(SMath::gcd(-2147483647 - 1, -1), -1);
}

TEST(SMath, RandomRangeTakesEitherOrderAndBothEnds) {
  for (const auto& [a, b] : {std::pair{0.0, 3.0}, std::pair{3.0, 0.0}}) {
    std::set<double> seen;
    for (int i = 0; i < 2000; ++i) {
      double r = SMath::randomRange(a, b);
      ASSERT_GE(r, 0);
      ASSERT_LE(r, 3);
      ASSERT_EQ(r, std::floor(r));
      seen.insert(r);
    }
    EXPECT_EQ(seen, (std::set<double>{0, 1, 2, 3}));
  }
  EXPECT_EQ(SMath::randomRange(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    double r = SMath::random();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
  }
}

TEST(SMath, StandardFunctionsAndDegrees) {
  // The pow rows depart from std::pow, which gives 1 both for 1 to the power NaN and for -1 to the
  // power infinity; here both are NaN.
  const Case cases[] = {
      {"pow 2, 10", SMath::pow(2, 10), 1024},
      {"pow 1, NaN", SMath::pow(1, kNaN), kNaN},
      {"pow -1, inf", SMath::pow(-1, kInf), kNaN},
      {"pow NaN, 0", SMath::pow(kNaN, 0), 1},
      {"sqrt 2", SMath::sqrt(2), SMath::SQRT2},
      {"abs -3", SMath::abs(-3), 3},
      {"floor -1.5", SMath::floor(-1.5), -2},
      {"ceil -1.5", SMath::ceil(-1.5), -1},
      {"atan2 1, -1", SMath::atan2(1, -1), 3 * SMath::PI / 4},
      {"rad 180", SMath::rad(180), SMath::PI},
      {"angle pi/2", SMath::angle(SMath::PI / 2), 90},
      {"sinD 30", SMath::sinD(30), 0.5},
      {"cosD 60", SMath::cosD(60), 0.5},
      {"tanD 45", SMath::tanD(45), 1},
      {"asinD 1", SMath::asinD(1), 90},
      {"acosD 0", SMath::acosD(0), 90},
      {"atanD 1", SMath::atanD(1), 45},
      // The slope of the line, not the direction: up-left reads as -45.
      {"atan2D to the upper left", SMath::atan2D(0, 0, -1, 1), -45},
      {"atan2D to the lower right", SMath::atan2D(0, 0, 1, -1), -45},
      {"atan2D vertical", SMath::atan2D(2, 0, 2, 5), 90},
      {"dist 3-4-5", SMath::dist(1, 1, 4, 5), 5},
      {"LN2", SMath::LN2, std::log(2.0)},
      {"SQRT1_2", SMath::SQRT1_2, std::sqrt(0.5)},
      {"LOG10E", SMath::LOG10E, 1 / std::log(10.0)},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace
