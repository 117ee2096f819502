#pragma once
// The VIP baccarat limit checker. Upper limits are tested per bet type on pending plus committed
// amounts, group by group; the lower limit on the pending set alone. The failure text of an upper
// limit is worded in the current language at the moment of the check.

#include <functional>
#include <memory>
#include <string>

#include "game/LimitCheckerFace.h"

namespace game {

class BacLimitChecker : public LimitCheckerFace {
 public:
  // Looks up a dictionary id in the current language; the facade's dictionary by default.
  using Dictionary = std::function<std::string(const std::string& id)>;

  BacLimitChecker();
  explicit BacLimitChecker(Dictionary dictionary);

  void setBetManager(std::shared_ptr<const BetManagerFace> pending) override { pending_ = std::move(pending); }
  void setCommitManager(std::shared_ptr<const BetManagerFace> committed) override { committed_ = std::move(committed); }
  void setLimiter(std::shared_ptr<const LimiterFace> limiter) override { limiter_ = std::move(limiter); }
  bool checkMax() override;
  bool checkMin() override;
  const std::string& failedReason() const override { return failedReason_; }

  // The limit key ("roundBetMax", "tieMax", ...) that bounds one bet type; nullptr for a type that
  // no group holds.
  static const char* limitKeyOf(int betType);

  // Between the group's text and the "over the maximum" text: a blank, a full-width comma, a blank.
  static constexpr const char* SEPARATOR = " \xEF\xBC\x8C ";

 private:
  double amount(const std::shared_ptr<const BetManagerFace>& set, int type) const;

  Dictionary dictionary_;
  std::shared_ptr<const BetManagerFace> pending_;
  std::shared_ptr<const BetManagerFace> committed_;
  std::shared_ptr<const LimiterFace> limiter_;
  std::string failedReason_;
};

}  // namespace game
