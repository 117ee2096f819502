/*
 * Derives a game's texts from its type, table number and path prefix, and fills these in for VIP
 * baccarat. The base constructor takes only the table number, so a game sets the other fields in
 * its own constructor, before a bet set is built from the definition.
 */
#include "game/GameDefine.h"

#include <stdexcept>

#include "game/BacCodes.h"
#include "game/BacLimitChecker.h"
#include "game/BacVip.h"
#include "game/BacVipLimiter.h"
#include "game/BetManager.h"

namespace game {
namespace {
constexpr const char* kAbstract = "Abstract method must overridden!";
}

std::string GameDefine::videoPath() const {
  return videoNameOf(std::to_string(gameType_), std::to_string(gameCode_));
}

// These throw instead of being pure virtual, so a game lacking an override still compiles and
// fails only when the factory is called.
std::shared_ptr<BetManager> GameDefine::getBetManager() const { throw std::logic_error(kAbstract); }
std::shared_ptr<LimiterFace> GameDefine::getLimiter() const { throw std::logic_error(kAbstract); }
std::shared_ptr<LimitCheckerFace> GameDefine::getLimitChecker() const { throw std::logic_error(kAbstract); }

std::string GameDefine::toString() const {
  return "GameDefine{gameType=" + std::to_string(gameType_) + " gameCode=" + std::to_string(gameCode_) +
         " gamePath=" + gamePath() + " betTypes=" + std::to_string(minBetType_) + ".." + std::to_string(maxBetType_) +
         "}";
}

BacVip::BacVip(std::int32_t gameCode) : GameDefine(gameCode) {
  gameType_ = GAME_TYPE;
  pathPrefix_ = "BacPlayerVip/g";
  minBetType_ = 1;
  maxBetType_ = 13;
}

// Each call makes a new object. The checker starts with no sets and no limiter; the caller hands
// them over through its setters.
std::shared_ptr<BetManager> BacVip::getBetManager() const { return std::make_shared<BetManager>(*this); }
std::shared_ptr<LimiterFace> BacVip::getLimiter() const { return std::make_shared<BacVipLimiter>(); }
std::shared_ptr<LimitCheckerFace> BacVip::getLimitChecker() const { return std::make_shared<BacLimitChecker>(); }

}  // namespace game
