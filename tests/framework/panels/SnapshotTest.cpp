#include <gtest/gtest.h>

#include <filesystem>

#include "framework/kel/Kel.h"
#include "framework/kel/layout/WebView.h"
#include "platform/art/ArtLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/framework/panels/PanelsFixture.h"

// Renders the alert box and the loading prompt as the program draws them (pango text, the real
// art) and writes the frames under build/snapshots/ for review; the checks below only make sure
// the windows are where they should be and drawn at all.

namespace {

using framework::Kel;
namespace display = platform::display;

class PanelSnapshots : public panelstest::PanelsFixture {
 protected:
  void SetUp() override {
    platform::render::installTextMeasurer();
    PanelsFixture::SetUp();
    // A felt table under the panels, so the mask and the glow show.
    auto felt = display::Sprite::create("felt");
    felt->graphics().beginFill(0x0B5D1E);
    felt->graphics().drawRect(0, 0, 1136, 640);
    felt->graphics().endFill();
    main->addChild(felt);
    std::filesystem::create_directories("build/snapshots");
  }
  void TearDown() override {
    PanelsFixture::TearDown();
    display::TextMeasurer::setCurrent(nullptr);
  }
  std::uint32_t rgb(std::uint32_t argb) const { return argb & 0xFFFFFF; }

  platform::render::Renderer renderer{1136, 640};
};

TEST_F(PanelSnapshots, AlertBox) {
  start();
  Kel::createAlert("您的余额不足，请先充值后再下注。\nYour balance is too low: please top up before you bet.",
                   "提示 Notice");
  settle();
  renderer.render(*stage);
  ASSERT_TRUE(renderer.writePng("build/snapshots/alert.png").ok());
  auto& box = *panels->alertPanel;
  // The page of the box is white, its title band green; the felt outside is dimmed by the mask.
  display::Point page = box.localToGlobal({20, 140});
  display::Point band = box.localToGlobal({150, 4});
  const std::uint32_t pagePixel = rgb(renderer.pixel(static_cast<int>(page.x), static_cast<int>(page.y)));
  EXPECT_GT(pagePixel & 0xFF, 0xC0u) << std::hex << pagePixel;
  const std::uint32_t bandPixel = rgb(renderer.pixel(static_cast<int>(band.x), static_cast<int>(band.y)));
  EXPECT_GT((bandPixel >> 8) & 0xFF, bandPixel & 0xFF) << std::hex << bandPixel;
  const std::uint32_t dimmed = rgb(renderer.pixel(5, 5));
  EXPECT_LT((dimmed >> 8) & 0xFF, 0x5Du) << std::hex << dimmed;

  // A long message grows the box through its nine-slice background.
  std::string longText;
  for (int i = 0; i < 8; ++i) longText += "第" + std::to_string(i + 1) + "行 line " + std::to_string(i + 1) + "\n";
  Kel::createAlert(longText, "长讯息 Long message", framework::Close::Hidden, framework::Modal::No);
  settle();
  EXPECT_GT(box.height(), 150);
  renderer.render(*stage);
  ASSERT_TRUE(renderer.writePng("build/snapshots/alert-long.png").ok());
}

TEST_F(PanelSnapshots, LoadingPrompt) {
  start();
  Kel::openLoadingPrompt(true);
  Kel::setLoadingPromptProgress(40);
  frame();
  renderer.render(*stage);
  ASSERT_TRUE(renderer.writePng("build/snapshots/loading.png").ok());
  auto& lp = *panels->loadingPrompt;
  // The bar's filled part (amber) at a third of its length, its track beyond the filled 40 %.
  display::Point filled = lp.progressBar()->localToGlobal({20, 2});
  const std::uint32_t bar = rgb(renderer.pixel(static_cast<int>(filled.x), static_cast<int>(filled.y)));
  EXPECT_GT((bar >> 16) & 0xFF, 0xC0u) << std::hex << bar;
  display::Point empty = lp.progressBar()->localToGlobal({70, 2});
  const std::uint32_t track = rgb(renderer.pixel(static_cast<int>(empty.x), static_cast<int>(empty.y)));
  EXPECT_LT((track >> 16) & 0xFF, 0x80u) << std::hex << track;

  // A close-up, four times the size, for reading the caption and the number.
  platform::render::Renderer zoom(109 * 4, 28 * 4);
  zoom.clear(0xFF0B5D1E);
  zoom.renderObject(lp, display::Matrix::scaling(4, 4) * display::Matrix::translation(-lp.x(), -lp.y()));
  ASSERT_TRUE(zoom.writePng("build/snapshots/loading-zoom.png").ok());
}

TEST_F(PanelSnapshots, LaunchAndWebView) {
  start();
  auto launch = platform::art::ArtLibrary::shared().create("$Launch");
  main->addChild(launch);
  renderer.render(*stage);
  ASSERT_TRUE(renderer.writePng("build/snapshots/launch.png").ok());
  main->removeChild(launch);

  // A device whose web view draws pages in the frame (a desktop sends them to its browser).
  platform::device::InAppWebView::setEngine([](const std::string&, const display::Rectangle&) {});
  auto web = framework::WebView::create();
  main->addChild(web);
  web->show("landscape", 1136, 640, "https://m.example.test/kel/app/help.php");
  renderer.render(*stage);
  ASSERT_TRUE(renderer.writePng("build/snapshots/webview.png").ok());
  // The close button sits in the top right corner of the grey backdrop.
  display::Point corner = web->closeButton()->localToGlobal({3, 11});
  EXPECT_NE(rgb(renderer.pixel(static_cast<int>(corner.x), static_cast<int>(corner.y))), 0xCCCCCCu);
  EXPECT_EQ(rgb(renderer.pixel(500, 300)), 0xCCCCCCu);
  web->hide();
}

}  // namespace
