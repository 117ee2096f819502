#pragma once
// The shell's game object: builds the lobby main view at the first "GameStatus:InitGame" of the
// run and restarts it at every later one; "GameStatus:StartGame" is not acted on. install() hands
// it to the shell's game factory. Loop thread only.

#include <memory>
#include <string>

#include "lobby/BacVIPHallAPPMain.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"

namespace lobby {

class VIPBacAppDemo : public platform::display::Sprite {
 public:
  static std::shared_ptr<VIPBacAppDemo> create(BacVIPHallAPPMain::HostFactory makeHost = nullptr,
                                               BacVIPHallAPPMain::MenuFactory makeMenu = nullptr);
  VIPBacAppDemo(BacVIPHallAPPMain::HostFactory makeHost, BacVIPHallAPPMain::MenuFactory makeMenu);

  // The account as typed; nothing uses it.
  void setUserId(const std::string&) {}

  const std::shared_ptr<BacVIPHallAPPMain>& lobby() const { return lobby_; }

 private:
  void onInitGame(platform::core::Event& e);

  BacVIPHallAPPMain::HostFactory makeHost_;
  BacVIPHallAPPMain::MenuFactory makeMenu_;
  std::shared_ptr<BacVIPHallAPPMain> lobby_;
  platform::core::Subscription init_, start_;
};

// Installs VIPBacAppDemo as the shell's game object and loads the lobby's art from the art
// folder (the small road's art, "roads", is the caller's to load).
void install(const std::string& artDir = "assets/art");

}  // namespace lobby
