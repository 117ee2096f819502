#pragma once
// The player record of one table: name, credit, payoff, idle-kick flag and chip settings, merged
// from the answer to "userInfo" and from round updates. Owned and written by the live game only.

#include <limits>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace game {

class UserInfo {
 public:
  UserInfo() = default;

  // Merges one answer or round update, with the same rules as the round record.
  void setData(const platform::core::Value& update);

  const std::string& username() const { return username_; }
  double credit() const { return credit_; }  // NaN when the server sent no number
  double payoff() const { return payoff_; }
  const std::string& vip() const { return vip_; }
  const std::string& kick() const { return kick_; }
  const std::string& hallID() const { return hallID_; }
  const std::string& jpshow() const { return jpshow_; }
  const std::optional<std::string>& currency() const { return currency_; }
  const std::string& chipList() const { return chipList_; }
  void setChipList(std::string v) { chipList_ = std::move(v); }
  const std::string& chipFilter() const { return chipFilter_; }
  void setChipFilter(std::string v) { chipFilter_ = std::move(v); }
  const std::string& phone() const { return phone_; }
  double currencyRate() const { return currencyRate_; }
  const std::optional<std::string>& currencyPic() const { return currencyPic_; }
  const std::string& userID() const { return userID_; }
  bool payWay() const { return payWay_; }

  std::string toString() const;

 private:
  std::string username_ = " - - -";
  double credit_ = 0;
  double payoff_ = 0;
  std::string vip_ = "N";
  std::string kick_ = "Y";
  std::string hallID_;
  std::string jpshow_;
  std::optional<std::string> currency_;
  std::string chipList_;
  std::string chipFilter_;
  std::string phone_;
  double currencyRate_ = std::numeric_limits<double>::quiet_NaN();
  std::optional<std::string> currencyPic_;
  std::string userID_;
  bool payWay_ = true;
};

}  // namespace game
