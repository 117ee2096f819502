#pragma once
// The shell-to-game event, sent on the facade's bus when the player enters the game.

#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace framework {

class GameStatusEvent : public platform::core::Event {
 public:
  static constexpr const char* InitGame = "GameStatus:InitGame";
  static constexpr const char* StartGame = "GameStatus:StartGame";
  static constexpr const char* EndGame = "GameStatus:EndGame";

  explicit GameStatusEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : platform::core::Event(std::move(type), bubbles, cancelable) {}

  std::string gameType;
  std::string gameCode;
  std::string zorvi;  // the chat link
  std::string id;     // the account as typed

  // A re-sendable copy: the type and the two flags only, never the four texts.
  std::unique_ptr<GameStatusEvent> clone() const {
    return std::make_unique<GameStatusEvent>(type(), bubbles(), cancelable());
  }
  // [GameStatus type="..." bubbles=false cancelable=false eventPhase=0]
  std::string toString() const;
};

}  // namespace framework
