#pragma once
// The event of the facade's program-wide bus. It keeps the payload it was built with privately;
// the getters read the payload key of their own name and give their default when the key, or the
// whole payload, is absent. `gamecode` and `language` read the facade's current values instead.

#include <cstdint>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace framework {

class KelStatusEvent : public platform::core::Event {
 public:
  static constexpr const char* GAMECODE_CHANGE = "GameCodeChange";
  static constexpr const char* UNLOAD_GAME = "UnloadGame";
  static constexpr const char* SWITCH_FRAME = "Switch";
  static constexpr const char* INIT = "Init";
  static constexpr const char* LANGUAGE_CHANGE = "LanguageChange";
  static constexpr const char* PROGRAM_PROGRESS = "ProgramProgress";
  static constexpr const char* ALERT_ClICK_CLOSE_BTN = "AlertClickCloseBtn";
  static constexpr const char* ALERT = "ALERT";
  static constexpr const char* NAVIGATE_TO = "NAVIGATE_TO";
  static constexpr const char* RESETLANG_COMPLETE = "RESETLANG_COMPLETE";
  static constexpr const char* CREDIT_EXCHANGE_ENTER = "CREDIT_EXCHANGE_ENTER";
  static constexpr const char* CREDIT_EXCHANGE_EXIT = "CREDIT_EXCHANGE_EXIT";
  static constexpr const char* BALANCE_EXCHANGE_ENTER = "BALANCE_EXCHANGE_ENTER";
  static constexpr const char* BALANCE_EXCHANGE_EXIT = "BALANCE_EXCHANGE_EXIT";
  static constexpr const char* SET_GAME_SIZE = "SET_GAME_SIZE";
  static constexpr const char* KEL_PROGRESS = "KEL_PROGRESS";
  static constexpr const char* DEVICE_CHANGE = "DEVICE_CHANGE";
  static constexpr const char* MUSIC_PANEL_PLAYING_COMPLETE = "MUSIC_PANEL_PLAYING_COMPLETE";
  static constexpr const char* HALL_ON_LOGIN = "HALL_ON_LOGIN";

  // A payload of undefined (the default) means "no payload object": every getter gives its default.
  explicit KelStatusEvent(std::string type, platform::core::Value payload = {});

  std::int32_t w = 0;
  std::int32_t h = 0;
  std::string alertText;
  std::string alertTitle;
  platform::core::Value data = platform::core::Value::object();

  std::string alias() const;
  std::string gamecode() const;  // the facade's current game code
  std::string frame() const;
  platform::core::Value args() const;
  std::string language() const;  // the facade's current language
  std::uint32_t bytesLoaded() const;
  std::uint32_t bytesTotal() const;
  std::string url() const;
  std::int32_t exchangeCredit() const;
  std::string exchangeRatio() const;

  const platform::core::Value& payload() const { return payload_; }

 private:
  std::string textOf(const char* key) const;
  platform::core::Value payload_;
};

}  // namespace framework
