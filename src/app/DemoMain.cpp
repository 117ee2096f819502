#include "app/DemoMain.h"

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/layout/Device.h"
#include "framework/kel/layout/Mobile.h"
#include "framework/kel/layout/NativeAlertDialogAlert.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace app {

namespace display = platform::display;
using framework::Device;
using framework::Kel;
using framework::Mobile;

DemoMain::DemoMain() {
  // Registered after the chain's own on-stage step, which hands this object and its stage to the
  // device facts that the layout reads.
  onStage_ = framework::whenOnStage(*this, [this] { onStage(); });
}

DemoMain::~DemoMain() = default;

std::string DemoMain::defaultLoginDomain() {
  return platform::core::Settings::instance().get("default-login-domain", DEFAULT_LOGIN_DOMAIN);
}

void DemoMain::onStage() {
  display::Stage* st = stage();
  framework::NativeAlertDialogAlert::init();
  st->setScaleMode(display::StageScaleMode::NoScale);
  st->setAlign("TL");
  st->setDisplayState(display::StageDisplayState::FullScreenInteractive);
  launch_ = platform::art::ArtLibrary::shared().create("$Launch");
  addChild(launch_);
  layout();

  const std::string base = "http://" + defaultLoginDomain() + "/";
  panels_ = framework::Panels::create(base);
  st->addChild(panels_);
  panels_->openLoadingPrompt(false);
  placePrompt();
  // In no-scale mode the stage follows the screen: the design is fitted again on every change.
  // Subscribed after the prompt's own re-centring, so that the prompt is placed last.
  resizeSub_ = st->subscribe(display::Event::RESIZE, [this](platform::core::Event&) {
    layout();
    placePrompt();
  });
  std::weak_ptr<framework::Panels> host = panels_;
  setPanelsFactory([host](const std::string& customPath) -> std::shared_ptr<framework::PanelsFace> {
    if (auto h = host.lock()) return h;
    return framework::Panels::create(customPath);
  });

  if (Kel::initialized()) {
    onKelReady();
  } else {
    initSub_ = Kel::bus().subscribe(framework::KelStatusEvent::INIT, [this](platform::core::Event&) { onKelReady(); });
  }
  initKel(base);
}

void DemoMain::layout() {
  // The desktop (its OS text names Windows) plays a phone in the free orientation, fitted to the
  // stage itself; a device is fitted to its screen in landscape.
  if (Device::os().find("Windows") != std::string::npos) {
    Device::setCustomizeOS(Device::phone);
    Mobile::setLayoutAny(DESIGN_WIDTH, DESIGN_HEIGHT, DESIGN_WIDTH, DESIGN_HEIGHT);
  } else {
    Mobile::setLayoutLandscape(DESIGN_WIDTH, DESIGN_HEIGHT);
  }
}

void DemoMain::placePrompt() {
  // The prompt takes the place of the launch picture's own loading line, under the title; at the
  // centre, where it would stand by itself, it would cover the picture's subtitle.
  if (!launch_ || !panels_) return;
  auto line = platform::art::child<display::TextField>(*launch_, "f_loading");
  line->setVisible(false);
  const display::Point mid = line->localToGlobal({line->width() / 2, line->height() / 2});
  framework::LoadingPrompt& prompt = *panels_->loadingPrompt;
  prompt.setPosition(mid.x - prompt.width() * prompt.scaleX() / 2, mid.y - prompt.height() * prompt.scaleY() / 2);
}

void DemoMain::onKelReady() {
  initSub_.reset();
  if (initAt_ >= 0) return;
  auto* runtime = platform::core::Runtime::current();
  initAt_ = runtime ? runtime->now() : 0;
  if (launch_) {
    removeChild(launch_.get());
    launch_.reset();
  }
  Kel::closeLoadingPrompt();
  panels_->loadingPrompt->centre();  // where the prompt stands for the rest of the run
  Kel::setLang("cn");
  screen_ = std::make_unique<SampleScreen>(*this);
  Kel::createAlert(Kel::getDictID(NOTICE_ID), "");
}

std::string DemoMain::summary() const {
  const std::string base = customPath.empty() ? "http://" + defaultLoginDomain() + "/" : customPath;
  if (initAt_ < 0) {
    const auto* data = sstatus.statusData(sstatus.nowStatus());
    return "no Init yet: the start-up chain is in " + (data ? data->note : std::string("?")) + " on " + base;
  }
  std::string line;
  if (Kel::networkError()) {
    line = "nothing loaded from " + base + " within " + std::to_string(NETWORK_LIMIT_MS) +
           " ms: network-error fallback";
  } else {
    std::string langs;
    for (const std::string& code : objLang.codes()) langs += (langs.empty() ? "" : " ") + code;
    line = "configuration, language and dictionary archives (" + langs + ") and hall codes loaded from " + base;
  }
  line += "; Init at " + std::to_string(initAt_) + " ms";
  if (panels_ && panels_->alertVisible())
    line += "; alert shown: \"" + panels_->alertPanel->textField()->text() + "\"";
  else
    line += "; no alert shown";
  return line;
}

}  // namespace app
