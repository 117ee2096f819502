#pragma once
// The event of a game settings panel (video route, video, HD and full-screen switches), which the
// toolbar base turns into the table's command event.

#include <string>

#include "platform/core/EventDispatcher.h"

namespace table {

class GameSettingEvent : public platform::core::Event {
 public:
  static constexpr const char* FULLSCREEN_SWITCH = "fullscreen_switch";
  static constexpr const char* HD_SWITCH = "hd_switch";
  static constexpr const char* SELECT_VIDEO_IP = "select_video_IP";
  static constexpr const char* VIDEO_SWITCH = "video_switch";

  explicit GameSettingEvent(std::string type) : platform::core::Event(std::move(type)) {}
  bool switchLabel = false;
  std::string videoIp;
};

}  // namespace table
