#include "shell/GameInfo.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace shell {

using platform::core::Value;

namespace {

void take(const Value& item, const char* key, std::string& field) {
  const Value& v = item.get(key);
  if (!v.isNone()) field = v.toText();
}

}  // namespace

void GameInfo::merge(const Value& item) {
  // An item that is no object changes nothing, yet its record is still part of the returned list.
  if (!item.isObject()) return;
  take(item, "gameType", gameType_);
  take(item, "gameCode", gameCode_);
  take(item, "gameCodeName", gameCodeName_);
  take(item, "countDown", countdown_);
  take(item, "status", status_);
  take(item, "roundSerial", roundSerial_);
  take(item, "roundNo", roundNo_);
  take(item, "dealerName", dealerName_);
  // Assigned directly because the field is optional: an empty text counts as a roadmap, a missing
  // one does not.
  if (const Value& r = item.get("roadmap"); !r.isNone()) roadmap_ = r.toText();
  take(item, "dealerPic", portrait_);
  take(item, "vip", VIP_);
  take(item, "single", single_);
  take(item, "lock", lock_);
  take(item, "sit", sit_);
  take(item, "stand", stand_);
  take(item, "barrier", barrier_);
  take(item, "barrierPri", barrierPri_);
}

// Three keys differ from those merge reads: countDown comes out as countdown, dealerPic as
// portrait and vip as VIP.
Value GameInfo::toObject() const {
  Value o = Value::object({{"gameType", gameType_},       {"gameCode", gameCode_},   {"gameCodeName", gameCodeName_},
                           {"countdown", countdown_},     {"status", status_},       {"roundSerial", roundSerial_},
                           {"roundNo", roundNo_},         {"dealerName", dealerName_}});
  if (roadmap_) o.set("roadmap", *roadmap_);
  o.set("portrait", portrait_);
  o.set("VIP", VIP_);
  o.set("single", single_);
  o.set("lock", lock_);
  o.set("sit", sit_);
  o.set("stand", stand_);
  o.set("barrier", barrier_);
  o.set("barrierPri", barrierPri_);
  return o;
}

std::vector<std::shared_ptr<const GameInfo>> GameInfoTable::merge(const Value& list) {
  std::vector<std::shared_ptr<const GameInfo>> out;
  const std::size_t n = std::min(list.size(), MAX_TABLES);
  if (list.size() > MAX_TABLES)
    platform::core::log::warn("hall: a table list of " + std::to_string(list.size()) + " tables; only the first " +
                              std::to_string(MAX_TABLES) + " are read");
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto& rec = records_[i];
    if (!rec) rec = std::make_shared<GameInfo>();
    rec->merge(list.at(i));
    out.push_back(rec);
  }
  return out;
}

GameInfoEvent::GameInfoEvent(std::vector<std::shared_ptr<const GameInfo>> recs)
    : framework::HallEvent(framework::HallEvent::GAME_INFO), records(std::move(recs)) {
  data = Value::array();
  for (const auto& r : records) data.push(r->toObject());
}

}  // namespace shell
