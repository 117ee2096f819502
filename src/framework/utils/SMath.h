#pragma once
// Program-wide math: the standard functions with the program's own rules (rounding halves up,
// NaN through max and min), and a few helpers of its own. Arguments and results are 64-bit reals
// unless said otherwise; "trunc" cuts toward zero and wraps to a 32-bit signed integer.

#include <cstdint>
#include <numbers>

#include "platform/core/Value.h"

namespace framework {

class SMath {
 public:
  static constexpr double E = std::numbers::e;
  static constexpr double LN10 = std::numbers::ln10;
  static constexpr double LN2 = std::numbers::ln2;
  static constexpr double LOG10E = std::numbers::log10e;
  static constexpr double LOG2E = std::numbers::log2e;
  static constexpr double PI = std::numbers::pi;
  static constexpr double SQRT1_2 = 0.70710678118654752440;
  static constexpr double SQRT2 = std::numbers::sqrt2;

  static double abs(double x);
  static double acos(double x);
  static double asin(double x);
  static double atan(double x);
  static double atan2(double y, double x);
  static double ceil(double x);
  static double cos(double x);
  static double exp(double x);
  static double floor(double x);
  static double log(double x);
  // As the program's language has it: a NaN exponent, or a base of +-1 to an infinite power, gives NaN.
  static double pow(double base, double exponent);
  static double sin(double x);
  static double sqrt(double x);
  static double tan(double x);
  // Uniform in [0, 1).
  static double random();
  // The nearest integer; halves go to the higher one (-2.5 gives -2).
  static double round(double x);

  // The largest (smallest) of two or more values; NaN when any is NaN.
  template <class... Rest>
  static double max(double a, double b, Rest... rest) {
    double m = max2(a, b);
    ((m = max2(m, static_cast<double>(rest))), ...);
    return m;
  }
  template <class... Rest>
  static double min(double a, double b, Rest... rest) {
    double m = min2(a, b);
    ((m = min2(m, static_cast<double>(rest))), ...);
    return m;
  }
  // Over the numbers of a list (each element read as a number); NaN for a missing or empty list.
  static double maxInArray(const platform::core::Value& list);
  static double minInArray(const platform::core::Value& list);

  // floor(r * (hi - lo + 1)) + lo with r uniform in [0, 1); the ends may come in either order.
  static double randomRange(double a, double b);
  // round(value * 10^decimals) / 10^decimals, multiplying first (1.005 to 2 decimals gives 1).
  static double round2(double value, double decimals);
  static double floor2(double value, double decimals);
  // a - trunc(a / b) * b: the remainder takes the sign of a; NaN when b is 0.
  static double mod(double a, double b);
  static bool even(double a);
  // 1 or -1; 0 for 0, NaN and the infinities.
  static std::int32_t sign(double a);
  // Euclid's rule; the sign follows the last divisor. A zero divisor gives 0.
  static std::int32_t gcd(std::int32_t a, std::int32_t b);

  static double rad(double degrees);
  static double angle(double radians);
  static double sinD(double degrees);
  static double cosD(double degrees);
  static double tanD(double degrees);
  static double asinD(double x);
  static double acosD(double x);
  static double atanD(double x);
  // The slope angle of the line through the two points, in degrees between -90 and 90.
  static double atan2D(double x1, double y1, double x2, double y2);
  static double dist(double x1, double y1, double x2, double y2);

  SMath() = delete;

 private:
  static double max2(double a, double b);
  static double min2(double a, double b);
};

}  // namespace framework
