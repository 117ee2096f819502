/*
 * Many of these functions pass straight to the standard library; the others add rules where its
 * result differs or where it has no counterpart. max2 and min2 carry the list scans and
 * randomRange, pow supplies the scale of round2 and floor2, and rad and angle convert units for
 * the degree variants. The random engine is the only state kept between calls.
 */
#include "framework/utils/SMath.h"

#include <cmath>
#include <limits>
#include <random>

namespace framework {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::int32_t trunc32(double d) { return platform::core::toInt32(d); }

// Seeded from random_device on the first draw, then shared by all later ones.
std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}

}  // namespace

double SMath::abs(double x) { return std::fabs(x); }
double SMath::acos(double x) { return std::acos(x); }
double SMath::asin(double x) { return std::asin(x); }
double SMath::atan(double x) { return std::atan(x); }
double SMath::atan2(double y, double x) { return std::atan2(y, x); }
double SMath::ceil(double x) { return std::ceil(x); }
double SMath::cos(double x) { return std::cos(x); }
double SMath::exp(double x) { return std::exp(x); }
double SMath::floor(double x) { return std::floor(x); }
double SMath::log(double x) { return std::log(x); }
double SMath::sin(double x) { return std::sin(x); }
double SMath::sqrt(double x) { return std::sqrt(x); }
double SMath::tan(double x) { return std::tan(x); }

double SMath::pow(double base, double exponent) {
  // std::pow gives 1 for a base of 1 with a NaN exponent, and for 1 or -1 with an infinite one, so
  // both cases are caught first.
  if (std::isnan(exponent)) return kNaN;
  if (std::isinf(exponent) && std::fabs(base) == 1) return kNaN;
  return std::pow(base, exponent);
}

double SMath::random() {
  // 53 random bits: every value is below 1.
  return static_cast<double>(engine()() >> 11) * 0x1.0p-53;
}

double SMath::round(double x) {
  if (!std::isfinite(x)) return x;
  const double f = std::floor(x);
  // Comparing the fraction avoids computing x + 0.5, which can itself round up:
  // 0.49999999999999994 + 0.5 is 1 in a double, but the result here is 0.
  const double r = x - f >= 0.5 ? f + 1 : f;
  return r == 0 && std::signbit(x) ? -0.0 : r;
}

double SMath::max2(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (a == b) return std::signbit(a) ? b : a;  // +0 is above -0
  return a > b ? a : b;
}

double SMath::min2(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (a == b) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}

double SMath::maxInArray(const platform::core::Value& list) {
  if (list.size() == 0) return kNaN;
  double m = list.at(0).toNumber();
  for (std::size_t i = 1; i < list.size(); ++i) m = max2(m, list.at(i).toNumber());
  return m;
}

double SMath::minInArray(const platform::core::Value& list) {
  if (list.size() == 0) return kNaN;
  double m = list.at(0).toNumber();
  for (std::size_t i = 1; i < list.size(); ++i) m = min2(m, list.at(i).toNumber());
  return m;
}

double SMath::randomRange(double a, double b) {
  const double lo = min2(a, b);
  const double hi = max2(a, b);
  // For 1 and 6 the product lies in [0, 6), its floor is 0 to 5, and adding lo gives 1 to 6, both
  // ends included.
  return std::floor(random() * (hi - lo + 1)) + lo;
}

double SMath::round2(double value, double decimals) {
  const double scale = pow(10, decimals);
  return round(value * scale) / scale;
}

double SMath::floor2(double value, double decimals) {
  const double scale = pow(10, decimals);
  // Goes down, not toward zero: -1.25 to 1 decimal becomes -12.5, then -13, then -1.3.
  return std::floor(value * scale) / scale;
}

double SMath::mod(double a, double b) {
  if (b == 0) return kNaN;
  return a - static_cast<double>(trunc32(a / b)) * b;
}

bool SMath::even(double a) { return a - static_cast<double>(trunc32(a / 2)) * 2 == 0; }

// Zero and the infinities divide to NaN here, which trunc32 turns into 0.
std::int32_t SMath::sign(double a) { return trunc32(a / std::fabs(a)); }

std::int32_t SMath::gcd(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  // 64-bit: the remainder of the smallest integer by -1 does not overflow.
  std::int64_t x = a, y = b;
  // For 12 and 18 the remainders are 12, 6 and 0, leaving y at 6. Only a nonzero remainder becomes
  // y, so the loop cannot divide by zero.
  for (std::int64_t r = x % y; r != 0; r = x % y) {
    x = y;
    y = r;
  }
  return static_cast<std::int32_t>(y);
}

double SMath::rad(double degrees) { return degrees * PI / 180; }
double SMath::angle(double radians) { return radians * (180 / PI); }
double SMath::sinD(double degrees) { return std::sin(rad(degrees)); }
double SMath::cosD(double degrees) { return std::cos(rad(degrees)); }
double SMath::tanD(double degrees) { return std::tan(rad(degrees)); }
double SMath::asinD(double x) { return angle(std::asin(x)); }
double SMath::acosD(double x) { return angle(std::acos(x)); }
double SMath::atanD(double x) { return angle(std::atan(x)); }
// The one-argument arctangent ignores direction: swapping the points gives the same angle. A
// vertical line divides to an infinity and gives 90 or -90; two equal points give NaN.
double SMath::atan2D(double x1, double y1, double x2, double y2) { return angle(std::atan((y2 - y1) / (x2 - x1))); }

double SMath::dist(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace framework
