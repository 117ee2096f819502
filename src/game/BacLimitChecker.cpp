/*
 * Tests a bet set against the table limits in two independent checks that share the sets and
 * limiter given through the setters. Both write failedReason_, so its text belongs to the latest
 * check and is empty after a pass. The upper check and limitKeyOf walk the same group table, so
 * moving a bet type there changes both.
 */
#include "game/BacLimitChecker.h"

#include <initializer_list>

#include "framework/kel/Kel.h"

namespace game {
namespace {

struct Group {
  std::initializer_list<int> types;
  const char* limitKey;
  const char* textId;
};

// Tried in this order; within a group, the types in this order. Each type is compared alone.
const Group kGroups[] = {
    {{1, 2, 8, 9, 10, 11}, "roundBetMax", "BAC_MAX"},
    {{6, 7}, "hightlowMax", "HIGHT_LOW_MAX"},
    {{4, 5}, "pairMax", "PAIRMAX"},
    {{3}, "tieMax", "MAX_TIE_BET"},
    {{12}, "eitherPairMax", "MAX_EITHERPAIR_BET"},
    {{13}, "perfectPairMax", "MAX_PERFECTPAIR_BET"},
};

}  // namespace

BacLimitChecker::BacLimitChecker() : dictionary_([](const std::string& id) { return framework::Kel::getDictID(id); }) {}

BacLimitChecker::BacLimitChecker(Dictionary dictionary) : dictionary_(std::move(dictionary)) {}

double BacLimitChecker::amount(const std::shared_ptr<const BetManagerFace>& set, int type) const {
  return set ? set->getAmount(type) : 0;
}

const char* BacLimitChecker::limitKeyOf(int betType) {
  for (const Group& g : kGroups)
    for (int type : g.types)
      if (type == betType) return g.limitKey;
  return nullptr;
}

bool BacLimitChecker::checkMax() {
  for (const Group& g : kGroups) {
    double limit = limiter_ ? limiter_->getLimit(g.limitKey) : 0;
    // Only a sum above the limit fails: with 1000, 600 committed plus 400 pending passes, plus 401
    // fails. Without a limiter the limit is 0, so a positive sum fails.
    for (int type : g.types) {
      // NaN (no limit) makes the comparison false: the type passes.
      if (amount(pending_, type) + amount(committed_, type) > limit) {
        failedReason_ = dictionary_(g.textId) + SEPARATOR + dictionary_("OVER_MAX");
        return false;
      }
    }
  }
  failedReason_.clear();
  return true;
}

bool BacLimitChecker::checkMin() {
  double minimum = limiter_ ? limiter_->getLimit("roundBetMin") : 0;
  double sum = 0;
  for (int type = 1; type <= 13; ++type) {
    double a = amount(pending_, type);
    // Zero means no bet on this type. Each placed amount must reach the minimum alone: with 20,
    // bets of 10 and 30 fail at the 10.
    if (a != 0 && a < minimum) {
      failedReason_ = "UNDER_MIN";
      return false;
    }
    sum += a;
  }
  // An empty or absent pending set fails here, even with a minimum of 0.
  if (!(sum > 0)) {
    failedReason_ = "UNDER_MIN";
    return false;
  }
  failedReason_.clear();
  return true;
}

}  // namespace game
