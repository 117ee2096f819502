/*
 * Turns the events of one Hall2 connection into the lobby's menu events. A successful connection
 * sets off the login, whose reply may become OPEN_SELECT. Table pushes fill the table array, and
 * credit pushes set the number copied into records built after them.
 */
#include "lobby/VIPHallMenu.h"

#include <cmath>

#include "framework/events/HallEvent.h"
#include "shell/GameInfo.h"

namespace lobby {

using framework::HallEvent;
using platform::core::Event;
using platform::core::Value;

VIPHallMenu::VIPHallMenu(std::shared_ptr<shell::Hall2> hall)
    : hall_(hall ? std::move(hall) : std::make_shared<shell::Hall2>()) {
  status_ = hall_->subscribe(HallEvent::NET_STATUS, [this](Event& e) { onNetStatus(e); });
  login_ = hall_->subscribe(HallEvent::ON_LOGIN_BY_SID, [this](Event& e) { onLogin(e); });
  gameInfo_ = hall_->subscribe(HallEvent::GAME_INFO, [this](Event& e) { onGameInfo(e); });
  hallInfo_ = hall_->subscribe(HallEvent::HALL_INFO, [this](Event& e) { onHallInfo(e); });
}

VIPHallMenu::~VIPHallMenu() { close(); }

void VIPHallMenu::connect(const std::string& address, const std::string& sid) { hall_->connect(address, sid); }

void VIPHallMenu::close() {
  // The subscriptions go first, so nothing the connection raises while closing reaches a handler.
  status_.reset();
  login_.reset();
  gameInfo_.reset();
  hallInfo_.reset();
  hall_->close();
}

void VIPHallMenu::onNetStatus(Event& e) {
  if (auto* h = e.as<HallEvent>(); h && h->status == "NetConnection.Connect.Success") hall_->loginBySid();
}

void VIPHallMenu::onLogin(Event& e) {
  auto* h = e.as<HallEvent>();
  if (!h) return;
  const Value& reply = h->data;
  VIPHallMenuEvent out(VIPHallMenuEvent::OPEN_SELECT);
  const std::string err = reply.get("errCode").isNone() ? "" : reply.get("errCode").toText();
  // These two codes win over any vipPrivilege in the same reply. A reply with neither code that is
  // no object raises nothing.
  if (err == "NOT_RMB" || err == "NOT_VIP") {
    out.data = Value::object({{"isRMB", "N"}});
  } else if (reply.isObject()) {
    out.data = Value::object({{"vipPrivilege", reply.get("vipPrivilege")}});
  } else {
    return;
  }
  dispatchEvent(out);
}

void VIPHallMenu::onGameInfo(Event& e) {
  auto* g = e.as<shell::GameInfoEvent>();
  if (!g) return;
  for (std::size_t i = 0; i < g->records.size(); ++i) {
    // A null entry leaves its position as it was. With an empty array and only entry 4 filled, the
    // array grows to 5, positions 0 to 3 staying null.
    if (!g->records[i]) continue;
    if (tables_->size() <= i) tables_->resize(i + 1);
    (*tables_)[i] = std::make_shared<const TableRecord>(TableRecord::from(*g->records[i], credit_));
  }
  VIPHallMenuEvent out(VIPHallMenuEvent::SEND_GAMEINFO);
  out.tables = tables_;
  dispatchEvent(out);
}

void VIPHallMenu::onHallInfo(Event& e) {
  auto* h = e.as<HallEvent>();
  if (!h) return;
  const Value& credit = h->data.get("credit");
  VIPHallMenuEvent out(VIPHallMenuEvent::CREDIT_UPDATE);
  out.credit = credit.toText();
  dispatchEvent(out);
  // Listeners get the credit as text, records as a number. Records built earlier keep their old
  // credit until their position is pushed again.
  const double n = credit.toNumber();
  credit_ = std::isnan(n) ? 0 : n;
}

}  // namespace lobby
