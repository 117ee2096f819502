#pragma once
// The shell against the operator simulator in-process: the client reaches it through its
// built-in domains and the host mappings, as the program does, on the test's manual clock.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/GameStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/kel/layout/Device.h"
#include "framework/kel/layout/NativeAlertDialogAlert.h"
#include "framework/utils/AppRun.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Lifecycle.h"
#include "platform/display/Stage.h"
#include "shell/Main.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/house/House.h"

namespace shelltest {

// This state outlives a fixture, so it is reset both before and after a test; otherwise one test's
// factories or profile would reach the next.
inline void resetProgramWide() {
  framework::NativeAlertDialogAlert::resetForTests();
  framework::Kel::resetForTests();
  framework::AppRun::resetForTests();
  framework::Device::resetForTests();
  framework::KelSuperClass::setPanelsFactory(nullptr);
  shell::MainConfig::setGameFactory(nullptr);
  platform::device::resetProfile();
  platform::device::Lifecycle::instance().resetForTests();
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramWide();
    auto& lib = platform::art::ArtLibrary::shared();
    for (const char* folder : {"assets/art/widgets", "assets/art/panels", "assets/art/shell"}) {
      ASSERT_TRUE(lib.load(folder).ok()) << folder;
    }
    auto& settings = platform::core::Settings::instance();
    settings.set("data-dir", dataDir.path());
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<house::House>(loop.runtime, o);
    auto started = house->start();
    ASSERT_TRUE(started.ok()) << started.error().describe();
    if (mapHouse) {
      for (const std::string& m : house->connectTo()) settings.add("connect-to", m);
    }
    stage = platform::display::Stage::create(loop.runtime);
    framework::Kel::addEventListener(framework::GameStatusEvent::InitGame, [this](platform::core::Event&) {
      gameStatus.push_back("InitGame");
    });
    framework::Kel::addEventListener(framework::GameStatusEvent::StartGame, [this](platform::core::Event& e) {
      auto& g = *e.as<framework::GameStatusEvent>();
      gameStatus.push_back("StartGame");
      lastZorvi = g.zorvi;
      lastId = g.id;
    });
  }
  void TearDown() override {
    entry.reset();
    stage.reset();
    resetProgramWide();
    house.reset();
    auto& settings = platform::core::Settings::instance();
    for (const char* k : {"data-dir", "connect-to", "open-url", "hand-off-phrase", "device", "test-site", "dev-site"}) settings.clear(k);
  }

  void startShell() {
    entry = shell::Entry::create();
    stage->addChild(entry);
  }
  shell::Main& main() { return *entry->main(); }
  shell::LoginView& view() { return *main().ui()->loginView; }

  // Frames at standing program time while the peer answers, then one frame of program time,
  // until `done` holds; false after `maxProgramMs` of program time.
  bool drive(const std::function<bool()>& done, std::int64_t maxProgramMs = 40000) {
    const std::int64_t until = loop.now() + maxProgramMs;
    while (!done()) {
      if (loop.now() > until) return false;
      if (loop.pumpUntil(done, 15)) return true;
      loop.advance(34);
    }
    return true;
  }
  bool ready() {
    return drive([&] { return entry->main()->ui() != nullptr; });
  }
  std::string state() { return main().stateName(); }
  std::string alertText() {
    auto p = main().panels();
    return p && p->alertVisible() ? p->alertPanel->textField()->text() : "";
  }
  // A press of a login-view control by the mouse, through the stage.
  void press(const std::string& name, testsupport::Cursor cursor = testsupport::Cursor::Any) {
    ASSERT_TRUE(testsupport::pressControl(*stage, view(), name, cursor));
  }
  // The alert closed by its close button, as the player closes it before typing again.
  void closeAlertByPress() {
    auto p = main().panels();
    ASSERT_TRUE(p && p->alertVisible()) << "no alert to close";
    ASSERT_TRUE(testsupport::pressControl(*stage, *p->alertPanel, "f_exit", testsupport::Cursor::Hand));
    ASSERT_TRUE(drive([&] { return !p->alertVisible(); })) << "the alert stays after its close button";
  }
  // Each field pressed and typed into as the player does (what was in it first is cleared).
  void type(const std::string& account, const std::string& password) {
    for (const auto& [field, text] : {std::pair{"f_idInput", account}, std::pair{"f_pwdInput", password}}) {
      press(field);
      ASSERT_EQ(stage->focus().get(), view().art()->getChildByName(field).get()) << field << " takes no typing";
      static_cast<platform::display::TextField&>(*stage->focus()).setText("");
      if (!text.empty()) stage->textInput(text);
    }
  }

  bool mapHouse = true;
  testsupport::TempDir dataDir;
  // Declared before house and stage, which are built on its runtime, so it is destroyed after
  // them.
  testsupport::ManualLoop loop;
  std::unique_ptr<house::House> house;
  std::shared_ptr<platform::display::Stage> stage;
  std::shared_ptr<shell::Entry> entry;
  std::vector<std::string> gameStatus;
  std::string lastZorvi, lastId;
};

}  // namespace shelltest
