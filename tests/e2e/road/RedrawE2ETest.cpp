// The player's road on the manual clock, every frame drawn twice: by a renderer that repaints only
// what changed over its kept picture (the window's) and by one that draws the whole stage. The
// two pictures must agree pixel for pixel: the lobby's carousel turning, the table with a dealer's
// video playing, a squeeze by touch, the result, and an alert coming and fading.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "demo/PlayerRoad.h"
#include "demo/Screen.h"
#include "lobby/VIPBacAppDemo.h"
#include "platform/display/Bitmap.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TempDir.h"

namespace {

class RedrawE2E : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    lobby::install("assets/art");
    house->tableDefaults().squeezeSeconds = 8;
    platform::render::installTextMeasurer();
  }

  // Plays the road with every frame compared; the in-process simulator has no media server, so a
  // moving picture is put on the table's video surface every frame, as a stream would.
  void play(const demo::RoadOptions& road, std::int64_t linger) {
    startShell();
    demo::Driver::Options o;
    o.outDir = shots.path();
    o.print = [this](const std::string& line) { printed.push_back(line); };
    auto driver = std::make_unique<demo::Driver>(loop.runtime, *stage, demo::playerRoad(*entry, road), o);
    auto id = loop.runtime.onFrame([this] { frame(); });
    EXPECT_TRUE(drive([&] { return driver->finished(); }, 120000)) << "stopped in step " << driver->current();
    const std::int64_t until = loop.now() + linger;
    drive([&] { return loop.now() >= until; }, linger + 1000);
    loop.runtime.removeFrame(id);
    failed = driver->failed();
  }

  void frame() {
    auto video = demo::findIf(
        *stage, [](const platform::display::DisplayObject& d) { return d.kind() == platform::display::DisplayKind::Video; }, true);
    if (video) {
      ++pictures;
      for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 5 + pictures * 11);
      static_cast<platform::display::VideoSurface&>(*video).setFrame(160, 90, picture);
    }
    whole.render(*stage);
    if (partial.renderIfChanged(*stage)) ++(partial.lastWasFull() ? fullFrames : partialFrames);
    ++frames;
    if (mismatch) return;  // the first is enough to look at
    for (int y = 0; y < whole.height(); ++y)
      if (std::memcmp(whole.data() + static_cast<std::ptrdiff_t>(y) * whole.stride(),
                      partial.data() + static_cast<std::ptrdiff_t>(y) * partial.stride(),
                      static_cast<std::size_t>(whole.width()) * 4) != 0) {
        mismatch = true;
        // Where and by how much, to tell a stale box from a shade at an edge.
        int count = 0, x0 = whole.width(), y0 = whole.height(), x1 = -1, y1 = -1, most = 0;
        for (int py = 0; py < whole.height(); ++py)
          for (int px = 0; px < whole.width(); ++px) {
            const std::uint32_t a = whole.pixel(px, py), b = partial.pixel(px, py);
            if (a == b) continue;
            ++count;
            x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
            for (int sh = 0; sh < 32; sh += 8)
              most = std::max(most, std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF)));
          }
        // Kept past the test, to be looked at.
        const auto dir = std::filesystem::temp_directory_path();
        (void)whole.writePng(dir / "redraw-whole.png");
        (void)partial.writePng(dir / "redraw-partial.png");
        ADD_FAILURE() << "frame " << frames << " differs in " << count << " pixels within (" << x0 << "," << y0 << ")-(" << x1 << "," << y1
                      << "), by up to " << most << " (after \"" << (printed.empty() ? "" : printed.back())
                      << "\"); repainted " << areas() << "; both pictures are in " << dir / "redraw-*.png";
        return;
      }
  }

  std::string areas() const {
    std::string out;
    for (const auto& a : partial.changedAreas())
      out += "(" + std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) + "x" + std::to_string(a.height) + ")";
    return out.empty() ? "nothing" : out;
  }

  testsupport::TempDir shots;
  std::vector<std::string> printed;
  platform::render::Renderer whole{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};
  platform::render::Renderer partial{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};
  std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(160 * 90 * 4, 255);
  int frames = 0, partialFrames = 0, fullFrames = 0, pictures = 0;
  bool mismatch = false, failed = false;
};

TEST_F(RedrawE2E, TheRoadToTheTableAndBackLooksTheSameRepaintedInParts) {
  demo::RoadOptions road;
  road.video = false;
  play(road, 1000);
  EXPECT_FALSE(failed) << ::testing::PrintToString(printed);
  EXPECT_GT(pictures, 100);
  // Most frames repaint a part of the screen only.
  EXPECT_GT(partialFrames, fullFrames) << partialFrames << " partly, " << fullFrames << " whole, of " << frames;
}

TEST_F(RedrawE2E, AnAlertComingAndFadingLooksTheSameRepaintedInParts) {
  demo::RoadOptions road;
  road.password = "nope";
  play(road, 3000);
  EXPECT_TRUE(failed);
  EXPECT_GT(frames, 60);
}

}  // namespace
