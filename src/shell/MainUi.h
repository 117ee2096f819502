#pragma once
// The root view of the shell: the view container (login view, then the game object), the
// in-app web view, and the cover that dims the screen and takes every touch while a login runs.

#include <memory>

#include "framework/kel/layout/WebView.h"
#include "platform/display/DisplayObjectContainer.h"
#include "shell/LoginView.h"

namespace shell {

class MainUi : public platform::display::Sprite {
 public:
  // `game` may be null (no game object on this device class).
  static std::shared_ptr<MainUi> create(std::shared_ptr<platform::display::DisplayObject> game);

  // Shows `view` and hides the container's other children, when it is one of them.
  void setView(const platform::display::DisplayObject* view);
  void showCover(bool on);

  std::shared_ptr<platform::display::Sprite> container;
  std::shared_ptr<LoginView> loginView;
  std::shared_ptr<platform::display::DisplayObject> game;
  std::shared_ptr<framework::WebView> webview;
  std::shared_ptr<platform::display::Sprite> cover;

 private:
  MainUi() = default;
};

}  // namespace shell
