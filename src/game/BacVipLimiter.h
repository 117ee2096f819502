#pragma once
// The limits of a VIP baccarat table: the player's, from the player record, replaced by the
// table's for a seated login. A real limit that is missing or not a number is NaN, which no sum
// exceeds (unlimited); a missing integer limit is 0, which every positive sum exceeds.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "game/LimiterFace.h"

namespace game {

class BacVipLimiter : public LimiterFace {
 public:
  void setUserInfo(const platform::core::Value& userInfo) override;
  // With `logintype` "downSeat" the table's limits replace the player's; for every login it then
  // takes seatID, maxProfit, max2, min2 and jpPoker.
  void setTableInfo(const platform::core::Value& tableInfo) override;
  double getLimit(std::string_view key) const override;
  const std::optional<std::string>& getJPPoker() const { return jpPoker_; }

  double roundBetMax() const { return roundBetMax_; }
  std::int32_t roundBetMin() const { return roundBetMin_; }
  double tieMax() const { return tieMax_; }
  double pairMax() const { return pairMax_; }
  std::int32_t hightlowMax() const { return hightlowMax_; }
  double perfectPairMax() const { return perfectPairMax_; }
  double eitherPairMax() const { return eitherPairMax_; }
  std::int32_t seatID() const { return seatID_; }
  std::int32_t maxProfit() const { return maxProfit_; }
  std::int32_t max2() const { return max2_; }
  std::int32_t min2() const { return min2_; }

 private:
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  double roundBetMax_ = kNaN;
  std::int32_t roundBetMin_ = 0;
  double tieMax_ = kNaN;
  double pairMax_ = kNaN;
  std::int32_t hightlowMax_ = 0;
  double perfectPairMax_ = kNaN;
  double eitherPairMax_ = kNaN;
  std::int32_t seatID_ = 0;
  std::int32_t maxProfit_ = 0;
  std::int32_t max2_ = 0;
  std::int32_t min2_ = 0;
  std::optional<std::string> jpPoker_;
};

}  // namespace game
