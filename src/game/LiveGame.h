#pragma once
// The game-server session of one VIP baccarat table. Owns the table's game connection, the round
// and player records, the three bet sets (pending, committed, last committed), the limit holder
// and the limit checker. Logs in, follows every round through the round status machine, applies
// the final-bet, idle and VIP-command rules, runs the bet flow, relays the squeeze, and reports
// everything as LiveGameEvents. No timers: everything happens inside the handlers of server
// messages and of the table model's calls.
//
// A bet is in flight from the "bet" request to its reply (or the next status change); a commit
// meanwhile sends nothing, so one press of the player reaches the server exactly once, and the
// pending set takes no change (what is on the table is what was sent). A reply names its bet by
// `bs`: one for another bet is set aside. A bet still unanswered when the round moves on is
// reported ("BET_NOT_CONFIRMED" on the status change's committed-set event) and stays answerable
// until the next "initing" or "betting": what the server then says it booked is shown as booked.
// Amounts from the server that no real table holds (negative, not finite, above the table's
// limit for the bet type) are logged and never booked.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/BetManager.h"
#include "game/GameDefine.h"
#include "game/LimitCheckerFace.h"
#include "game/LimiterFace.h"
#include "game/LiveGameEvent.h"
#include "game/PlayerKonnector.h"
#include "game/RoundInfo.h"
#include "game/UserInfo.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace game {

class LiveGame : public platform::core::EventDispatcher {
 public:
  static constexpr int CHANGE_DEALER_WINDOW = 10;
  static constexpr int CLEAN_ROAD_MIN_HAND = 5;
  static constexpr int FLY_DEAL_MAX = 3;

  explicit LiveGame(std::shared_ptr<GameDefine> definition, GameLinkFactory linkFactory = {});
  ~LiveGame() override;

  // Opens "rtmp://" + address + "/" + the game path. Throws std::logic_error without a sid.
  void connect(const std::string& address);
  void close();

  void addBet(std::int32_t betType, double amount);
  void undoBet();
  void cancelBet();
  void commit();
  void reBet();
  void setChip(const std::string& chipList);
  void setMiPoker(const std::vector<std::string>& flags);
  void setMidata(const platform::core::Value& drag);
  void setChDealer();
  void setChRoadmap();
  void setChDeal();
  void setFlyPoker();

  std::int32_t gameType() const { return definition_->gameType(); }
  std::int32_t gameCode() const { return definition_->gameCode(); }
  std::int32_t gameID() const { return 0; }

  const std::optional<std::string>& sid() const { return sid_; }
  void setSid(std::string sid);
  const std::optional<std::string>& lang() const { return lang_; }
  void setLang(std::string lang) { lang_ = std::move(lang); }
  const std::optional<std::string>& lineType() const { return lineType_; }
  void setLineType(std::string lineType) { lineType_ = std::move(lineType); }
  const std::optional<std::string>& loginType() const { return loginType_; }
  void setLoginType(std::string loginType) { loginType_ = std::move(loginType); }
  bool isConnect() const { return connected_; }

  std::optional<std::string> limitID;
  std::optional<std::string> roomID;
  std::optional<std::string> pokerID;

  // For the table model and tests: the shared records and sets.
  std::shared_ptr<const RoundInfo> roundInfo() const { return round_; }
  std::shared_ptr<const UserInfo> userInfo() const { return user_; }
  std::shared_ptr<BetManager> pendingBets() const { return pending_; }
  std::shared_ptr<BetManager> committedBets() const { return committed_; }
  std::shared_ptr<BetManager> lastCommittedBets() const { return lastCommitted_; }
  std::shared_ptr<LimiterFace> limiter() const { return limiter_; }
  std::int32_t vipLevel() const { return vipLevel_; }
  int idleCount() const { return idleCount_; }
  bool finalBetActive() const { return finalBet_; }
  bool betInFlight() const { return inFlight_.has_value(); }
  // The serial of the bet in flight, or of the last one left unanswered this round; 0 when none.
  std::int64_t awaitedBetSerial() const;

  // The status of the pending-set event that refuses a change while a bet is in flight, and of the
  // status change's committed-set event when the bet in flight went unanswered.
  static constexpr const char* BET_IN_FLIGHT = "BET_IN_FLIGHT";
  static constexpr const char* BET_NOT_CONFIRMED = "BET_NOT_CONFIRMED";
  PlayerKonnector& konnector() { return *konnector_; }

 private:
  void listen(const char* type, void (LiveGame::*handler)(const platform::core::Value&));
  void send(const char* action, platform::core::Value params = platform::core::Value::object());
  void raise(const char* type, LiveGameEvent::Data data = {}, std::optional<std::string> status = std::nullopt);
  void raiseMessage(const char* type, const platform::core::Value& message) { raise(type, message); }

  void onNetStatus(const std::string& code);
  void onLogin(const platform::core::Value& m);
  void onUserInfo(const platform::core::Value& m);
  void onTableList(const platform::core::Value& m);
  void onVideoLink(const platform::core::Value& m);
  void onUpdate(const platform::core::Value& m);
  void onBet(const platform::core::Value& m);
  void onRestoreChips(const platform::core::Value& m);
  void onMarquee(const platform::core::Value& m);
  void onBetJP(const platform::core::Value& m);
  void onSetChip(const platform::core::Value& m);
  void onPendingChange();
  bool refusedInFlight();
  // Whether a server amount for a bet type can be booked; logs the ones that cannot.
  bool bookable(int type, double amount, const char* what) const;
  void statusChange(const std::string& word);
  void finalBetRule();
  void idleRule();

  std::shared_ptr<GameDefine> definition_;
  std::unique_ptr<PlayerKonnector> konnector_;
  std::shared_ptr<RoundInfo> round_ = std::make_shared<RoundInfo>();
  std::shared_ptr<UserInfo> user_ = std::make_shared<UserInfo>();
  std::shared_ptr<BetManager> pending_;
  std::shared_ptr<BetManager> committed_;
  std::shared_ptr<BetManager> lastCommitted_;
  std::shared_ptr<LimiterFace> limiter_;
  std::shared_ptr<LimitCheckerFace> checker_;
  std::vector<platform::core::Subscription> subs_;

  std::optional<std::string> sid_;
  std::optional<std::string> lang_;
  std::optional<std::string> lineType_;
  std::optional<std::string> loginType_;
  std::int32_t vipLevel_ = 0;
  bool connected_ = false;
  int idleCount_ = 0;
  std::int64_t betSerial_ = 0;
  int flyCount_ = 0;
  bool finalBet_ = false;
  bool restored_ = false;
  bool chDealerLock_ = false;
  int bettingSinceChDealer_ = 0;
  struct SentBet {
    std::int64_t serial = 0;
    std::string roundSerial;
    std::map<int, double> amounts;
    std::string describe() const;
  };
  std::optional<SentBet> inFlight_;
  std::optional<SentBet> unanswered_;
  double lastPendingTotal_ = 0;
  bool undoing_ = false;
};

}  // namespace game
