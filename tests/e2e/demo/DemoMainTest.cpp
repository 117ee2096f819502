// The client's main object against the operator simulator in-process: the start-up chain reaches
// the simulator through the built-in domain and the host mappings, as the program does, and the
// notice and the sample screen follow "Init".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DemoMain.h"
#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/kel/layout/Device.h"
#include "framework/kel/layout/NativeAlertDialogAlert.h"
#include "framework/utils/AppRun.h"
#include "framework/utils/ButtonEx.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Stage.h"
#include "platform/net/http/HttpClient.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/house/House.h"

using app::DemoMain;
using framework::Kel;
namespace display = platform::display;

namespace {

// Starts `DemoMain` on a stage with a simulator in the same process, and checks the state before
// any message has been pumped, the state after initialisation, and how the sample screen reacts
// with the notice open and closed. Much of what the client uses is program-wide, so the fixture
// resets it around each test. The simulator has to be running and its host mappings stored in the
// settings before the main object goes on the stage, because the start-up chain begins there.
constexpr const char* kConfigPath = "/app/flash/publicvxk/common/config.xml";

// Called at both ends of a test: before, so that nothing left by an earlier suite leaks in, and
// after, once the main object and the stage have been let go.
void resetProgramWide() {
  framework::NativeAlertDialogAlert::resetForTests();
  Kel::resetForTests();
  framework::AppRun::resetForTests();
  framework::Device::resetForTests();
  framework::KelSuperClass::setPanelsFactory(nullptr);
  platform::device::resetProfile();
}

class DemoE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramWide();
    auto& lib = platform::art::ArtLibrary::shared();
    // The art library is shared by the whole program and is not reset between tests, so one known
    // name per package tells whether it still has to be loaded.
    if (!lib.has("WidgetSampleScreen")) {
      ASSERT_TRUE(lib.load("assets/art/widgets").ok());
    }
    if (!lib.has("$Launch")) {
      ASSERT_TRUE(lib.load("assets/art/panels").ok());
    }
    auto& settings = platform::core::Settings::instance();
    settings.set("data-dir", dataDir.path());
    house::HouseOptions o;
    // Port 0 lets the system choose a free port, so the real numbers exist only after `start()`;
    // that is why the mappings are read from the house below it.
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<house::House>(loop.runtime, o);
    auto started = house->start();
    ASSERT_TRUE(started.ok()) << started.error().describe();
    for (const std::string& m : house->connectTo()) settings.add("connect-to", m);
    stage = display::Stage::create(loop.runtime);
    main = std::make_shared<DemoMain>();
    // When this returns the chain is already at its first status, "s_loadConfig", which the first
    // test reads without pumping the loop.
    stage->addChild(main);
  }
  void TearDown() override {
    main.reset();
    stage.reset();
    resetProgramWide();
    // The simulator waits for the connections that are still open when it stops.
    platform::net::http::HttpClient::shared().closeIdleConnections();
    house.reset();
    auto& settings = platform::core::Settings::instance();
    settings.clear("data-dir");
    // Mappings are added one by one, so without this the next test would still carry those of a
    // simulator that has stopped.
    settings.clear("connect-to");
  }

  // `initAt()` is negative until "Init" has happened; a false result means the wait ran out.
  bool waitForInit() { return loop.pumpUntil([&] { return main->initAt() >= 0; }, 10000); }
  void click(const display::DisplayObject& target) {
    // The middle is worked out in the target's own coordinates and then converted, so a target
    // nested in moved parents is still hit.
    const display::Point p = target.localToGlobal({target.width() / 2, target.height() / 2});
    stage->pointerMove(p.x, p.y);
    stage->pointerDown(p.x, p.y);
    stage->pointerUp(p.x, p.y);
  }

  testsupport::TempDir dataDir;
  testsupport::ManualLoop loop;
  std::unique_ptr<house::House> house;
  std::shared_ptr<display::Stage> stage;
  std::shared_ptr<DemoMain> main;
};

