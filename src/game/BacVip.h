#pragma once
// VIP baccarat: game type 3001, server path "BacPlayerVip/g" + table number, bet types 1 to 13.

#include "game/GameDefine.h"

namespace game {

class BacVip : public GameDefine {
 public:
  static constexpr std::int32_t GAME_TYPE = 3001;
  explicit BacVip(std::int32_t gameCode = 1);

  std::shared_ptr<BetManager> getBetManager() const override;
  std::shared_ptr<LimiterFace> getLimiter() const override;
  std::shared_ptr<LimitCheckerFace> getLimitChecker() const override;
};

}  // namespace game
