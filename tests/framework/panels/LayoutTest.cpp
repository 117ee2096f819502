#include <gtest/gtest.h>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/layout/Device.h"
#include "framework/kel/layout/Mobile.h"
#include "framework/kel/layout/WebView.h"
#include "tests/framework/panels/PanelsFixture.h"
#include "tests/support/Input.h"

namespace {

using framework::Device;
using framework::Kel;
using framework::Mobile;
using framework::WebView;
namespace display = platform::display;

platform::device::DeviceProfile profile(const std::string& os, int w, int h, double dpi) {
  platform::device::DeviceProfile p = platform::device::profileNamed("phone");
  p.os = os;
  p.screenResolutionX = w;
  p.screenResolutionY = h;
  p.screenDPI = dpi;
  return p;
}

class Layout : public panelstest::PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    Device::setStage(stage);
    Device::setMain(main);
  }
};

TEST_F(Layout, TheDeviceClassAndNameFromTheOsText) {
  // A show-all stage has the design size: 1136 x 640, a diagonal of 1303.87 pixels.
  struct Case {
    const char* os;
    double dpi;
    const char* device;
    const char* name;
  } cases[] = {
      {"iPhone OS 7.0 iPhone5,1", 326, "phone", "iPhone5,1"},
      {"iPhone OS 7.0 iPad3,4", 264, "tablet", "iPad3,4"},
      {"iPhone OS 6.1 iPod5,1", 326, "phone", "iPod5,1"},
      {"iPad OS 7 iPhone", 326, "phone", "iPhone"},  // the model part only, from position 9
      {"iPad OS iPhone", 326, "", ""},               // "iPhone" at position 8 is not searched
      {"iPad OS 7", 326, "", ""},
      {"Linux 3.4.0", 100, "tablet", "antab"},  // 13.0 inches
      {"Linux 3.4.0", 200, "phone", "anfone"},  // 6.5 inches
      {"Linux 3.4.0", 0, "phone", "anfone"},    // unknown DPI: a diagonal of 0, never a division by 0
      {"Windows 10", 96, "", ""},
      {"", 96, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os + std::string(" @") + std::to_string(c.dpi));
    platform::device::setProfile(profile(c.os, 2048, 1536, c.dpi));
    EXPECT_EQ(Device::device(), c.device);
    EXPECT_EQ(Device::deviceName(), c.name);
    EXPECT_TRUE(std::isfinite(Device::screenSize()));
  }
  // The override wins, for the class only.
  platform::device::setProfile(profile("Windows 10", 1920, 1080, 96));
  Device::setCustomizeOS(Device::phone);
  EXPECT_EQ(Device::device(), "phone");
  EXPECT_EQ(Device::deviceName(), "");
}

TEST_F(Layout, ExactlyEightAndAHalfInchesIsAPhone) {
  // A 680 x 510 stage: a diagonal of 850 pixels.
  auto small = display::Stage::create(loop.runtime, 680, 510);
  Device::setStage(small);
  platform::device::setProfile(profile("Linux", 0, 0, 100));
  EXPECT_DOUBLE_EQ(Device::screenSize(), 8.5);
  EXPECT_EQ(Device::device(), "phone");
  platform::device::setProfile(profile("Linux", 0, 0, 99.9));
  EXPECT_EQ(Device::device(), "tablet");
  // Other OS texts measure the screen resolution, not the stage.
  platform::device::setProfile(profile("iPhone OS 7.0 iPhone5,1", 1136, 640, 326));
  EXPECT_NEAR(Device::screenSize(), 4.0, 0.01);
}

TEST_F(Layout, TheProfilesClassTheDevice) {
  struct Case {
    const char* profile;
    const char* device;
    const char* name;
  } cases[] = {{"desktop", "", ""}, {"phone", "phone", "anfone"}, {"tablet", "tablet", "antab"}};
  // The shell sets no scaling: the stage is the screen, one pixel to one.
  stage->setScaleMode(display::StageScaleMode::NoScale);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    platform::device::setProfile(platform::device::profileNamed(c.profile));
    const auto& p = platform::device::profile();
    stage->setScreenSize(p.screenResolutionX, p.screenResolutionY);
    EXPECT_EQ(Device::device(), c.device);
    EXPECT_EQ(Device::deviceName(), c.name);
  }
}

