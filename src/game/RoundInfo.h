#pragma once
// The round record of one table: the state of the current round, merged key by key from every
// round update. The live game owns it and is its only writer; the table model and the view hold
// the same object and only read it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace game {

class RoundInfo {
 public:
  RoundInfo() = default;

  // Merges one round update (an object of server keys). A key that is absent or none keeps the
  // field; keys no field names are ignored; a merge never clears a field.
  void setData(const platform::core::Value& update);

  const std::string& gameCodeName() const { return gameCodeName_; }
  std::int32_t countdown() const { return countdown_; }
  const std::string& status() const { return status_; }
  const std::string& roundSerial() const { return roundSerial_; }
  const std::string& poker() const { return poker_; }
  const std::string& roundNo() const { return roundNo_; }
  const std::string& dealerName() const { return dealerName_; }
  const std::string& result() const { return result_; }
  // None until an update carries it; the empty text is an empty road.
  const std::optional<std::string>& roadmap() const { return roadmap_; }
  const std::string& unknown() const { return unknown_; }
  const std::string& winPoker() const { return winPoker_; }
  const std::string& CardsResult() const { return CardsResult_; }
  const std::string& Fold() const { return Fold_; }
  const std::string& Odds() const { return Odds_; }
  const std::string& pokershow() const { return pokershow_; }
  const std::string& miing() const { return miing_; }
  const std::string& mitype() const { return mitype_; }
  const std::string& miname() const { return miname_; }
  std::int32_t pokerdown() const { return pokerdown_; }
  const std::string& vip() const { return vip_; }
  const std::string& numRoad() const { return numRoad_; }
  const std::string& poker2() const { return poker2_; }
  const std::string& bpoker() const { return bpoker_; }
  const std::string& pStatus() const { return pStatus_; }

  // A one-line debug text.
  std::string toString() const;

 private:
  std::string gameCodeName_ = "- - -";
  std::int32_t countdown_ = 0;
  std::string status_ = "- - -";
  std::string roundSerial_ = "- - -";
  std::string poker_ = "- - -";
  std::string roundNo_ = "- - -";
  std::string dealerName_ = "- - -";
  std::string result_ = "- - -";
  std::optional<std::string> roadmap_;
  std::string unknown_ = "false";
  std::string winPoker_;
  std::string CardsResult_;
  std::string Fold_;
  std::string Odds_;
  std::string pokershow_;
  std::string miing_;
  std::string mitype_;
  std::string miname_;
  std::int32_t pokerdown_ = 0;
  std::string vip_;
  std::string numRoad_;
  std::string poker2_;
  std::string bpoker_;
  std::string pStatus_;
};

}  // namespace game
