#pragma once
// The per-build hooks of the shell, and the factory of the game object (the lobby installs it;
// until then the game state shows an empty view).

#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "shell/LoginInfo.h"

namespace shell {

class Main;

class IMainConfig {
 public:
  virtual ~IMainConfig() = default;
  virtual std::shared_ptr<LoginInfo> loginInfo() = 0;
  virtual void setMain(Main* main) = 0;
  virtual std::shared_ptr<platform::display::DisplayObject> getGame() = 0;
  virtual void onInit() = 0;
  virtual void onKelInit() = 0;
  virtual void onLoginSuccess() = 0;
  virtual void onLoginByESidSuccess() = 0;
  virtual void onSetLayout() = 0;
  virtual void onWebview(const std::string& url) = 0;
};

class MainConfig : public IMainConfig {
 public:
  static constexpr int DESIGN_WIDTH = 1136;
  static constexpr int DESIGN_HEIGHT = 640;
  using GameFactory = std::function<std::shared_ptr<platform::display::DisplayObject>()>;
  // Program-wide, like the facade's hall factory; null restores the empty game view.
  static void setGameFactory(GameFactory factory);

  MainConfig();
  std::shared_ptr<LoginInfo> loginInfo() override;
  void setMain(Main* main) override { main_ = main; }
  std::shared_ptr<platform::display::DisplayObject> getGame() override;
  void onInit() override;
  void onKelInit() override;
  void onLoginSuccess() override {}
  void onLoginByESidSuccess() override {}
  void onSetLayout() override;
  void onWebview(const std::string& url) override;

 private:
  void fit(bool withOverride);
  std::shared_ptr<LoginInfo> info_;
  Main* main_ = nullptr;
};

}  // namespace shell
