/*
 * Sits between the raw connection and the live game. Outgoing calls gain the table's game keys and
 * pass on to the inner connection. Incoming data is matched by its action text to an event type,
 * stripped of its envelope and dispatched; connection statuses are passed on as events of their
 * own. The session id must be set before connecting.
 */
#include "game/PlayerKonnector.h"

#include <stdexcept>

#include "platform/core/Log.h"

namespace game {

using platform::core::Value;
namespace log = platform::core::log;

namespace {

struct ActionType {
  std::string_view action;
  const char* type;
};

// Searched in order by exact, case-sensitive text. A new server action needs a row here as well as
// an event type, or its messages end in the unhandled branch of onIncoming.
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

}  // namespace

PlayerKonnector::PlayerKonnector(GameLinkFactory linkFactory)
    : konnector_("bacContext", "bacUserSocklet", std::move(linkFactory)) {
  // Status events carry only the status text, so their data stays undefined.
  statusSub_ = konnector_.subscribe(KonnectorEvent::NET_STATUS, [this](platform::core::Event& e) {
    PlayerKonnectorEvent out(PlayerKonnectorEvent::NET_STATUS);
    out.status = static_cast<KonnectorEvent&>(e).status;
    dispatchEvent(out);
  });
  dataSub_ = konnector_.subscribe(KonnectorEvent::INCOMING_DATA, [this](platform::core::Event& e) {
    onIncoming(static_cast<KonnectorEvent&>(e).data);
  });
}

void PlayerKonnector::connect(const std::string& address) {
  // Checked before the inner connection is touched, so a throw leaves it as it was. Only a missing
  // id throws; an empty text passes.
  if (!sid) throw std::logic_error("Server can not connect without sid.");
  konnector_.setSid(*sid);
  konnector_.connect(address);
}

void PlayerKonnector::close() { konnector_.close(); }

void PlayerKonnector::addGameKeys(Value& params) const {
  // With gameType 3 and the other two at 0, the request gains gameType alone.
  if (gameType != 0) params.set("gameType", gameType);
  if (gameCode != 0) params.set("gameCode", gameCode);
  if (gameID != 0) params.set("gameID", gameID);
}

void PlayerKonnector::callRemoteMethodAmf(const std::string& action, Value params) {
  // Parameters that are not an object, undefined included, are replaced by an empty one, so the
  // game keys have a map to go into.
  if (!params.isObject()) params = Value::object();
  addGameKeys(params);
  konnector_.callRemoteMethodAmf(action, std::move(params));
}

void PlayerKonnector::callRemoteMethod(const std::string& action, Value params) {
  if (!params.isObject()) params = Value::object();
  addGameKeys(params);
  konnector_.callRemoteMethod(action, params);
}

const char* PlayerKonnector::eventTypeOf(std::string_view action) {
  for (const ActionType& a : kActions)
    if (a.action == action) return a.type;
  return nullptr;
}

Value PlayerKonnector::stripEnvelope(const Value& message) {
  // The incoming message is left unchanged; the remaining entries keep their order in a new
  // object.
  const platform::core::Entries& in = message.entries();
  platform::core::Entries out;
  out.reserve(in.size());
  for (const auto& entry : in)
    if (!isEnvelopeKey(entry.first)) out.push_back(entry);
  return Value::object("", std::move(out));
}

void PlayerKonnector::onIncoming(const Value& message) {
  if (!message.isObject()) {
    // An empty message is dropped without a log line; any other non-map is logged.
    if (!message.isNone()) log::warn("game: a server message that is not a map was dropped");
    return;
  }
  const Value& action = message.get("action");
  // A missing or non-text action becomes an empty view, which matches no row and so takes the
  // unhandled path.
  const char* type = eventTypeOf(action.isText() ? std::string_view(action.text()) : std::string_view());
  if (!type) {
    log::warn("Unhandled server action: " + action.toText());
    return;
  }
  PlayerKonnectorEvent e(type);
  // The type must be chosen before this point, because stripping removes the action key.
  e.data = stripEnvelope(message);
  dispatchEvent(e);
}

}  // namespace game
