#include "exchange/Ratio.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Value.h"

namespace exchange {

namespace {

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(sep, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The leading whole number of a part ("100" of " 100x"); NaN when it starts with no digit.
double wholeNumber(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::size_t j = i;
  if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
  std::size_t end = j;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  if (end == j) return std::nan("");
  return platform::core::textToNumber(s.substr(i, end - i));
}

}  // namespace

std::vector<std::string> splitRatios(const std::string& list) { return split(list, ','); }

double ratioProportion(const std::string& ratio) {
  const std::vector<std::string> parts = split(ratio, ':');
  if (parts.size() < 2) return std::nan("");
  const double a = wholeNumber(parts[0]), b = wholeNumber(parts[1]);
  // Zero or a non-number would divide by zero or carry NaN into the amounts: no proportion.
  if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b)) return std::nan("");
  return b / a;
}

std::string ratioLabel(const std::string& ratio) {
  std::vector<std::string> parts = split(ratio, ':');
  for (std::size_t i = 0; i < parts.size() && i < 2; ++i) {
    const std::string& p = parts[i];
    bool digits = !p.empty();
    for (char c : p) digits = digits && c >= '0' && c <= '9';
    if (!digits) continue;
    const double n = platform::core::textToNumber(p);
    if (n >= 100000) parts[i] = platform::core::numberToText(std::trunc(n / 1000)) + "K";
  }
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ":" : "") + parts[i];
  return out;
}

double cutToTwoDecimals(double v) {
  const std::string text = platform::core::numberToText(v);
  // The exponent forms are the very large amounts, which have no fraction, and the tiny ones,
  // which cut to nothing.
  if (text.find_first_of("eE") != std::string::npos) return std::fabs(v) < 1 ? 0.0 : v;
  const auto dot = text.find('.');
  if (dot == std::string::npos) return v;
  std::string fraction = text.substr(dot + 1, 2);
  if (fraction.empty()) fraction = "0";
  return platform::core::textToNumber(text.substr(0, dot) + "." + fraction);
}

double roundToCents(double v) { return std::floor(v * 100 + 0.5) / 100; }

std::int32_t maximumCredit(double p, double balance, double credit, double maxCredit) {
  if (!std::isfinite(p) || !(p > 0)) return 0;
  // An opening amount that is no number would slip past the ceiling test (a comparison with
  // NaN is false) and offer the whole balance: nothing is known, so nothing is offered.
  if (!std::isfinite(balance) || !std::isfinite(credit)) return 0;
  const double most = p * balance + credit >= maxCredit ? maxCredit - credit : p * balance;
  if (!std::isfinite(most) || most <= 0) return 0;
  // A credit below zero lets the exchange go past MaxCredit by as much; only the integer's
  // range bounds it.
  return static_cast<std::int32_t>(std::trunc(std::min(most, double{INT32_MAX})));
}

}  // namespace exchange
