#pragma once
// The event of a table's live game. Raised by the live game session and raised again, unchanged,
// by the table model for the view. It does not bubble and cannot be cancelled.
//
// `data` holds what the type carries: the shared round record, player record, bet set or limit
// holder, or a server message (an object with its envelope keys removed); none when unset.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "game/BetManager.h"
#include "game/LimiterFace.h"
#include "game/RoundInfo.h"
#include "game/UserInfo.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace game {

class LiveGameEvent : public platform::core::Event {
 public:
  static constexpr const char* NET_STATUS = "NET_STATUS";
  static constexpr const char* BET_LIMIT = "BET_LIMIT";
  static constexpr const char* ROUND_INFO = "ROUND_INFO";
  static constexpr const char* USER_INFO = "USER_INFO";
  static constexpr const char* VIDEO_IP = "VIDEO_IP";
  static constexpr const char* MARQUEE = "MARQUEE";
  static constexpr const char* BET_INFO = "BET_INFO";
  static constexpr const char* BET_INFO_COMMITTED = "BET_INFO_COMMITTED";
  static constexpr const char* STATUS_CHANGED = "STATUS_CHANGED";
  static constexpr const char* IDLE3 = "IDLE3";
  static constexpr const char* IDLE5 = "IDLE5";
  static constexpr const char* IDLE_PAUSE = "IDLE_PAUSE";
  static constexpr const char* FINAL_BET = "FINAL_BET";
  static constexpr const char* ON_BET_JP = "ON_BET_JP";
  static constexpr const char* ON_WIN_JP = "ON_WIN_JP";
  static constexpr const char* ON_JP_FORM = "ON_JP_FORM";
  static constexpr const char* ON_POOL_INFO = "ON_POOL_INFO";
  static constexpr const char* ON_GAME_V_TABLELIST = "ON_GAME_V_TABLELIST";
  static constexpr const char* ON_SETCHIP = "ON_SETCHIP";
  static constexpr const char* ON_PUSH_MIDATA = "ON_PUSH_MIDATA";
  static constexpr const char* ON_ERR_MSG = "ON_ERR_MSG";
  static constexpr const char* ON_UPDATE_SINGLE_STATUS = "ON_UPDATE_SINGLE_STATUS";
  static constexpr const char* ON_CHG_DEALER = "ON_CHG_DEALER";
  static constexpr const char* ON_CHG_ROADMAP = "ON_CHG_ROADMAP";
  static constexpr const char* ON_FLY_POKER_MAX = "ON_FLY_POKER_MAX";
  static constexpr const char* ON_CHK = "ON_CHK";
  static constexpr const char* ON_HITING = "ON_HITING";

  using Data = std::variant<std::monostate, platform::core::Value, std::shared_ptr<const RoundInfo>,
                            std::shared_ptr<const UserInfo>, std::shared_ptr<BetManager>,
                            std::shared_ptr<LimiterFace>>;

  explicit LiveGameEvent(std::string type) : Event(std::move(type)) {}

  Data data;
  std::optional<std::string> status;

  bool hasData() const { return !std::holds_alternative<std::monostate>(data); }
  // The data as its kind, or an empty value (undefined, nullptr) when it holds another kind.
  platform::core::Value message() const;
  std::shared_ptr<const RoundInfo> roundInfo() const;
  std::shared_ptr<const UserInfo> userInfo() const;
  std::shared_ptr<BetManager> betManager() const;
  std::shared_ptr<LimiterFace> limiter() const;
};

}  // namespace game
