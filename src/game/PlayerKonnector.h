#pragma once
// A table's game connection: adds the game keys to every request and turns each server message
// into a typed PlayerKonnectorEvent, selected by its `action` through one table. A message whose
// action is not in the table is dropped and noted in the log; later messages are unaffected.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/Konnector.h"
#include "game/PlayerKonnectorEvent.h"
#include "platform/core/EventDispatcher.h"

namespace game {

class PlayerKonnector : public platform::core::EventDispatcher {
 public:
  explicit PlayerKonnector(GameLinkFactory linkFactory = {});

  // Set before connect; the empty text counts as set.
  std::optional<std::string> sid;
  // 0 means the key is not sent.
  std::int32_t gameType = 0;
  std::int32_t gameCode = 0;
  std::int32_t gameID = 0;

  // Takes the session id at this moment. Without one, throws
  // std::logic_error("Server can not connect without sid.").
  void connect(const std::string& address);
  void close();
  void callRemoteMethodAmf(const std::string& action, platform::core::Value params);
  void callRemoteMethod(const std::string& action, platform::core::Value params);

  // The event type of a server action; nullptr when the action is not in the table.
  static const char* eventTypeOf(std::string_view action);
  // The message without its six envelope keys; values shared, not copied.
  static platform::core::Value stripEnvelope(const platform::core::Value& message);

  Konnector& konnector() { return konnector_; }

 private:
  void addGameKeys(platform::core::Value& params) const;
  void onIncoming(const platform::core::Value& message);

  Konnector konnector_;
  platform::core::Subscription statusSub_;
  platform::core::Subscription dataSub_;
};

}  // namespace game
