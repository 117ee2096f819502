/*
 * Stands in for the game model without any connection: a test writes the public fields, the code
 * under test reads them through the getters, and what it commands is appended to calls as text.
 * Commands do not act on the game, so connect or commitBet changes no field; only setConnectStatus
 * and removeHandle also store state. Events are not tied to the fields either: a test sets the
 * fields first and then raises the event, so that listeners find the new state.
 */
#pragma once
// A table model for the table tests: every command is one line in `calls`, every getter reads a
// public field, and raise() sends a model event the way the live model does.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/IVIPModel.h"
#include "game/LiveGameEvent.h"

namespace tabletest {

class FakeVIPModel : public game::IVIPModel {
 public:
  using Text = std::optional<std::string>;

  const Text& gameType() const override { return gameType_; }
  const Text& gameCode() const override { return gameCode_; }
  const Text& status() const override { return status_; }
  // Derived from status_ on each call, so a test moves the phase by setting status_; tableRole()
  // follows role_ in the same way.
  game::RoundPhase phase() const override { return game::roundPhaseOf(status_); }
  const Text& marquee() const override { return marquee_; }
  const Text& chipList() const override { return chipList_; }
  // Null here, as for roundInfo(), betInfo() and limiter(): code under test has to cope with a
  // model that has none of them.
  std::shared_ptr<const game::UserInfo> userInfo() const override { return nullptr; }
  std::shared_ptr<const game::RoundInfo> roundInfo() const override { return nullptr; }
  const game::VideoRoutes& videoIp() const override { return routes_; }
  // Shares none_ with videoName(), so giving none_ a value changes both answers.
  const Text& defaultIp() const override { return none_; }
  const Text& videoName() const override { return none_; }
  std::shared_ptr<game::BetManager> betInfo() const override { return nullptr; }
  bool betInFlight() const override { return betInFlight_; }
  double finalBet() const override { return 0; }
  const platform::core::Value& poolInfo() const override { return undefined_; }
  std::shared_ptr<game::LimiterFace> limiter() const override { return nullptr; }
  const Text& errorMsg() const override { return errorMsg_; }
  const platform::core::Value& pushMiData() const override { return undefined_; }
  const Text& loginType() const override { return role_.loginType; }
  const Text& vip() const override { return role_.vip; }
  const Text& userEnterType() const override { return role_.userEnterType; }
  game::TableRole tableRole() const override { return game::tableRoleOf(role_); }
  const std::vector<game::SeatEntry>& seatInfoArr() const override { return seats_; }
  bool betAtStake() const override { return betAtStake_; }

  // The last two arguments are dropped. The line holds only userEnterType from the role, with "-"
  // when it has no value; the other role fields can be read back from role_.
  void setConnectStatus(const game::EnterRole& role, const std::string& type, const std::string& code, double,
                        bool) override {
    role_ = role;
    gameType_ = type;
    gameCode_ = code;
    calls.push_back("setConnectStatus|" + role.userEnterType.value_or("-") + "|" + type + "|" + code);
  }
  void connect() override { calls.push_back("connect"); }
  void commitBet() override { calls.push_back("commitBet"); }
  void rebet() override { calls.push_back("rebet"); }
  void cancelBet() override { calls.push_back("cancelBet"); }
  void undoBet() override { calls.push_back("undoBet"); }
  void changeDealer() override { calls.push_back("changeDealer"); }
  void changeshuffle() override { calls.push_back("changeshuffle"); }
  void goDeal() override { calls.push_back("goDeal"); }
  void flyDeal() override { calls.push_back("flyDeal"); }
  void addBet(std::int32_t t, double a) override {
    // Goes through Value because std::to_string would write an amount of 100 as "100.000000".
    calls.push_back("addBet|" + std::to_string(t) + "|" + platform::core::Value(a).toText());
  }
  void setChip(const std::string& list) override { calls.push_back("setChip|" + list); }
  void sendPokerShow(const std::vector<std::string>& flags) override {
    std::string all;
    // Flags "1" and "0" give "sendPokerShow|1,0"; an empty list leaves nothing after the bar.
    for (const auto& f : flags) all += (all.empty() ? "" : ",") + f;
    calls.push_back("sendPokerShow|" + all);
  }
  void sendMipokerInfo(const platform::core::Value& drag) override {
    // Only pokerName is recorded; a test can't see the rest of the drag data here.
    calls.push_back("sendMipokerInfo|" + drag.get("pokerName").toText());
  }
  void setVideoIP(const std::string& a) override { calls.push_back("setVideoIP|" + a); }
  void exit() override { calls.push_back("exit"); }
  void preference() override { calls.push_back("preference"); }
  void messageHistory() override { calls.push_back("messageHistory"); }
  void help() override { calls.push_back("help"); }
  void betHistory() override { calls.push_back("betHistory"); }
  void stopBgm() override { calls.push_back("stopBgm"); }
  void removeHandle() override {
    calls.push_back("removeHandle");
    // The role becomes empty strings, not missing values, so a getter such as vip() still returns
    // an optional that holds something.
    role_ = {std::string(), std::string(), std::string()};
  }

  // A model event, with an optional server message as its data.
  void raise(const std::string& type, platform::core::Value message = {}) {
    // The event lives on the stack, so a listener must not keep a reference to it after it
    // returns.
    game::LiveGameEvent e(type);
    if (!message.isUndefined()) e.data = message;
    dispatchEvent(e);
  }
  void closeGame() {
    // A plain core Event, not a LiveGameEvent, so a listener must not cast it to one.
    platform::core::Event e(QD_CLOSE_GAME);
    dispatchEvent(e);
  }
  std::size_t count(const std::string& prefix) const {
    std::size_t n = 0;
    // rfind from position 0 matches only at the start of the line. End the prefix with a bar to
    // count one bet type: "addBet|1" also counts "addBet|12|50", while "addBet|1|" does not.
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  // Grows in call order and is not cleared by the model; a test that cares about one step clears
  // it first.
  std::vector<std::string> calls;
  game::EnterRole role_;
  bool betInFlight_ = false;
  bool betAtStake_ = false;
  Text gameType_, gameCode_, status_, marquee_, chipList_, errorMsg_, none_;
  game::VideoRoutes routes_;
  std::vector<game::SeatEntry> seats_;
  platform::core::Value undefined_;
};

}  // namespace tabletest