TEST_F(Layout, TheMainObjectFitsTheScreen) {
  struct Case {
    const char* os;
    int w, h;
    const char* orientation;
    double x, y, sx, sy;
  } cases[] = {
      // A 960 x 640 phone stretches the design to fill the screen.
      {"Linux", 960, 640, "landscape", 0, 0, 0.8450704225352113, 1},
      {"Linux", 640, 960, "landscape", 0, 0, 0.8450704225352113, 1},  // the longer side goes across
      // The same screen on a device that is no phone: the uniform fit, bars above and below.
      {"Windows 10", 960, 640, "landscape", 0, 49, 0.8450704225352113, 0.8450704225352113},
      {"Linux", 1136, 640, "landscape", 0, 0, 1, 1},
      // Narrower than the design: s = 1024 / 1136, y = 95.549... cut toward zero.
      {"iPhone OS 7.0 iPad3,4", 1024, 768, "landscape", 0, 95, 0.9014084507042254, 0.9014084507042254},
      // Wider than the design: s = height / 640, bars left and right.
      {"iPhone OS 7.0 iPad3,4", 2000, 800, "landscape", 290, 0, 1.25, 1.25},
      // Unknown screen size: left where it is, at scale 1.
      {"Linux", 0, 0, "landscape", 0, 0, 1, 1},
      {"Linux", 1136, 0, "landscape", 0, 0, 1, 1},
      // Upright: the portrait pair.
      {"Linux", 960, 640, "portrait", 0, 0, 640.0 / 1136, 960.0 / 640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os + std::string(" ") + std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.orientation);
    // 4 inches at this DPI: "Linux" is a phone.
    platform::device::setProfile(profile(c.os, c.w, c.h, 326));
    main->setPosition(-1, -1);
    if (std::string(c.orientation) == "landscape") Mobile::setLayoutLandscape(1136, 640);
    else Mobile::setLayoutPortrait(1136, 640);
    EXPECT_EQ(stage->aspectRatio(), c.orientation);
    EXPECT_EQ(main->x(), c.x);
    EXPECT_EQ(main->y(), c.y);
    EXPECT_DOUBLE_EQ(main->scaleX(), c.sx);
    EXPECT_DOUBLE_EQ(main->scaleY(), c.sy);
  }
}

TEST_F(Layout, TheOverrideMeasuresTheStageAndAnyFollowsTheFullScreen) {
  platform::device::setProfile(profile("Windows 10 (desktop profile)", 1920, 1080, 96));
  Device::setCustomizeOS(Device::phone);
  stage->setScaleMode(display::StageScaleMode::NoScale);
  stage->setScreenSize(960, 640);
  EXPECT_EQ(Mobile::getWidthAndHeight(Mobile::LANDSCAPE), (display::Rectangle{0, 0, 960, 640}));
  EXPECT_EQ(Mobile::getWidthAndHeight(Mobile::PORTRAIT), (display::Rectangle{0, 0, 640, 960}));
  EXPECT_EQ(Mobile::getAspectRatio(), "landscape");
  Mobile::setLayoutAny(1136, 640, 640, 1136);
  EXPECT_EQ(stage->aspectRatio(), "any");
  EXPECT_DOUBLE_EQ(main->scaleX(), 960.0 / 1136);  // a phone of exactly 960 x 640
  stage->setScreenSize(640, 960);
  EXPECT_EQ(Mobile::getAspectRatio(), "portrait");
  Mobile::setLayoutAny(1136, 640, 640, 1136);
  // Upright on a 640 x 960 phone: stretched, 640 / 640 across and 960 / 1136 down.
  EXPECT_DOUBLE_EQ(main->scaleX(), 1);
  EXPECT_DOUBLE_EQ(main->scaleY(), 960.0 / 1136);
  EXPECT_EQ(main->x(), 0);
  // Where the uniformly scaled landscape design would lie on that screen.
  const double s = 960.0 / 1136;
  EXPECT_DOUBLE_EQ(Mobile::getScale(Mobile::LANDSCAPE, 1136, 640), s);
  const display::Rectangle v = Mobile::getViewPort(Mobile::LANDSCAPE, 1136, 640);
  EXPECT_DOUBLE_EQ(v.x, 0);
  EXPECT_DOUBLE_EQ(v.y, (640 - 640 * s) / 2);
  EXPECT_DOUBLE_EQ(v.width, 960);
  EXPECT_DOUBLE_EQ(v.height, 640 * s);
}

// ---- web view ---------------------------------------------------------------------------------

class InAppPages : public Layout {
 protected:
  std::shared_ptr<WebView> addWebView() {
    auto w = WebView::create();
    main->addChild(w);
    return w;
  }
  // A device whose web view draws the page itself, in its port.
  void withPageEngine() {
    platform::device::InAppWebView::setEngine(
        [this](const std::string& url, const display::Rectangle&) { drawn.push_back(url); });
  }
  std::vector<std::string> drawn;
};

