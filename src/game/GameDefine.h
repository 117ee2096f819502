#pragma once
// The definition of one game on one table: game type, server path, range of bet types, and the
// factories of its bet sets, limit holder and limit checker. The base is abstract in its
// factories; a game replaces them.

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class BetManager;
class LimiterFace;
class LimitCheckerFace;

class GameDefine {
 public:
  explicit GameDefine(std::int32_t gameCode = 1) : gameCode_(gameCode) {}
  virtual ~GameDefine() = default;

  // The video name (videoNameOf) of the decimal game type and table number ("daabcf").
  std::string videoPath() const;
  std::int32_t gameType() const { return gameType_; }
  std::int32_t gameCode() const { return gameCode_; }
  std::string gamePath() const { return pathPrefix_ + std::to_string(gameCode_); }
  std::int32_t maxBetType() const { return maxBetType_; }
  std::int32_t minBetType() const { return minBetType_; }

  // Each throws std::logic_error("Abstract method must overridden!") in the base.
  virtual std::shared_ptr<BetManager> getBetManager() const;
  virtual std::shared_ptr<LimiterFace> getLimiter() const;
  virtual std::shared_ptr<LimitCheckerFace> getLimitChecker() const;

  std::string toString() const;

 protected:
  std::int32_t gameType_ = 0;
  std::int32_t gameCode_;
  std::string pathPrefix_;
  std::int32_t minBetType_ = 0;
  std::int32_t maxBetType_ = 0;
};

// The bet types of VIP baccarat (the result lights use the same numbers).
namespace bettype {
inline constexpr int BANKER = 1, PLAYER = 2, TIE = 3, BANKER_PAIR = 4, PLAYER_PAIR = 5, BIG = 6, SMALL = 7,
                     EITHER_PAIR = 12, PERFECT_PAIR = 13;
}

}  // namespace game
