/*
 * Fits the 1136 by 640 design to the device, hands out the login record and makes the game object
 * through a factory shared by the whole program. The hooks that touch the view reach it through
 * the pointer given to setMain, and do nothing while that pointer or its root view is null.
 */
#include "shell/MainConfig.h"

#include "framework/kel/layout/Device.h"
#include "framework/kel/layout/Mobile.h"
#include "shell/Main.h"

namespace shell {

using framework::Device;
using framework::Mobile;

namespace {
MainConfig::GameFactory& gameFactory() {
  static MainConfig::GameFactory f;
  return f;
}
}  // namespace

void MainConfig::setGameFactory(GameFactory factory) { gameFactory() = std::move(factory); }

MainConfig::MainConfig() : info_(std::make_shared<LoginInfo>()) {}

std::shared_ptr<LoginInfo> MainConfig::loginInfo() {
  info_->isForcedInputAt = true;
  return info_;
}

std::shared_ptr<platform::display::DisplayObject> MainConfig::getGame() {
  const std::string cls = Device::device();
  if (cls != Device::phone && cls != Device::tablet) return nullptr;
  return gameFactory() ? gameFactory()() : nullptr;
}

void MainConfig::fit(bool withOverride) {
  if (Device::os().find("Windows") != std::string::npos) {
    // Only onInit passes true, so a later layout pass fits the screen again without setting the
    // device class a second time.
    if (withOverride) Device::setCustomizeOS(Device::phone);
    Mobile::setLayoutAny(DESIGN_WIDTH, DESIGN_HEIGHT, DESIGN_WIDTH, DESIGN_HEIGHT);
  } else {
    Mobile::setLayoutLandscape(DESIGN_WIDTH, DESIGN_HEIGHT);
  }
}

void MainConfig::onInit() { fit(true); }
void MainConfig::onSetLayout() { fit(false); }

void MainConfig::onKelInit() {
  if (main_ && main_->ui()) main_->ui()->loginView->centreTick();
}

void MainConfig::onWebview(const std::string& url) {
  if (main_ && main_->ui()) main_->ui()->webview->show("landscape", DESIGN_WIDTH, DESIGN_HEIGHT, url);
}

}  // namespace shell
