#pragma once
// The table model over one live game session per table connection. Built once by the table
// host and reused: setConnectStatus and connect before each table, removeHandle when it is left.
//
// Where the session connects: to the media server of the lobby login (the facade's session
// values). Without one there is no connection and the table closes ("qdcloseGame"), unless the
// local debug route is switched on in the settings:
//   debug-table          on/off (off by default)
//   debug-table-address  game-server address (host[:port])
//   debug-table-sid      session id
//   debug-table-lang     language (default "tw")
//   debug-table-line     line type (default "1")

#include <memory>

#include "game/IVIPModel.h"
#include "game/LiveGame.h"

namespace game {

class VIPModel : public IVIPModel {
 public:
  // A table seats a handful of players; a seat list far longer is no real table's and is cut
  // here, so that a hostile list cannot grow the table's memory without bound.
  static constexpr std::size_t MAX_SEATS = 1000;

  VIPModel(const EnterRole& role, const std::string& gameType, const std::string& gameCode = "", double delay = 0,
           bool local = false);
  ~VIPModel() override;

  const std::optional<std::string>& gameType() const override { return gameType_; }
  const std::optional<std::string>& gameCode() const override { return gameCode_; }
  const std::optional<std::string>& status() const override { return status_; }
  RoundPhase phase() const override { return phase_; }
  const std::optional<std::string>& marquee() const override { return marquee_; }
  const std::optional<std::string>& chipList() const override { return chipList_; }
  std::shared_ptr<const UserInfo> userInfo() const override { return userInfo_; }
  std::shared_ptr<const RoundInfo> roundInfo() const override { return roundInfo_; }
  const VideoRoutes& videoIp() const override { return videoIp_; }
  const std::optional<std::string>& defaultIp() const override { return defaultIp_; }
  const std::optional<std::string>& videoName() const override { return videoName_; }
  std::shared_ptr<BetManager> betInfo() const override { return betInfo_; }
  bool betInFlight() const override { return session_ && session_->betInFlight(); }
  double finalBet() const override { return finalBet_; }
  const platform::core::Value& poolInfo() const override { return poolInfo_; }
  std::shared_ptr<LimiterFace> limiter() const override { return limiter_; }
  const std::optional<std::string>& errorMsg() const override { return errorMsg_; }
  const platform::core::Value& pushMiData() const override { return pushMiData_; }
  const std::optional<std::string>& loginType() const override { return loginType_; }
  const std::optional<std::string>& vip() const override { return vip_; }
  const std::optional<std::string>& userEnterType() const override { return userEnterType_; }
  TableRole tableRole() const override { return tableRole_; }
  const std::vector<SeatEntry>& seatInfoArr() const override { return seatInfoArr_; }
  bool betAtStake() const override;

  void setConnectStatus(const EnterRole& role, const std::string& gameType, const std::string& gameCode = "",
                        double delay = 0, bool local = false) override;
  void connect() override = 0;
  void commitBet() override;
  void rebet() override;
  void cancelBet() override;
  void undoBet() override;
  void changeDealer() override;
  void changeshuffle() override;
  void goDeal() override;
  void flyDeal() override;
  void addBet(std::int32_t betType, double amount) override;
  void setChip(const std::string& chipList) override;
  void sendPokerShow(const std::vector<std::string>& flags) override;
  void sendMipokerInfo(const platform::core::Value& drag) override;
  void setVideoIP(const std::string& address) override { defaultIp_ = address; }
  void exit() override {}
  void preference() override;
  void messageHistory() override;
  void help() override;
  void betHistory() override;
  void stopBgm() override;
  void removeHandle() override;

  // The session of the current table connection (null before the first connect).
  LiveGame* session() const { return session_.get(); }

 protected:
  // The shared part of connect: session values, the route, the listeners, status "".
  void connectSession(std::shared_ptr<LiveGame> session);

 private:
  void hear(const char* type, void (VIPModel::*keep)(LiveGameEvent&));
  void reraise(const LiveGameEvent& e);
  void raiseStatus(const std::string& word);
  void closeGame();
  // The status word and the phase it names, read once here.
  void keepStatus(const std::optional<std::string>& word);

  void keepNetStatus(LiveGameEvent& e);
  void keepUserInfo(LiveGameEvent& e);
  void keepBetLimit(LiveGameEvent& e);
  void keepBetInfo(LiveGameEvent& e);
  void keepStatusChanged(LiveGameEvent& e);
  void keepRoundInfo(LiveGameEvent& e);
  void keepVideoIp(LiveGameEvent& e);
  void keepFinalBet(LiveGameEvent& e);
  void keepSetChip(LiveGameEvent& e);
  void keepMarquee(LiveGameEvent& e);
  void keepPoolInfo(LiveGameEvent& e);
  void keepSeats(LiveGameEvent& e);
  void keepPushMiData(LiveGameEvent& e);
  void keepErrMsg(LiveGameEvent& e);
  void keepNothing(LiveGameEvent& e);

  bool local_ = false;
  double delay_ = 0;
  std::optional<std::string> gameType_;
  std::optional<std::string> gameCode_;
  std::optional<std::string> loginType_;
  std::optional<std::string> vip_;
  std::optional<std::string> userEnterType_;
  TableRole tableRole_ = TableRole::Unnamed;

  std::shared_ptr<LiveGame> session_;
  std::vector<platform::core::Subscription> subs_;

  std::optional<std::string> status_;
  RoundPhase phase_ = RoundPhase::None;
  std::optional<std::string> marquee_;
  std::optional<std::string> chipList_;
  std::shared_ptr<const UserInfo> userInfo_;
  std::shared_ptr<const RoundInfo> roundInfo_;
  VideoRoutes videoIp_;
  std::optional<std::string> defaultIp_;
  std::optional<std::string> videoName_;
  std::shared_ptr<BetManager> betInfo_;
  double finalBet_ = std::numeric_limits<double>::quiet_NaN();
  platform::core::Value poolInfo_;
  std::shared_ptr<LimiterFace> limiter_;
  std::optional<std::string> errorMsg_;
  platform::core::Value pushMiData_;
  std::vector<SeatEntry> seatInfoArr_;
  bool waiting_ = false;
};

// The VIP baccarat model: a new BacVip and session for each table connection.
class BacVIPModel : public VIPModel {
 public:
  using VIPModel::VIPModel;
  void connect() override;

  // How sessions reach the server; the RTMP link on the current runtime by default.
  void setLinkFactory(GameLinkFactory factory) { linkFactory_ = std::move(factory); }

 private:
  GameLinkFactory linkFactory_;
};

}  // namespace game