TEST_F(DemoE2E, LoadsFromTheDefaultLoginDomainWithThePromptShownThenRaisesTheNoticeOnInit) {
  // On the stage: set up as the shell sets it, the chain started, the prompt over the launch art.
  EXPECT_EQ(stage->scaleMode(), display::StageScaleMode::NoScale);
  EXPECT_EQ(stage->align(), "TL");
  EXPECT_EQ(stage->displayState(), display::StageDisplayState::FullScreenInteractive);
  EXPECT_EQ(main->customPath, "http://www.vipbac.example/");
  EXPECT_EQ(main->sstatus.statusData(main->sstatus.nowStatus())->note, "s_loadConfig");
  ASSERT_TRUE(main->launch());
  EXPECT_EQ(main->launch()->parent(), main.get());
  EXPECT_EQ(main->scaleX(), 1);  // the 1136 x 640 stage is the design, one to one
  ASSERT_TRUE(main->panels());
  EXPECT_TRUE(main->panels()->loadingPrompt->visible());
  EXPECT_GT(main->panels()->loadingPrompt->y(), 480) << "in the launch picture's loading line, clear of its subtitle";
  // The last child is drawn in front, so the prompt lies over the launch art.
  EXPECT_EQ(stage->getChildIndex(main->panels().get()), stage->numChildren() - 1);
  EXPECT_FALSE(main->sampleScreen());

  ASSERT_TRUE(waitForInit()) << main->summary();
  EXPECT_FALSE(Kel::networkError());
  EXPECT_EQ(house->requests(kConfigPath), 1u);
  EXPECT_EQ(Kel::getTotalLangs().size(), 3u);
  EXPECT_EQ(Kel::getHallCode("32"), "vip");
  // The chain took the host built ahead of it.
  EXPECT_EQ(Kel::panels(), main->panels());
  EXPECT_FALSE(main->launch());
  EXPECT_FALSE(main->panels()->loadingPrompt->visible());
  // The prompt is 28 high on a stage of 640, which gives 306; during loading it stood below 480.
  EXPECT_EQ(main->panels()->loadingPrompt->y(), (640 - 28) / 2) << "back in the centre for later use";
  ASSERT_TRUE(main->sampleScreen());
  EXPECT_EQ(main->sampleScreen()->root()->parent(), main.get());
  EXPECT_EQ(Kel::getLanguage(), "cn");
  EXPECT_TRUE(main->panels()->alertVisible());
  EXPECT_EQ(main->panels()->alertPanel->textField()->text(), "尚未开放。");
  EXPECT_EQ(main->panels()->alertPanel->titleField()->text(), "");
}

TEST_F(DemoE2E, TheSampleScreenAnswersOnceTheNoticeIsClosed) {
  ASSERT_TRUE(waitForInit()) << main->summary();
  app::SampleScreen& screen = *main->sampleScreen();
  screen.script(loop.runtime, *stage);
  // The second run below gets the same 1600 ms and does reach its pick, so a missing pick here
  // comes from the notice and not from too little time.
  loop.advance(1600);
  EXPECT_EQ(screen.pickedText().find("Picked: 第3"), std::string::npos) << "the notice is modal";
  EXPECT_EQ(framework::ButtonEx::lang(), "cn");

  click(*main->panels()->alertPanel->exitButton());
  loop.advance(600);  // the box and the mask fade out
  EXPECT_FALSE(main->panels()->alertVisible());
  // The same script again, so the closed notice is the one difference between the two runs.
  screen.script(loop.runtime, *stage);
  loop.advance(1600);
  EXPECT_NE(screen.pickedText().find("第3首 Track 3 (live03)"), std::string::npos) << screen.pickedText();
  EXPECT_EQ(framework::ButtonEx::lang(), "us");  // the language button went on from "cn"
}

}  // namespace