TEST_F(InAppPages, APageShowsBelowTheButtonStripOfAPhone) {
  platform::device::setProfile(profile("Linux", 960, 640, 326));
  withPageEngine();
  start();
  auto web = addWebView();
  EXPECT_FALSE(web->backdrop()->visible());
  EXPECT_EQ(web->btnKeepHeight(), 48);
  EXPECT_EQ(web->closeButton()->scaleX(), 2);
  const std::string url = "https://m.example.test/kel/app/help.php?GameType=3001&lang=cn&rnd=1";
  web->show("landscape", 1136, 640, url);
  EXPECT_TRUE(web->backdrop()->visible());
  EXPECT_EQ(web->backdrop()->getBounds(web->backdrop().get()).width, 1136);
  EXPECT_EQ(web->closeButton()->x(), 1136 - web->closeButton()->width() - 6);
  EXPECT_EQ(web->closeButton()->y(), 0);
  // The port follows the uniform fit (s = 960 / 1136) even though the layout stretches.
  const double s = 960.0 / 1136;
  const display::Rectangle port = web->webView().viewPort();
  EXPECT_DOUBLE_EQ(port.x, 0);
  EXPECT_DOUBLE_EQ(port.y, (640 - 640 * s) / 2 + 48 * s);
  EXPECT_DOUBLE_EQ(port.width, 960);
  EXPECT_DOUBLE_EQ(port.height, 640 * s - 48 * s);
  EXPECT_EQ(web->webView().location(), url);
  EXPECT_EQ(drawn, (std::vector<std::string>{url}));
  EXPECT_TRUE(platform::device::Browser::recorded().empty()) << "drawn in the frame, not sent to a browser";
}

TEST_F(InAppPages, APageSentToTheBrowserLeavesTheScreenUncovered) {
  start();
  // What the page would have covered: the table.
  auto table = display::Sprite::create("table");
  table->graphics().beginFill(0x2E7D32);
  table->graphics().drawRect(0, 0, 1136, 640);
  main->addChild(table);
  auto web = addWebView();
  int tableClicks = 0;
  auto sub = table->subscribe(display::MouseEvent::CLICK, [&](platform::core::Event&) { ++tableClicks; });
  const std::string url = "https://m.example.test/kel/app/help.php?GameType=3001&lang=cn&rnd=1";
  web->show("landscape", 1136, 640, url);
  ASSERT_EQ(platform::device::Browser::recorded().size(), 1u);  // headless: recorded, not opened
  EXPECT_EQ(platform::device::Browser::recorded()[0].url, url);
  EXPECT_FALSE(web->backdrop()->visible()) << "no empty frame over the table";
  testsupport::click(*stage, 568, 320);
  EXPECT_EQ(tableClicks, 1) << "the table still takes presses";

  // A machine where no browser starts: the player is told once per page, in one line.
  platform::device::Browser::setStarterForTests(
      [](const std::string&) -> platform::core::Result<void> { return platform::core::makeError("spawn", "none"); });
  web->show("landscape", 1136, 640, url);
  frame();
  EXPECT_FALSE(web->backdrop()->visible());
  ASSERT_TRUE(panels->alertVisible());
  EXPECT_EQ(panels->alertPanel->textField()->text(), WebView::NO_BROWSER_TEXT);
  EXPECT_EQ(panels->alertPanel->textField()->numLines(), 1);
  EXPECT_EQ(framework::Kel::queuedAlertCount(), 0u);
}

TEST_F(InAppPages, OtherDevicesKeepTheNarrowStrip) {
  platform::device::setProfile(profile("iPhone OS 7.0 iPad3,4", 1024, 768, 264));
  start();
  auto web = addWebView();
  EXPECT_EQ(web->btnKeepHeight(), 24);
  EXPECT_EQ(web->closeButton()->scaleX(), 1);
  web->show("landscape", 1136, 640, "https://m.example.test/app/jackpot.php");
  EXPECT_DOUBLE_EQ(web->webView().viewPort().y, 95.54929577464787 + 24 * (1024.0 / 1136));
}

TEST_F(InAppPages, ItHidesOnUnloadOnAnyTurnAndOnItsButton) {
  withPageEngine();
  start();
  auto web = addWebView();
  auto showPage = [&] {
    web->show("landscape", 1136, 640, "https://m.example.test/app/showjp.php");
    ASSERT_TRUE(web->backdrop()->visible());
  };
  auto expectHidden = [&](const char* why) {
    SCOPED_TRACE(why);
    EXPECT_FALSE(web->backdrop()->visible());
    EXPECT_EQ(web->webView().location(), "about:blank");
    EXPECT_EQ(web->webView().viewPort(), (display::Rectangle{0, 0, 0, 0}));
  };
  showPage();
  Kel::unloadGame();
  expectHidden("UnloadGame");
  showPage();
  stage->setOrientation("rotatedLeft");
  expectHidden("turn");
  showPage();
  display::Point p = web->closeButton()->localToGlobal({30, 10});
  testsupport::click(*stage, p.x, p.y);
  expectHidden("close button");
  // A second page replaces the first.
  showPage();
  web->show("landscape", 1136, 640, "https://m.example.test/app/jackpot.php");
  EXPECT_EQ(web->webView().location(), "https://m.example.test/app/jackpot.php");
}

TEST_F(InAppPages, NothingReachesAWebViewThatIsGone) {
  start();
  auto web = addWebView();
  web->show("landscape", 1136, 640, "https://m.example.test/app/showjp.php");
  main->removeChild(web);
  web.reset();
  Kel::unloadGame();
  stage->setOrientation("rotatedRight");
}

}  // namespace
