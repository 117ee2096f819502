#pragma once
// A bet set of one table: an ordered list of undo steps (single bets or whole other sets), the
// sums per bet type (200 slots) and the total over the game's bet types. Every change raises
// CHANGE before the changing call returns; a listener may change the set again, and that nested
// change raises its own CHANGE at once.

#include <array>
#include <memory>
#include <variant>
#include <vector>

#include "game/Bet.h"
#include "game/BetManagerEvent.h"
#include "game/BetManagerFace.h"
#include "platform/core/EventDispatcher.h"

namespace game {

class GameDefine;

class BetManager : public platform::core::EventDispatcher, public BetManagerFace {
 public:
  static constexpr int SLOTS = 200;

  explicit BetManager(const GameDefine& definition);

  void addBet(std::int32_t type, double amount) override;
  // Ignored, without an event, when the set is of another game type.
  void addBetSet(const std::shared_ptr<BetManagerFace>& set) override;
  void undoBet() override;
  void cancelBet() override;
  double getAmount(std::int32_t type) const override;
  double total() const override { return total_; }
  std::int32_t gameType() const override { return gameType_; }
  std::int32_t minBetType() const override { return minBetType_; }
  std::int32_t maxBetType() const override { return maxBetType_; }

  // The number of undo steps (what one undoBet per step would remove).
  std::size_t stepCount() const { return steps_.size(); }

 private:
  using Step = std::variant<Bet, std::weak_ptr<BetManagerFace>>;
  void resum();
  void changed();

  std::int32_t gameType_;
  std::int32_t minBetType_;
  std::int32_t maxBetType_;
  std::vector<Step> steps_;
  std::array<double, SLOTS> sums_{};
  double total_ = 0;
};

}  // namespace game
