/*
 * Checks the device layer through state shared by the whole process: the settings, the current
 * profile, the alert handler, the recorded browser pages and the lifecycle. A test writes a
 * setting or calls a device function, then reads the result back from that shared state, a
 * returned Result, an event list or the captured log. Since the state outlives a test, the fixture
 * resets it on both sides of each one. Pages are recorded instead of opened, because a manual
 * clock makes the layer headless, while the detached program test starts a real process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Settings.h"
#include "platform/device/Browser.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/InAppWebView.h"
#include "platform/device/Lifecycle.h"
#include "platform/device/NativeAlert.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace device = platform::device;
using platform::core::Settings;

namespace {

class DeviceLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    device::resetProfile();
    device::Browser::resetForTests();
    device::Lifecycle::instance().resetForTests();
  }
  // The settings go first, so that a profile worked out after the reset can't pick up the value a
  // test left behind.
  void TearDown() override {
    Settings::instance().clear("device");
    Settings::instance().clear("open-url");
    device::resetProfile();
    // The alert test's handler captures a local vector by reference, so it must not stay installed
    // once that test has ended.
    device::setNativeAlertHandler(nullptr);
    device::Browser::resetForTests();
    device::Lifecycle::instance().resetForTests();
  }
  // As a fixture member it is built before SetUp and destroyed after TearDown, so both resets run
  // while the loop exists.
  testsupport::ManualLoop loop;
};

TEST_F(DeviceLayer, TheSettingChoosesTheProfile) {
  struct Case {
    const char* setting;  // nullptr: unset
    const char* name;
    const char* osWord;
    int w, h;
    double dpi;
  } cases[] = {
      {nullptr, "desktop", "Windows", 1920, 1080, 96},
      {"desktop", "desktop", "Windows", 1920, 1080, 96},
      {"phone", "phone", "Linux", 1136, 640, 326},
      {"tablet", "tablet", "Linux", 2048, 1536, 264},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    if (c.setting) Settings::instance().set("device", c.setting);
    else Settings::instance().clear("device");
    // Drops the profile of the previous round, so the next profile() call follows the setting just
    // written.
    device::resetProfile();
    const auto& p = device::profile();
    EXPECT_EQ(p.name, c.name);
    // Only one word of the system text is required; the rest may change without failing the test.
    EXPECT_NE(p.os.find(c.osWord), std::string::npos) << p.os;
    EXPECT_EQ(p.screenResolutionX, c.w);
    EXPECT_EQ(p.screenResolutionY, c.h);
    EXPECT_EQ(p.screenDPI, c.dpi);
    EXPECT_EQ(p.runtimeKind, "application");
  }
}

TEST_F(DeviceLayer, AnUnknownProfileIsTheDesktopWithAWarning) {
  testsupport::LogCapture logs;
  Settings::instance().set("device", "toaster");
  EXPECT_EQ(device::profile().name, "desktop");
  EXPECT_TRUE(logs.contains("toaster"));
  // A profile given by a backend replaces the setting's until reset.
  device::DeviceProfile p = device::profileNamed("phone");
  // The phone preset is 1136 wide, so reading back 960 proves that the profile handed over is used
  // and not a preset looked up by name.
  p.screenResolutionX = 960;
  device::setProfile(p);
  EXPECT_EQ(device::profile().screenResolutionX, 960);
  device::resetProfile();
  // "toaster" is still set here, so the reset leads back through the same fallback to the desktop.
  EXPECT_EQ(device::profile().name, "desktop");
}

// Each launch is logged as reason, first argument and query, joined by bars. launch() turns into
// an openUrl request once the setting is there, while requestLaunch() uses just what it is given:
// the third call reports "standard||" although the setting still holds an address. The query is
// the part between "?" and "#", with escapes kept, so "a%2Bb" stays as it is; an address with no
// "?" gives an empty query.
TEST_F(DeviceLayer, TheLaunchRequestComesFromTheOpenUrlSetting) {
  auto& life = device::Lifecycle::instance();
  std::vector<std::string> seen;
  life.on<device::LaunchEvent>(device::LaunchEvent::LAUNCH, [&](device::LaunchEvent& e) {
    seen.push_back(e.reason + "|" + (e.arguments.empty() ? "" : e.arguments[0]) + "|" + e.query());
  });
  life.launch();
  Settings::instance().set("open-url", "vipbac://open?auth=a%2Bb&u=xyz#top");
  life.launch();
  life.requestLaunch(device::LaunchEvent::STANDARD);
  life.requestLaunch(device::LaunchEvent::OPEN_URL, {"vipbac://open"});
  EXPECT_EQ(seen, (std::vector<std::string>{"standard||", "openUrl|vipbac://open?auth=a%2Bb&u=xyz#top|auth=a%2Bb&u=xyz",
                                            "standard||", "openUrl|vipbac://open|"}));
}

TEST_F(DeviceLayer, ActivationNoticesOnlyOnChangeAndQuitStopsTheLoop) {
  auto& life = device::Lifecycle::instance();
  testsupport::EventRecorder rec(life, {device::Lifecycle::ACTIVATE, device::Lifecycle::DEACTIVATE,
                                        device::Lifecycle::EXITING});
  life.deactivate();  // starts inactive: nothing
  life.activate();
  life.activate();
  life.deactivate();
  life.setKeepAwake(true);
  EXPECT_TRUE(life.keepAwake());
  // Called while already inactive, so the record gains only "exiting" and no second "deactivate".
  life.quit();
  EXPECT_EQ(rec.joined(), "activate,deactivate,exiting");
  EXPECT_TRUE(loop.runtime.quitRequested());
}

TEST_F(DeviceLayer, HeadlessPagesAreRecordedAndOnlyWebAddressesPass) {
  testsupport::LogCapture logs;
  ASSERT_TRUE(device::headless());  // a manual clock
  EXPECT_TRUE(device::Browser::open("https://m.example.test/app/GameBetRecord.php?sid=SECRET42&lang=cn").ok());
  EXPECT_TRUE(device::Browser::open("HTTP://m.example.test/kel/app/help.php", "help").ok());
  // None of these may reach the record. "--help" has no scheme and would look like an option to a
  // launched program; the ftp address carries the marker too, so the log check at the end also
  // covers refused addresses.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "--help", "", "ftp://x/?sid=SECRET42"}) {
    SCOPED_TRACE(bad);
    auto r = device::Browser::open(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "refused");
  }
  // An ASSERT, because the lines below index the list; two entries mean the five refused addresses
  // left no trace.
  ASSERT_EQ(device::Browser::recorded().size(), 2u);
  EXPECT_EQ(device::Browser::recorded()[0].url, "https://m.example.test/app/GameBetRecord.php?sid=SECRET42&lang=cn");
  EXPECT_EQ(device::Browser::recorded()[1].windowName, "help");
  EXPECT_FALSE(logs.contains("SECRET42"));
}

TEST_F(DeviceLayer, TheBrowserGetsTheAddressAsOneArgument) {
  // Full of characters a shell would act on. The address must stay one unchanged element of the
  // argument list, while the logged form is cut at the first "?" or "#".
  const std::string url = "https://x.test/a?b=1&c=$(reboot);`id` 'q'";
  EXPECT_EQ(device::Browser::launchArgs(url), (std::vector<std::string>{"xdg-open", url}));
  EXPECT_EQ(device::addressForLog(url), "https://x.test/a");
  EXPECT_EQ(device::addressForLog("https://x.test/p#frag"), "https://x.test/p");
}

TEST_F(DeviceLayer, ADetachedProgramGetsItsArgumentsLiterally) {
  // The program copies a file to the name given; the name holds shell syntax that a shell
  // would have acted on. The spawn returns once the program has been executed; the test then
  // waits, bounded, for the detached program's own work.
  testsupport::TempDir dir;
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before cp
    // starts.
    std::ofstream(dir.file("source.txt")) << "page";
  }
  const std::string target = dir.file("a;b $(echo x) `id`.txt");
  auto r = device::spawnDetached({"cp", dir.file("source.txt"), target});
  ASSERT_TRUE(r.ok()) << r.error().describe();
  EXPECT_TRUE(loop.pumpUntil([&] { return std::filesystem::exists(target); }));
  // source.txt and the target, nothing else. Had a shell split the name at ";", the copy would
  // have been called "a" and the wait above would have failed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);

  // A program that can't be executed is reported to the caller, detached or not. The same holds
  // for a plain file, which a stream creates without execute permission, and for an empty list.
  auto missing = device::spawnDetached({"no-such-program-here"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "spawn");
  auto notExecutable = device::spawnDetached({dir.file("source.txt")});
  EXPECT_FALSE(notExecutable.ok());
  EXPECT_FALSE(device::spawnDetached({}).ok());
}

TEST_F(DeviceLayer, TheWebViewBlanksOpensAndRefuses) {
  testsupport::LogCapture logs;
  device::InAppWebView view;
  EXPECT_EQ(view.location(), "about:blank");
  view.setViewPort({10, 20, 300, 200});
  view.loadURL("https://m.example.test/kel/app/bulletin.php?sid=SECRET42");
  // A refused address enters neither the history nor the browser record. about:blank enters the
  // history alone, hence two history entries but one recorded page.
  view.loadURL("file:///etc/passwd");
  view.loadURL("about:blank");
  EXPECT_EQ(view.location(), "about:blank");
  EXPECT_EQ(view.history(), (std::vector<std::string>{"https://m.example.test/kel/app/bulletin.php?sid=SECRET42", "about:blank"}));
  ASSERT_EQ(device::Browser::recorded().size(), 1u);
  EXPECT_EQ(view.viewPort(), (platform::display::Rectangle{10, 20, 300, 200}));
  EXPECT_FALSE(logs.contains("SECRET42"));
}

TEST_F(DeviceLayer, TheNativeAlertFailsUnlessADeviceFacilityIsThere) {
  for (const char* name : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(name);
    device::setProfile(device::profileNamed(name));
    auto r = device::showNativeAlert("text", "title");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "unsupported");
  }
  std::vector<std::string> shown;
  device::setNativeAlertHandler([&](const std::string& m, const std::string& t) -> platform::core::Result<void> {
    shown.push_back(t + ":" + m);
    return {};
  });
  // The profile is still "tablet" from the loop, which was refused a moment ago: the handler alone
  // makes the difference. It receives the message first and the title second.
  EXPECT_TRUE(device::showNativeAlert("text", "title").ok());
  EXPECT_EQ(shown, std::vector<std::string>{"title:text"});
}

}  // namespace
