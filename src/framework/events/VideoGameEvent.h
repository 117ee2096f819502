#pragma once
// The table screen's one command event. Every table panel raises it on itself (it does not travel
// up the display tree and cannot be cancelled) and the table controller is its only listener.
// It lives in the framework, beneath the table screen, because the card, squeeze and video panels
// raise it too.

#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace framework {

class VideoGameEvent : public platform::core::Event {
 public:
  // Raised or heard on the table screen.
  static constexpr const char* ON_UPDATE_CHIP = "ON_UPDATE_CHIP";
  static constexpr const char* ON_SETING_CHIP = "ON_SETING_CHIP";
  static constexpr const char* NO_SELECT_CHIP = "NO_SELECT_CHIP";
  static constexpr const char* COMMIT = "commit";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* REBET = "rebet";
  static constexpr const char* UNDO = "undo";
  static constexpr const char* EXIT = "exit";
  static constexpr const char* PREFERENCE = "preference";
  static constexpr const char* MESSAGE_HISTORY = "messageHistory";
  static constexpr const char* HELP = "help";
  static constexpr const char* BET_LIMIT_INFO = "betLimitInfo";
  static constexpr const char* BET_HISTORY = "betHistory";
  static constexpr const char* STOP_BGM = "stopBgm";
  static constexpr const char* FULLSCREEN_SWITCH = "FULLSCREEN_SWITCH";
  static constexpr const char* HD_SWITCH = "HD_SWITCH";
  static constexpr const char* VIDEO_SWITCH = "VIDEO_SWITCH";
  static constexpr const char* SELECT_VIDEO_IP = "SELECT_VIDEO_IP";
  static constexpr const char* CLICK_VIDEOLIST_PANEL = "CLICK_VIDEOLIST_PANEL";
  static constexpr const char* ON_CUSTOM_CHIP = "ON_CUSTOM_CHIP";
  static constexpr const char* CLOSE_SELECT_PANEL = "CLOSE_SELECT_PANEL";
  static constexpr const char* CHIP_VALUE = "CHIP_VALUE";
  static constexpr const char* PLAY_POINT_MP3 = "PLAY_POINT_MP3";
  static constexpr const char* ON_OPEN_POKER = "ON_OPEN_POKER";
  static constexpr const char* SEND_MIPOKER_INFO = "SEND_MIPOKER_INFO";
  static constexpr const char* CHANGE_DEALER = "CHANGE_DEALER";
  static constexpr const char* CHANGE_ROADBOX = "CHANGE_ROADBOX";
  static constexpr const char* VIP_DEAL = "VIP_DEAL";
  static constexpr const char* FLY_DEAL = "FLY_DEAL";
  static constexpr const char* APP_CHANGE_GAME = "APP_CHANGE_GAME";
  static constexpr const char* CHANGE_GAME = "CHANGE_GAME";
  static constexpr const char* USERINFO_PANEL = "USERINFO_PANEL";
  static constexpr const char* TOOLPANEL_SWITCH = "TOOLPANEL_SWITCH";
  static constexpr const char* CLOSE_TOOLSET_PANEL = "CLOSE_TOOLSET_PANEL";

  // Declared for the family of table screens; this table neither raises nor hears them.
  static constexpr const char* ADD_BET = "addBet";
  static constexpr const char* FAST_CHANGE_TABLE = "fastChangeTable";
  static constexpr const char* SELECT_TABLE = "selectTable";
  static constexpr const char* SELECT_CHIP = "selectChip";
  static constexpr const char* STOP_VIDEO = "stopVideo";
  static constexpr const char* PLAY_VIDEO = "playVideo";
  static constexpr const char* ROUTE_CHOOSE = "routeChoose";
  static constexpr const char* DEPOSIT = "deposit";
  static constexpr const char* CHG_SMALL = "chgSmall";
  static constexpr const char* CHG_BIG = "chgBig";
  static constexpr const char* ON_CHANGE_TABLE = "ON_CHANGE_TABLE";
  static constexpr const char* HD_ON = "hdOn";
  static constexpr const char* HD_OFF = "hdOff";
  static constexpr const char* FULL_ON = "fullOn";
  static constexpr const char* FULL_OFF = "fullOff";
  static constexpr const char* ROAD_ON = "roadOn";
  static constexpr const char* ROAD_OFF = "roadOff";
  static constexpr const char* POOL_ON = "poolOn";
  static constexpr const char* POOL_OFF = "poolOff";
  static constexpr const char* FAST_MENU = "fastMenu";
  static constexpr const char* OPEN_TOOLSET_PANEL = "OPEN_TOOLSET_PANEL";

  // `data` is a map from text keys, or undefined for the types without payload.
  explicit VideoGameEvent(std::string type, platform::core::Value payload = {})
      : platform::core::Event(std::move(type), false, false), data(std::move(payload)) {}

  platform::core::Value data;
};

}  // namespace framework
