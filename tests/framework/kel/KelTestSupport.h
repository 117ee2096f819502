#pragma once
// A stage with the shell's main object on it, the facade reset around each test, and a data
// folder of its own for the local records.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/utils/AppRun.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"
#include "platform/display/TextMeasurer.h"
#include "tests/framework/kel/KelFakes.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace kelfakes {

class KelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    framework::AppRun::resetForTests();
    framework::Kel::resetForTests();
    platform::display::TextMeasurer::setCurrent(nullptr);
    platform::core::Settings::instance().set("data-dir", dataDir.path());
    stage = platform::display::Stage::create(loop.runtime);
    main = std::make_shared<framework::KelSuperClass>();
    framework::Kel::setHallFactory([this](const std::string& name) {
      auto h = std::make_shared<FakeHall>();
      hallsMade.push_back(name);
      halls.push_back(h);
      return h;
    });
  }
  void TearDown() override {
    framework::Kel::resetForTests();
    framework::AppRun::resetForTests();
    platform::core::Settings::instance().clear("data-dir");
  }

  // Initialises the facade directly, as the end of the start-up chain does.
  void initFacade(framework::XmlDoc config = nullptr, framework::XmlDocMap lang = {}, framework::XmlDocMap dict = {}) {
    if (!main->stage()) stage->addChild(main);
    if (!config) config = framework::parseXml("<data><bgm/><program/></data>");
    framework::Kel::init(main, config, lang, dict, 1136, 640, panels);
    stage->addChild(panels->host);
  }
  // Exactly one more frame of the loop.
  void frame() {
    auto n = loop.runtime.frameCount();
    while (loop.runtime.frameCount() == n) loop.advance(1);
  }

  testsupport::TempDir dataDir;
  testsupport::ManualLoop loop;
  std::shared_ptr<platform::display::Stage> stage;
  std::shared_ptr<framework::KelSuperClass> main;
  std::shared_ptr<FakePanels> panels = std::make_shared<FakePanels>();
  std::vector<std::string> hallsMade;
  std::vector<std::shared_ptr<FakeHall>> halls;
};

inline framework::XmlDocMap docs(std::initializer_list<std::pair<std::string, std::string>> byCode) {
  framework::XmlDocMap m;
  for (const auto& [code, xml] : byCode) m.set(code, framework::parseXml(xml));
  return m;
}

}  // namespace kelfakes
