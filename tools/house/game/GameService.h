#pragma once
// The game service of one table ("BacPlayerVip/g" + table number) on the media server, driven by
// the table's dealer. Every request arrives as "serverHandlerAMF" with one map (the envelope):
// its `action` names it and its `sid` must be the session the connection logged in with.
//
// Roles by account (the account's "role" key): "master" and "host" hold the table's commands
// (VIP levels 3 and 2), "seat" (the default) bets, "observer" watches and never bets.
//
// Fault switches for tests: drop every connection, stop the "chk" heartbeat, delay, hold back,
// drop, repeat or refuse the bet replies, send a message the client cannot read.
//
// As a real server does: a round update carries the player's payoff only in the update that
// settles the round (payoff "." in every other), and a "bet" whose `bs` this connection already
// had booked is answered again with the same reply and never booked twice.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Value.h"
#include "platform/core/WeakRef.h"
#include "tools/house/dealer/Table.h"
#include "tools/house/members/Accounts.h"
#include "tools/house/rtmp/ServiceHost.h"

namespace house::game {

// What becomes of a bet reply.
enum class BetReply {
  Normal,
  HoldToNextRound,     // held back until the next round takes bets, then sent
  AfterStatusChange,   // sent right after the next status change's update
  Drop,                // never sent (the bet is booked all the same)
  Duplicate,           // sent twice
};

struct GameFaults {
  bool stopChk = false;
  std::int64_t betReplyDelayMs = 0;  // the bet reply waits this long
  std::string refuseBets;            // every bet refused with this error id ("" accepts)
  BetReply betReply = BetReply::Normal;
  bool payoffEveryUpdate = false;    // the kept payoff in every update instead of "." outside settlement
};

// What the service tells each client about its limits.
struct TableLimits {
  double min = 100, max = 50000, tie = 5000, pair = 5000, ou = 20000, eitherPair = 5000, perfectPair = 2000;
};

class GameService : public Service {
 public:
  static constexpr const char* PATH = "BacPlayerVip/g";
  static constexpr const char* CHIP_FILTER = "10,50,100,500,1000,5000,10000,50000,100000";

  GameService(platform::core::Runtime& runtime, Accounts& accounts, dealer::Table& table, std::string videoHost);
  ~GameService() override;

  void setFaults(GameFaults f) { faults_ = std::move(f); }
  const GameFaults& faults() const { return faults_; }
  void dropConnections();
  void sendBadMessage();
  void sendErrMsg(const std::string& id);
  void sendMarquee(const std::string& text);

  // What the service took in, for tests: every "bet" request received, by account id.
  std::size_t betsReceived(const std::string& accountId) const;
  // Every request of one action received from any client ("OpenPoker", "setMidata"...).
  std::size_t received(const std::string& action) const;
  // The stake the account holds on the current round, per bet type.
  std::map<int, double> stakes(const std::string& accountId) const;
  // What the account had booked on a round (kept after its settlement).
  double booked(const std::string& accountId, const std::string& roundSerial) const;

  // The payout of one bet type for a hand: what returns to the player per unit staked (stake
  // included), 0 when it loses.
  static double returnPerUnit(int betType, const dealer::Hand& hand);

 protected:
  bool accept(ServerSession& client, const std::vector<platform::core::Value>& connectArgs) override;
  void left(ServerSession& client) override;

 private:
  struct Client {
    ServerSession* session = nullptr;
    std::string sid;
    std::string accountId;
    std::string role = "seat";
    bool loggedIn = false;
    int seat = 0;
    std::map<double, platform::core::Value> replies;  // by `bs`: the answer of every bet booked
    std::string payoffSentFor;  // the settled round whose payoff this connection was sent
  };
  struct Player {
    std::string roundSerial;
    std::string sid;  // the session that placed the stakes
    std::map<int, double> stakes;
    double payoff = 0;
    std::string settledSerial;  // the round that brought `payoff`
    std::string chipList;
    std::map<std::string, double> booked;  // by round serial
  };
  struct HeldReply {
    std::uint64_t clientId = 0;
    platform::core::Value reply;
    bool credit = false;
    BetReply until = BetReply::HoldToNextRound;
    std::string roundSerial;
  };

  // One request from a logged-in connection, with what its handler reads.
  struct Request {
    ServerSession& session;
    Client& client;
    const platform::core::Value& message;
    const Account& account;
    Player& player;
  };
  using Handler = void (GameService::*)(const Request&);
  struct Action {
    Handler handler = nullptr;
    bool command = false;  // one of the table's commands: a master's or a host's only
  };
  // Every action a logged-in connection may send, by name.
  static const std::map<std::string, Action> kActions;

  void request(ServerSession& s, const platform::core::Value& env);
  void login(ServerSession& s, Client& c, const platform::core::Value& m);
  void userInfo(const Request& r);
  void tableList(const Request& r);
  void videoLink(const Request& r);
  void takeBet(const Request& r);
  void setChipValue(const Request& r);
  void setMidata(const Request& r);
  void openPoker(const Request& r);
  void changeDealer(const Request& r);
  void cleanRoadmap(const Request& r);
  void setDealing(const Request& r);
  void send(ServerSession& s, const std::string& action, platform::core::Value data = platform::core::Value::object());
  void sendUpdate(Client& c);
  void onRound(const platform::core::Value& round);
  void onResult(const dealer::Hand& hand);
  void heartbeat();
  void seatsChanged();
  void bet(Client& c, const platform::core::Value& m);
  void replyBet(std::uint64_t clientId, platform::core::Value reply, bool credit);
  void deliverBet(std::uint64_t clientId, const platform::core::Value& reply, bool credit);
  void releaseHeld();
  Client* clientOf(ServerSession& s);
  Player& player(const std::string& accountId);
  TableLimits limitsOf(const Client& c) const;
  dealer::Squeezer chooseSqueezer();

  platform::core::Runtime& runtime_;
  Accounts& accounts_;
  dealer::Table& table_;
  std::string videoHost_;
  GameFaults faults_;
  std::map<std::uint64_t, Client> clients_;
  std::map<std::string, Player> players_;
  std::map<std::string, std::size_t> betsReceived_;
  std::map<std::string, std::size_t> received_;
  std::vector<HeldReply> held_;
  std::string lastStatus_;
  platform::core::TimerId chk_ = 0;
  int nextSeat_ = 1;
  int dealerNo_ = 0;
  platform::core::Lifetime lifetime_;
};

}  // namespace house::game
