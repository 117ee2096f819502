#pragma once
// One lobby table as the hall pushes describe it, kept per position of the server's list and
// merged key by key: a key that is absent, or present with no value, keeps the field.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/events/HallEvent.h"
#include "platform/core/Value.h"

namespace shell {

class GameInfo {
 public:
  const std::string& gameType() const { return gameType_; }
  const std::string& gameCode() const { return gameCode_; }
  const std::string& gameCodeName() const { return gameCodeName_; }
  const std::string& countdown() const { return countdown_; }
  const std::string& status() const { return status_; }
  const std::string& roundSerial() const { return roundSerial_; }
  const std::string& roundNo() const { return roundNo_; }
  const std::string& dealerName() const { return dealerName_; }
  // None until a push carries the key.
  const std::optional<std::string>& roadmap() const { return roadmap_; }
  const std::string& portrait() const { return portrait_; }
  const std::string& VIP() const { return VIP_; }
  const std::string& single() const { return single_; }
  const std::string& lock() const { return lock_; }
  const std::string& sit() const { return sit_; }
  const std::string& stand() const { return stand_; }
  const std::string& barrier() const { return barrier_; }
  const std::string& barrierPri() const { return barrierPri_; }

  void merge(const platform::core::Value& item);
  // The fields under their own names (roadmap left out while none).
  platform::core::Value toObject() const;

 private:
  std::string gameType_, gameCode_, gameCodeName_, countdown_, status_, roundSerial_, roundNo_, dealerName_;
  std::optional<std::string> roadmap_;
  std::string portrait_, VIP_, single_, lock_, sit_, stand_, barrier_, barrierPri_;
};

// The records of one hall connection, by list position. Records belong to positions, not to
// tables: a later push merges whatever table the server put at that position.
class GameInfoTable {
 public:
  // A hall lists a few dozen tables; a list far longer is no real hall's. Its items beyond this
  // are not read, so that neither the records here nor anything built from them downstream
  // grows with it.
  static constexpr std::size_t MAX_TABLES = 1000;

  // Merges item i into record i (made on first use) and gives the records of the pushed positions
  // (the first MAX_TABLES of a longer list, with one warning).
  std::vector<std::shared_ptr<const GameInfo>> merge(const platform::core::Value& list);
  std::size_t size() const { return records_.size(); }

 private:
  std::map<std::size_t, std::shared_ptr<GameInfo>> records_;
};

// GAME_INFO with the records themselves; `data` holds their fields as plain objects.
class GameInfoEvent : public framework::HallEvent {
 public:
  explicit GameInfoEvent(std::vector<std::shared_ptr<const GameInfo>> records);
  std::vector<std::shared_ptr<const GameInfo>> records;
};

}  // namespace shell
