/*
 * Translates between the table's session and the raw game connection. Outgoing calls get the game
 * keys added and pass on to the connection; incoming messages are turned into plain maps, matched
 * to an event type by their action, stripped of envelope keys and dispatched as
 * PlayerKonnectorEvents. Connection status goes through unchanged as NET_STATUS. The sid has to be
 * set before connect().
 */
#include "game/PlayerKonnector.h"

#include <optional>
#include <stdexcept>

#include "framework/events/ExpectEvent.h"
#include "platform/core/Log.h"

namespace game {

using platform::core::Value;
namespace log = platform::core::log;

namespace {

struct ActionType {
  std::string_view action;
  const char* type;
};

// The only link between a server action and an event: an action without a row here is logged and
// dropped.
const ActionType kActions[] = {
    {"onLogin", PlayerKonnectorEvent::ON_LOGIN},
    {"onUserInfo", PlayerKonnectorEvent::ON_USER_INFO},
    {"onTableList", PlayerKonnectorEvent::ON_TABLE_LIST},
    {"onSelectTable", PlayerKonnectorEvent::ON_SELECT_TABLE},
    {"onTableInfo", PlayerKonnectorEvent::ON_TABLE_INFO},
    {"onUpdate", PlayerKonnectorEvent::ON_UPDATE},
    {"onVideoLink", PlayerKonnectorEvent::ON_VIDEO_LINK},
    {"onBet", PlayerKonnectorEvent::ON_BET},
    {"onUpdateMarquee", PlayerKonnectorEvent::ON_UPDATE_MARQUEE},
    {"onBetJP", PlayerKonnectorEvent::ON_BET_JP},
    {"onWinJP", PlayerKonnectorEvent::ON_WIN_JP},
    {"onJPForm", PlayerKonnectorEvent::ON_JP_FORM},
    {"onPoolInfo", PlayerKonnectorEvent::ON_POOL_INFO},
    {"onRestoreChips", PlayerKonnectorEvent::ON_RESTORE_CHIPS},
    {"onVtableUpdate", PlayerKonnectorEvent::ON_GAME_V_TABLELIST},
    {"onSetChip", PlayerKonnectorEvent::ON_SETCHIP},
    {"pushMidata", PlayerKonnectorEvent::ON_PUSH_MIDATA},
    {"errMsg", PlayerKonnectorEvent::ON_ERR_MSG},
    {"upSingle", PlayerKonnectorEvent::ON_UPDATE_SINGLE_STATUS},
    {"chk", PlayerKonnectorEvent::ON_CHK},
    {"onHiting", PlayerKonnectorEvent::ON_HITING},
};

bool isEnvelopeKey(std::string_view k) {
  return k == "action" || k == "sid" || k == "gameType" || k == "let" || k == "gameCode" || k == "gameID";
}

// Some AMF writers send a map as an associative (ECMA) array: named keys, with any index keys
// split off as its dense part. Such an array reads as the object it stands for, its index keys
// first, at every depth; a plain list (no named key) stays a list. Nothing when the value holds
// no associative array, so that an ordinary message is not copied.
std::optional<Value> mapsOf(const Value& v) {
  if (v.isArray()) {
    // Named keys mark an associative array. Its dense part is converted first in either case,
    // since a plain list may hold such arrays deeper down.
    const bool named = !v.entries().empty();
    std::vector<Value> items;
    bool changed = false;
    items.reserve(v.size());
    for (const Value& item : v.items()) {
      std::optional<Value> m = mapsOf(item);
      changed = changed || m.has_value();
      items.push_back(m ? std::move(*m) : item);
    }
    if (!named) return changed ? std::optional<Value>(Value::array(std::move(items))) : std::nullopt;
    platform::core::Entries out;
    out.reserve(items.size() + v.entries().size());
    // A dense part of [5, 6] with a named key "b1" becomes an object with the keys "0", "1" and
    // "b1", in that order.
    for (std::size_t i = 0; i < items.size(); ++i) out.emplace_back(std::to_string(i), std::move(items[i]));
    for (const auto& [key, value] : v.entries()) {
      std::optional<Value> m = mapsOf(value);
      out.emplace_back(key, m ? std::move(*m) : value);
    }
    return Value::object("", std::move(out));
  }
  if (!v.isObject()) return std::nullopt;
  const platform::core::Entries& in = v.entries();
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::optional<Value> first = mapsOf(in[i].second);
    if (!first) continue;
    // Everything before i was found free of associative arrays and is copied as it is; only the
    // entries after it still need the conversion. An object without any never reaches this copy.
    platform::core::Entries out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(i));
    out.reserve(in.size());
    out.emplace_back(in[i].first, std::move(*first));
    for (std::size_t j = i + 1; j < in.size(); ++j) {
      std::optional<Value> m = mapsOf(in[j].second);
      out.emplace_back(in[j].first, m ? std::move(*m) : in[j].second);
    }
    return Value::object(v.className(), std::move(out));
  }
  return std::nullopt;
}

}  // namespace

