#pragma once
// The interface of a limit checker: tests the pending bets against the table's limits and words
// the failure.

#include <memory>
#include <string>

#include "game/BetManagerFace.h"
#include "game/LimiterFace.h"

namespace game {

class LimitCheckerFace {
 public:
  virtual ~LimitCheckerFace() = default;
  virtual void setBetManager(std::shared_ptr<const BetManagerFace> pending) = 0;
  virtual void setCommitManager(std::shared_ptr<const BetManagerFace> committed) = 0;
  virtual void setLimiter(std::shared_ptr<const LimiterFace> limiter) = 0;
  virtual bool checkMax() = 0;
  virtual bool checkMin() = 0;
  virtual const std::string& failedReason() const = 0;
};

}  // namespace game
