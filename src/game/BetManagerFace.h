#pragma once
// The interface of a bet set: the steps a player placed, their per-type sums and a total.

#include <cstdint>
#include <memory>

namespace game {

class BetManagerFace {
 public:
  virtual ~BetManagerFace() = default;
  virtual void addBet(std::int32_t type, double amount) = 0;
  // Adds a whole other set as one step. The step refers to the set without owning it: two sets
  // may refer to each other, and a set that is gone counts as empty at the next re-sum.
  virtual void addBetSet(const std::shared_ptr<BetManagerFace>& set) = 0;
  virtual void undoBet() = 0;
  virtual void cancelBet() = 0;
  virtual double getAmount(std::int32_t type) const = 0;
  virtual double total() const = 0;
  virtual std::int32_t gameType() const = 0;
  virtual std::int32_t minBetType() const = 0;
  virtual std::int32_t maxBetType() const = 0;
};

}  // namespace game
