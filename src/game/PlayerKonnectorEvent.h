/*
 * Names the events a table's connection raises and carries their payload. A listener subscribes by
 * one of these type texts, then reads the data of a server message or, for NET_STATUS, the status.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace game {

// One typed server message of a table's game connection (its envelope keys removed), or a
// status of the connection.
class PlayerKonnectorEvent : public platform::core::Event {
 public:
  // This text, like several below, equals the one in LiveGameEvent. The two kinds are told apart
  // by the object that dispatches them, so a handler must cast to the class its dispatcher raises.
  static constexpr const char* NET_STATUS = "NET_STATUS";
  static constexpr const char* ON_LOGIN = "ON_LOGIN";
  static constexpr const char* ON_USER_INFO = "ON_USER_INFO";
  static constexpr const char* ON_TABLE_LIST = "ON_TABLE_LIST";
  static constexpr const char* ON_SELECT_TABLE = "ON_SELECT_TABLE";
  static constexpr const char* ON_EXIT_TABLE = "ON_EXIT_TABLE";  // declared, never raised
  static constexpr const char* ON_UPDATE = "ON_UPDATE";
  static constexpr const char* ON_TABLE_INFO = "ON_TABLE_INFO";
  static constexpr const char* ON_VIDEO_LINK = "ON_VIDEO_LINK";
  static constexpr const char* ON_BET = "ON_BET";
  static constexpr const char* ON_UPDATE_MARQUEE = "ON_UPDATE_MARQUEE";
  static constexpr const char* ON_BET_JP = "ON_BET_JP";
  static constexpr const char* ON_WIN_JP = "ON_WIN_JP";
  static constexpr const char* ON_JP_FORM = "ON_JP_FORM";
  static constexpr const char* ON_POOL_INFO = "ON_POOL_INFO";
  static constexpr const char* ON_RESTORE_CHIPS = "ON_RESTORE_CHIPS";
  // Raised for the server action "onVtableUpdate"; the names differ, so search the action table
  // rather than this text.
  static constexpr const char* ON_GAME_V_TABLELIST = "ON_GAME_V_TABLELIST";
  static constexpr const char* ON_SETCHIP = "ON_SETCHIP";
  static constexpr const char* ON_PUSH_MIDATA = "ON_PUSH_MIDATA";
  static constexpr const char* ON_ERR_MSG = "ON_ERR_MSG";
  static constexpr const char* ON_UPDATE_SINGLE_STATUS = "ON_UPDATE_SINGLE_STATUS";
  static constexpr const char* ON_CHK = "ON_CHK";
  static constexpr const char* ON_HITING = "ON_HITING";

  // Sets the type only; the raiser fills data or status before dispatching.
  explicit PlayerKonnectorEvent(std::string type) : Event(std::move(type)) {}
  platform::core::Value data;  // an object; undefined on NET_STATUS
  // Copied from the connection's event on NET_STATUS; unset for server messages.
  std::optional<std::string> status;
};

}  // namespace game
