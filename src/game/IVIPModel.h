#pragma once
// The table model: the one object through which the table view reads the state of a table's live
// game and sends the player's commands. It keeps the latest value of every session event (so a
// listener reading a getter inside its handler sees the new value), raises each event again as a
// LiveGameEvent, and raises the plain event "qdcloseGame" when the game connection fails.
//
// Text values read none (std::nullopt) until the event that carries them arrives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/BetManager.h"
#include "game/EnterRole.h"
#include "game/LimiterFace.h"
#include "game/LiveGameEvent.h"
#include "game/RoundInfo.h"
#include "game/TableWords.h"
#include "game/UserInfo.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace game {

// One entry of the seat list of a table.
struct SeatEntry {
  std::string userID;
  std::string userName;
};

// Route name -> video server address, in the order the server sent them.
using VideoRoutes = std::vector<std::pair<std::string, std::string>>;

class IVIPModel : public platform::core::EventDispatcher {
 public:
  // Raised (as a plain event) when the table must close: the game connection failed.
  static constexpr const char* QD_CLOSE_GAME = "qdcloseGame";

  virtual const std::optional<std::string>& gameType() const = 0;
  virtual const std::optional<std::string>& gameCode() const = 0;
  // The last connection status, round status word or final-bet status, whichever came last.
  virtual const std::optional<std::string>& status() const = 0;
  // The round phase that status() names (None for a connection or final-bet status).
  virtual RoundPhase phase() const = 0;
  virtual const std::optional<std::string>& marquee() const = 0;
  virtual const std::optional<std::string>& chipList() const = 0;
  virtual std::shared_ptr<const UserInfo> userInfo() const = 0;
  virtual std::shared_ptr<const RoundInfo> roundInfo() const = 0;
  virtual const VideoRoutes& videoIp() const = 0;
  virtual const std::optional<std::string>& defaultIp() const = 0;
  virtual const std::optional<std::string>& videoName() const = 0;
  // The set of the last pending or committed bet event, whichever came last.
  virtual std::shared_ptr<BetManager> betInfo() const = 0;
  // Whether a committed bet is on its way to the game server: the session sends one at a time,
  // so a commit meanwhile sends nothing.
  virtual bool betInFlight() const = 0;
  virtual double finalBet() const = 0;
  virtual const platform::core::Value& poolInfo() const = 0;
  virtual std::shared_ptr<LimiterFace> limiter() const = 0;
  virtual const std::optional<std::string>& errorMsg() const = 0;
  virtual const platform::core::Value& pushMiData() const = 0;
  virtual const std::optional<std::string>& loginType() const = 0;
  virtual const std::optional<std::string>& vip() const = 0;
  virtual const std::optional<std::string>& userEnterType() const = 0;
  // The role that userEnterType() names.
  virtual TableRole tableRole() const = 0;
  virtual const std::vector<SeatEntry>& seatInfoArr() const = 0;
  // Whether money is on the table or on its way to the game server: a bet sent and not yet
  // answered, or committed bets in the round. Read before a lost connection tears the table down.
  virtual bool betAtStake() const = 0;

  virtual void setConnectStatus(const EnterRole& role, const std::string& gameType, const std::string& gameCode = "",
                                double delay = 0, bool local = false) = 0;
  virtual void connect() = 0;
  virtual void commitBet() = 0;
  virtual void rebet() = 0;
  virtual void cancelBet() = 0;
  virtual void undoBet() = 0;
  virtual void changeDealer() = 0;
  virtual void changeshuffle() = 0;
  virtual void goDeal() = 0;
  virtual void flyDeal() = 0;
  virtual void addBet(std::int32_t betType, double amount) = 0;
  virtual void setChip(const std::string& chipList) = 0;
  virtual void sendPokerShow(const std::vector<std::string>& flags) = 0;
  // The squeezer's drag record, relayed unchanged to the server for the watchers.
  virtual void sendMipokerInfo(const platform::core::Value& drag) = 0;
  virtual void setVideoIP(const std::string& address) = 0;
  virtual void exit() = 0;
  virtual void preference() = 0;
  virtual void messageHistory() = 0;
  virtual void help() = 0;
  virtual void betHistory() = 0;
  virtual void stopBgm() = 0;
  virtual void removeHandle() = 0;
};

}  // namespace game
