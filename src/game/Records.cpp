/*
 * Merges server updates into the round and player records and prints both for debugging. Each
 * setData hands one key at a time to a small reader that converts the value to the field's type
 * and writes it only when the key has a value. Fields therefore keep their last known value across
 * partial updates.
 */
#include <cmath>

#include "game/RoundInfo.h"
#include "game/UserInfo.h"

namespace game {
namespace {

using platform::core::Value;

// Each reader leaves the field alone when the key is absent or none.
void readText(const Value& u, const char* key, std::string& field) {
  const Value& v = u.get(key);
  // Only a none value is skipped; an empty text is a value and overwrites the field.
  if (!v.isNone()) field = v.toText();
}
void readText(const Value& u, const char* key, std::optional<std::string>& field) {
  const Value& v = u.get(key);
  // Same rule for fields that start as none: once filled, a merge can replace the text but not
  // return the field to none.
  if (!v.isNone()) field = v.toText();
}
void readInt(const Value& u, const char* key, std::int32_t& field) {
  const Value& v = u.get(key);
  if (!v.isNone()) field = v.toInt32();
}
void readReal(const Value& u, const char* key, double& field) {
  const Value& v = u.get(key);
  // A value that is not numeric can leave NaN here, so callers must not assume a finite number.
  if (!v.isNone()) field = v.toNumber();
}
void readFlag(const Value& u, const char* key, bool& field) {
  const Value& v = u.get(key);
  if (!v.isNone()) field = v.toBoolean();
}

std::string real(double d) { return platform::core::numberToText(d); }

}  // namespace

void RoundInfo::setData(const Value& u) {
  // An update that is neither object nor array is ignored whole, leaving the record unchanged.
  if (!u.isObject() && !u.isArray()) return;
  readText(u, "gameCodeName", gameCodeName_);
  // After {countDown: 20, status: "betting"}, an update {status: "dealing"} changes the status and
  // leaves the countdown at 20.
  readInt(u, "countDown", countdown_);
  readText(u, "status", status_);
  readText(u, "roundSerial", roundSerial_);
  readText(u, "poker", poker_);
  readText(u, "roundNo", roundNo_);
  readText(u, "dealerName", dealerName_);
  readText(u, "result", result_);
  // Takes the optional overload, so readers can tell a road not yet received from an empty one.
  readText(u, "roadmap", roadmap_);
  readText(u, "unknown", unknown_);
  readText(u, "winPoker", winPoker_);
  readText(u, "CardsResult", CardsResult_);
  readText(u, "Fold", Fold_);
  readText(u, "Odds", Odds_);
  readText(u, "pokershow", pokershow_);
  readText(u, "miing", miing_);
  readText(u, "mitype", mitype_);
  // Keys are matched with the server's spelling, here "miName", and not with the field's; changing
  // one silently stops the merge of that field.
  readText(u, "miName", miname_);
  readInt(u, "pokerDown", pokerdown_);
  readText(u, "vip", vip_);
  readText(u, "numRoad", numRoad_);
  readText(u, "poker2", poker2_);
  readText(u, "bpoker", bpoker_);
  readText(u, "pStatus", pStatus_);
}

// A road not yet received prints as "(none)", while an empty road prints nothing after the equals
// sign.
std::string RoundInfo::toString() const {
  return "RoundInfo{gameCodeName=" + gameCodeName_ + " status=" + status_ + " countdown=" +
         std::to_string(countdown_) + " roundSerial=" + roundSerial_ + " roundNo=" + roundNo_ + " poker=" + poker_ +
         " result=" + result_ + " roadmap=" + roadmap_.value_or("(none)") + " pokershow=" + pokershow_ +
         " miing=" + miing_ + " mitype=" + mitype_ + " miname=" + miname_ + " pokerdown=" +
         std::to_string(pokerdown_) + "}";
}

void UserInfo::setData(const Value& u) {
  if (!u.isObject() && !u.isArray()) return;
  readText(u, "userName", username_);
  readReal(u, "credit", credit_);
  readReal(u, "payoff", payoff_);
  // RoundInfo reads the same key into a field of its own, so an update merged into both records
  // sets both.
  readText(u, "vip", vip_);
  readText(u, "kick", kick_);
  readText(u, "hallID", hallID_);
  readText(u, "jpshow", jpshow_);
  readText(u, "currency", currency_);
  readText(u, "chipList", chipList_);
  readText(u, "chipFilter", chipFilter_);
  readText(u, "phone", phone_);
  readReal(u, "currencyRate", currencyRate_);
  readText(u, "currencyPic", currencyPic_);
  readText(u, "userID", userID_);
  // The key starts with a capital, unlike the others here; the field stays true until a value
  // arrives.
  readFlag(u, "PayWay", payWay_);
}

std::string UserInfo::toString() const {
  return "UserInfo{username=" + username_ + " userID=" + userID_ + " credit=" + real(credit_) +
         " payoff=" + real(payoff_) + " kick=" + kick_ + " chipList=" + chipList_ + " chipFilter=" + chipFilter_ +
         "}";
}

}  // namespace game