PlayerKonnector::PlayerKonnector(GameLinkFactory linkFactory)
    : konnector_("bacContext", "bacUserSocklet", std::move(linkFactory)) {
  // Only the status is forwarded; NET_STATUS carries no data.
  statusSub_ = konnector_.subscribe(KonnectorEvent::NET_STATUS, [this](platform::core::Event& e) {
    const auto* ke = framework::expectEvent<KonnectorEvent>(e, "game connection");
    if (!ke) return;
    PlayerKonnectorEvent out(PlayerKonnectorEvent::NET_STATUS);
    out.status = ke->status;
    dispatchEvent(out);
  });
  dataSub_ = konnector_.subscribe(KonnectorEvent::INCOMING_DATA, [this](platform::core::Event& e) {
    if (const auto* ke = framework::expectEvent<KonnectorEvent>(e, "game connection")) onIncoming(ke->data);
  });
}

void PlayerKonnector::connect(const std::string& address) {
  // Checked before the connection is touched, so a missing sid throws without side effects.
  if (!sid) throw std::logic_error("Server can not connect without sid.");
  konnector_.setSid(*sid);
  konnector_.connect(address);
}

void PlayerKonnector::close() { konnector_.close(); }

// Zero stands for "not set", and such a key is left out of the request.
void PlayerKonnector::addGameKeys(Value& params) const {
  if (gameType != 0) params.set("gameType", gameType);
  if (gameCode != 0) params.set("gameCode", gameCode);
  if (gameID != 0) params.set("gameID", gameID);
}

void PlayerKonnector::callRemoteMethodAmf(const std::string& action, Value params) {
  // Parameters that are no object are replaced by an empty one, because the game keys need a map
  // to go into.
  if (!params.isObject()) params = Value::object();
  addGameKeys(params);
  konnector_.callRemoteMethodAmf(action, std::move(params));
}

void PlayerKonnector::callRemoteMethod(const std::string& action, Value params) {
  if (!params.isObject()) params = Value::object();
  addGameKeys(params);
  konnector_.callRemoteMethod(action, params);
}

// Compares the whole action, case included, and gives nullptr for an unknown one; onIncoming()
// relies on that to drop the message.
const char* PlayerKonnector::eventTypeOf(std::string_view action) {
  for (const ActionType& a : kActions)
    if (a.action == action) return a.type;
  return nullptr;
}

// Builds a new object and leaves the received message untouched. The order of the remaining
// entries is kept, the class name is not.
Value PlayerKonnector::stripEnvelope(const Value& message) {
  const platform::core::Entries& in = message.entries();
  platform::core::Entries out;
  out.reserve(in.size());
  for (const auto& entry : in)
    if (!isEnvelopeKey(entry.first)) out.push_back(entry);
  return Value::object("", std::move(out));
}

void PlayerKonnector::onIncoming(const Value& received) {
  const std::optional<Value> asMap = mapsOf(received);
  // Refers into asMap or received, so asMap has to live until the end of the method.
  const Value& message = asMap ? *asMap : received;
  if (!message.isObject()) {
    // An empty message is dropped without a word; only other kinds, such as a plain list or a
    // text, are logged.
    if (!message.isNone()) log::warn("game: a server message that is not a map was dropped");
    return;
  }
  const Value& action = message.get("action");
  // An action that is no text is looked up as an empty name, which matches no row and so ends in
  // the warning below.
  const char* type = eventTypeOf(action.isText() ? std::string_view(action.text()) : std::string_view());
  if (!type) {
    log::warn("Unhandled server action: " + action.toText());
    return;
  }
  PlayerKonnectorEvent e(type);
  e.data = stripEnvelope(message);
  dispatchEvent(e);
}

}  // namespace game
