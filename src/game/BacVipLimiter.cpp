/*
 * Converts the limits found in player and table records into numbers and serves them by key. Two
 * conversion rules are at work: the real one keeps fractions and turns a missing value into NaN,
 * the integer one truncates and turns it into 0. The player record is to be applied first, because
 * applying it later would overwrite limits taken from the table.
 */
#include "game/BacVipLimiter.h"

#include <cmath>

namespace game {
namespace {

using platform::core::Value;

double realOf(const Value& v) {
  if (v.isNone()) return std::numeric_limits<double>::quiet_NaN();
  return v.toNumber();
}

// Integer limits saturate at the ends of the 32-bit range: a limit above 2^31-1 must not wrap
// into a negative one (which every bet would exceed). NaN gives 0.
std::int32_t intOf(const Value& v) {
  double d = realOf(v);
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  // Both ends are tested before the cast, since converting a double outside the target's range is
  // undefined in C++.
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(d);
}

// The round maximum: the text "--" means no maximum.
double roundMaxOf(const Value& v, bool integerRule) {
  // The largest double stands for "no maximum" here, whereas a missing value becomes NaN under the
  // real rule and 0 under the integer rule.
  if (v.isText() && v.text() == "--") return std::numeric_limits<double>::max();
  return integerRule ? intOf(v) : realOf(v);
}

}  // namespace

void BacVipLimiter::setUserInfo(const Value& u) {
  roundBetMax_ = roundMaxOf(u.get("max"), false);
  roundBetMin_ = intOf(u.get("min"));
  tieMax_ = realOf(u.get("tie"));
  pairMax_ = realOf(u.get("pair"));
  hightlowMax_ = intOf(u.get("ou"));
  perfectPairMax_ = realOf(u.get("perfectPair"));
  eitherPairMax_ = realOf(u.get("eitherPair"));
}

void BacVipLimiter::setTableInfo(const Value& t) {
  const Value& loginType = t.get("logintype");
  if (loginType.isText() && loginType.text() == "downSeat") {
    roundBetMax_ = roundMaxOf(t.get("max"), true);
    roundBetMin_ = intOf(t.get("min"));
    tieMax_ = realOf(t.get("tieMax"));
    pairMax_ = realOf(t.get("pairMax"));
    hightlowMax_ = intOf(t.get("ouMax"));
    // The two special pair limits follow the integer rule here but the real rule in the player
    // record, so a missing one becomes 0 instead of unlimited.
    perfectPairMax_ = intOf(t.get("perfectPairMax"));
    eitherPairMax_ = intOf(t.get("eitherPairMax"));
  }
  // From here on the fields are taken for every login type, and a missing number resets its field
  // to 0.
  seatID_ = intOf(t.get("seatID"));
  maxProfit_ = intOf(t.get("maxProfit"));
  max2_ = intOf(t.get("max2"));
  min2_ = intOf(t.get("min2"));
  const Value& jp = t.get("jpPoker");
  // Clears the text of an earlier table, so that it does not linger when the new record has none.
  if (jp.isNone()) jpPoker_.reset();
  else jpPoker_ = jp.toText();
}

// An unknown key reads as 0, which as an upper limit rejects every positive amount.
double BacVipLimiter::getLimit(std::string_view key) const {
  if (key == "roundBetMax") return roundBetMax_;
  if (key == "roundBetMin") return roundBetMin_;
  if (key == "tieMax") return tieMax_;
  if (key == "pairMax") return pairMax_;
  if (key == "hightlowMax") return hightlowMax_;
  if (key == "perfectPairMax") return perfectPairMax_;
  if (key == "eitherPairMax") return eitherPairMax_;
  if (key == "seatID") return seatID_;
  if (key == "maxProfit") return maxProfit_;
  if (key == "max2") return max2_;
  if (key == "min2") return min2_;
  return 0;
}

}  // namespace game
