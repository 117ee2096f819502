#pragma once
// Exchange ratios as the caller lists them: "a:b", b units of credit for a units of balance,
// several joined by ",". Pure text and number work, no display.

#include <cstdint>
#include <string>
#include <vector>

namespace exchange {

// The ratio list split at ",", in order (an empty list gives one empty ratio).
std::vector<std::string> splitRatios(const std::string& list);

// b / a of "a:b", each part read as a whole number (its leading digits). A ratio with a part
// that is zero, negative or not a number has no proportion: NaN.
double ratioProportion(const std::string& ratio);

// The ratio as the picker shows it: each of its first two parts that is a whole number of 100000
// or more becomes its thousands and "K" (500000:1 -> 500K:1).
std::string ratioLabel(const std::string& ratio);

// An amount cut toward zero to at most two decimals (12.5678 -> 12.56, -12.349 -> -12.34).
double cutToTwoDecimals(double v);

// Half up to two decimals, through a factor of 100.
double roundToCents(double v);

// The most credit the exchange may lead to at proportion p: MaxCredit less the credit when the
// exchange would reach it, else p x balance; cut to a whole number, never negative. A refused
// proportion, or a balance or credit that is no finite number, gives 0.
std::int32_t maximumCredit(double proportion, double balance, double credit, double maxCredit);

}  // namespace exchange
