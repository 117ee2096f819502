/*
 * Keeps bets as a list of steps and derives the sums per type and the total from it. Adding or
 * undoing changes the list, recomputes everything and then sends the change event, so listeners
 * read finished sums.
 */
#include "game/BetManager.h"

#include "game/GameDefine.h"

namespace game {

BetManager::BetManager(const GameDefine& definition)
    : gameType_(definition.gameType()), minBetType_(definition.minBetType()), maxBetType_(definition.maxBetType()) {}

void BetManager::addBet(std::int32_t type, double amount) {
  steps_.emplace_back(Bet(type, amount));
  resum();
  changed();
}

void BetManager::addBetSet(const std::shared_ptr<BetManagerFace>& set) {
  if (!set || set->gameType() != gameType_) return;
  // Held weakly and read at each recomputation: later changes in that set show up here at this
  // manager's next add or undo, and a set that is gone adds nothing.
  steps_.emplace_back(std::weak_ptr<BetManagerFace>(set));
  resum();
  changed();
}

void BetManager::undoBet() {
  if (steps_.empty()) return;
  steps_.pop_back();
  resum();
  changed();
}

// Drops the whole history, so undo cannot bring it back; the event goes out even when there was
// nothing to clear.
void BetManager::cancelBet() {
  steps_.clear();
  sums_.fill(0);
  total_ = 0;
  changed();
}

double BetManager::getAmount(std::int32_t type) const {
  if (type < 0 || type >= SLOTS) return 0;
  return sums_[type];
}

void BetManager::resum() {
  sums_.fill(0);
  for (const Step& step : steps_) {
    if (const Bet* bet = std::get_if<Bet>(&step)) {
      // A type outside the slots still occupies an undo step but adds to no sum.
      if (bet->type() >= 0 && bet->type() < SLOTS) sums_[bet->type()] += bet->value();
      continue;
    }
    // A set step adds that set's own stored sums; its steps are not walked again, which is what
    // keeps two sets that refer to each other from recursing.
    auto set = std::get<std::weak_ptr<BetManagerFace>>(step).lock();
    if (!set) continue;
    for (int type = minBetType_; type <= maxBetType_; ++type)
      if (type >= 0 && type < SLOTS) sums_[type] += set->getAmount(type);
  }
  // The total covers the game's own type range, while a single bet outside it still shows in
  // getAmount.
  total_ = 0;
  for (int type = minBetType_; type <= maxBetType_; ++type)
    if (type >= 0 && type < SLOTS) total_ += sums_[type];
}

void BetManager::changed() {
  BetManagerEvent e(BetManagerEvent::CHANGE);
  dispatchEvent(e);
}

}  // namespace game
