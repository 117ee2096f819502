#pragma once
// The panel host on a stage with the facade initialised over it, as the end of the start-up
// chain leaves them, on a manual clock; every program-wide value is reset around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/kel/layout/Device.h"
#include "framework/kel/layout/NativeAlertDialogAlert.h"
#include "framework/kel/panels/PanelCentre.h"
#include "framework/kel/panels/Panels.h"
#include "framework/utils/AppRun.h"
#include "platform/core/Settings.h"
#include "platform/device/Browser.h"
#include "platform/device/InAppWebView.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/NativeAlert.h"
#include "platform/display/Stage.h"
#include "platform/display/TextMeasurer.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace panelstest {

// Every text measures `height` pixels high (and half its size per byte across).
class FixedHeightMeasurer final : public platform::display::TextMeasurer {
 public:
  explicit FixedHeightMeasurer(double height) : height_(height) {}
  platform::display::TextMetrics measure(const std::string& text, const platform::display::ResolvedTextFormat& f,
                                         double) override {
    return {static_cast<double>(text.size()) * f.size / 2, height_, 1};
  }

 private:
  double height_;
};

inline void resetProgramWide() {
  framework::NativeAlertDialogAlert::resetForTests();
  framework::Kel::resetForTests();
  framework::AppRun::resetForTests();
  framework::Device::resetForTests();
  framework::Panels::setMusicPanelFactory(nullptr);
  framework::Panels::setExchangePanelFactory(nullptr);
  framework::Panels::setHelpMovFactory(nullptr);
  platform::device::resetProfile();
  platform::device::setNativeAlertHandler(nullptr);
  platform::device::Browser::resetForTests();
  platform::device::InAppWebView::setEngine(nullptr);
  platform::display::TextMeasurer::setCurrent(nullptr);
}

class PanelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramWide();
    framework::loadPanelsArt();  // from the repository's assets, before a test moves "assets-dir"
    platform::core::Settings::instance().set("data-dir", dataDir.path());
    stage = platform::display::Stage::create(loop.runtime);
    main = std::make_shared<framework::KelSuperClass>();
    stage->addChild(main);
  }
  void TearDown() override {
    panels.reset();
    resetProgramWide();
    platform::core::Settings::instance().clear("data-dir");
    platform::core::Settings::instance().clear("assets-dir");
  }

  // The host built and the facade initialised over it; `frames` frames then run (the first one
  // sends "Init").
  void start(int frames = 1, framework::XmlDocMap dict = {}) {
    if (!panels) panels = framework::Panels::create("");
    framework::Kel::init(main, framework::parseXml("<data><bgm/><program/></data>"), {}, dict, 1136, 640, panels);
    stage->addChild(panels);
    for (int i = 0; i < frames; ++i) frame();
  }
  // Exactly one more frame of the loop.
  void frame() {
    auto n = loop.runtime.frameCount();
    while (loop.runtime.frameCount() == n) loop.advance(1);
  }
  // Past every fade (the longest is 0.5 s).
  void settle() { loop.advance(600); }

  testsupport::TempDir dataDir;
  testsupport::ManualLoop loop;
  std::shared_ptr<platform::display::Stage> stage;
  std::shared_ptr<framework::KelSuperClass> main;
  std::shared_ptr<framework::Panels> panels;
};

}  // namespace panelstest
