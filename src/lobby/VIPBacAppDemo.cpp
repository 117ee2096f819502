/*
 * Opens the lobby when the init event arrives on the shared bus and clips it to 1136 by 640. The
 * first event creates the view and later ones restart the same object, so lobby_ is never
 * replaced. install() registers the factory through which the shell obtains this object.
 */
#include "lobby/VIPBacAppDemo.h"

#include "framework/events/GameStatusEvent.h"
#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/MainConfig.h"

namespace lobby {

using framework::GameStatusEvent;
using framework::Kel;

std::shared_ptr<VIPBacAppDemo> VIPBacAppDemo::create(BacVIPHallAPPMain::HostFactory makeHost,
                                                     BacVIPHallAPPMain::MenuFactory makeMenu) {
  auto game = std::make_shared<VIPBacAppDemo>(std::move(makeHost), std::move(makeMenu));
  // The handler takes a raw pointer because the object owns the subscription; a shared pointer in
  // it would form a cycle and keep the game alive for good.
  VIPBacAppDemo* raw = game.get();
  game->init_ = Kel::bus().subscribe(GameStatusEvent::InitGame, [raw](platform::core::Event& e) { raw->onInitGame(e); });
  game->start_ = Kel::bus().subscribe(GameStatusEvent::StartGame, [](platform::core::Event&) {});
  return game;
}

VIPBacAppDemo::VIPBacAppDemo(BacVIPHallAPPMain::HostFactory makeHost, BacVIPHallAPPMain::MenuFactory makeMenu)
    : makeHost_(std::move(makeHost)), makeMenu_(std::move(makeMenu)) {}

void VIPBacAppDemo::onInitGame(platform::core::Event& e) {
  auto* g = e.as<GameStatusEvent>();
  if (lobby_) {
    lobby_->alreadyHave();
  } else {
    lobby_ = BacVIPHallAPPMain::create(makeHost_, makeMenu_);
  }
  addChild(lobby_);
  auto clip = platform::display::Shape::create("lobbyClip");
  clip->graphics().beginFill(0xFFFFFF);
  clip->graphics().drawRect(0, 0, 1136, 640);
  clip->graphics().endFill();
  lobby_->setMask(clip);
  // An event of another type still shows the lobby, just without the values it would have carried.
  if (g) {
    lobby_->onZorvi(g->zorvi);
    setUserId(g->id);
  }
  Kel::setScaleMode("noScale");
  // There is no stage while this object is not on display, and then the input mode is left alone.
  if (auto* s = stage()) s->setInputMode(platform::display::InputMode::Gesture);
}

void install(const std::string& artDir) {
  if (auto r = platform::art::ArtLibrary::shared().load(artDir + "/lobby"); !r.ok()) {
    // A failed art load is only logged; the factory is registered all the same.
    platform::core::log::error(r.error().describe());
  }
  shell::MainConfig::setGameFactory([] { return VIPBacAppDemo::create(); });
}

}  // namespace lobby
