// The window backend under a real X server: on screens of several sizes the whole stage is shown,
// fitted and letterboxed, as the headless snapshot of the same frame scaled; a click through the
// server lands on the button it was aimed at; the screen facts are the server's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "tests/platform/window/XServer.h"
#include "tests/support/Peers.h"

using namespace platform;

namespace {

constexpr std::uint32_t BARS = 0x000000;  // the renderer's letterbox

std::shared_ptr<display::Shape> box(std::uint32_t rgb, double x, double y, double w, double h) {
  auto s = display::Shape::create();
  s->graphics().beginFill(rgb);
  s->graphics().drawRect(0, 0, w, h);
  s->setPosition(x, y);
  return s;
}

struct ScreenCase {
  int width, height;
  bool fullScreen;  // the stage asks for it; else the window opens at the design size
  int resizeW = 0, resizeH = 0;  // a window the user then resizes to this
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << (c.fullScreen ? " full screen" : " windowed");
  if (c.resizeW) *os << ", resized to " << c.resizeW << "x" << c.resizeH;
}

class WindowUnderX : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WindowUnderX, ShowsTheWholeStageFittedAndTakesAClick) {
  const ScreenCase c = GetParam();
  std::string why;
  auto x = testsupport::XServer::start(c.width, c.height, why);
  if (!x) VIP_PEER_MISSING(why);
  ::setenv("DISPLAY", x->display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("SDL_VIDEODRIVER", "x11", 1);

  core::Runtime runtime(std::make_shared<core::RealClock>(), 60);
  auto stage = display::Stage::create(runtime);
  // The stage's own colour under the felt: a different one would show through the blended edges
  // of a fractional scale.
  stage->setColor(0x2E7D32);
  // Corners of their own colours: a stage shifted, cropped or enlarged loses one of them.
  stage->addChild(box(0x2E7D32, 0, 0, display::Stage::DESIGN_WIDTH, display::Stage::DESIGN_HEIGHT));
  stage->addChild(box(0xE53935, 0, 0, 160, 90));
  stage->addChild(box(0x1E88E5, display::Stage::DESIGN_WIDTH - 160, display::Stage::DESIGN_HEIGHT - 90, 160, 90));
  auto button = display::Sprite::create();
  button->graphics().beginFill(0xFDD835);
  button->graphics().drawRect(0, 0, 136, 80);
  button->setPosition(900, 300);
  stage->addChild(button);
  int clicks = 0, wheeled = 0;
  auto sub = button->subscribe(display::MouseEvent::CLICK, [&](core::Event&) { ++clicks; });
  auto wheelSub = button->subscribe(display::MouseEvent::MOUSE_WHEEL,
                                    [&](core::Event& e) { wheeled += e.as<display::MouseEvent>()->delta; });
  if (c.fullScreen) stage->setDisplayState(display::StageDisplayState::FullScreen);

  // Steps on frames: wait for the window to take the screen, click the button, look.
  // The window's place on the screen once settled.
  const int wantW = c.resizeW ? c.resizeW : c.width, wantH = c.resizeW ? c.resizeH : c.height;
  int winX = 0, winY = 0, winW = 0, winH = 0;
  int frame = 0, settledAt = -1, clickedAt = -1;
  bool resized = false;
  std::vector<std::uint32_t> shot;
  int shotW = 0, shotH = 0;
  runtime.onFrame([&] {
    ++frame;
    if (frame > 1200) runtime.requestQuit();  // never taken the screen: the checks below say so
    if (c.resizeW && !resized && frame > 5) resized = x->resizeWindow(c.resizeW, c.resizeH);
    if (settledAt < 0) {
      if (stage->screenWidth() == wantW && stage->screenHeight() == wantH && x->window(winX, winY, winW, winH))
        settledAt = frame;
      return;
    }
    const display::Point at = stage->screenMatrix().apply({900 + 68, 300 + 40});
    if (frame == settledAt + 10) {
      x->click(winX + static_cast<int>(std::lround(at.x)), winY + static_cast<int>(std::lround(at.y)));
      return;
    }
    if (frame == settledAt + 12) {
      x->wheel(winX + static_cast<int>(std::lround(at.x)), winY + static_cast<int>(std::lround(at.y)), 2);
      return;
    }
    if (clickedAt < 0 && clicks > 0) clickedAt = frame;
    if ((clickedAt > 0 && wheeled == 2 && frame >= clickedAt + 5) || frame > settledAt + 600) {
      shot = x->screenshot(shotW, shotH);
      runtime.requestQuit();
    }
  });
  backend::RunOptions options;
  ASSERT_EQ(backend::runWindow(runtime, *stage, options), 0);
  ASSERT_GT(settledAt, 0) << "the stage never took the " << wantW << "x" << wantH << " window; it has "
                          << stage->screenWidth() << "x" << stage->screenHeight();
  EXPECT_EQ(winW, wantW);
  EXPECT_EQ(winH, wantH);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(wheeled, 2) << "two notches away from the user, turned over the button";
  EXPECT_EQ(device::profile().screenResolutionX, c.width);
  EXPECT_EQ(device::profile().screenResolutionY, c.height);
  EXPECT_EQ(stage->fullScreenWidth(), c.width);
  EXPECT_EQ(stage->fullScreenHeight(), c.height);
  ASSERT_EQ(shotW, c.width);
  ASSERT_EQ(shotH, c.height);
  ASSERT_EQ(shot.size(), static_cast<std::size_t>(shotW) * static_cast<std::size_t>(shotH));

  // The headless snapshot of the same frame, scaled into the screen and letterboxed.
  stage->setScreenSize(display::Stage::DESIGN_WIDTH, display::Stage::DESIGN_HEIGHT);
  render::Renderer headless(display::Stage::DESIGN_WIDTH, display::Stage::DESIGN_HEIGHT);
  headless.render(*stage);
  // Around the window, the server's empty screen is black like the bars.
  const double scale = std::min(static_cast<double>(winW) / display::Stage::DESIGN_WIDTH,
                                static_cast<double>(winH) / display::Stage::DESIGN_HEIGHT);
  const double ox = winX + (winW - display::Stage::DESIGN_WIDTH * scale) / 2;
  const double oy = winY + (winH - display::Stage::DESIGN_HEIGHT * scale) / 2;
  auto expected = [&](int sx, int sy) {
    const double dx = (sx + 0.5 - ox) / scale, dy = (sy + 0.5 - oy) / scale;
    if (dx < 0 || dy < 0 || dx >= display::Stage::DESIGN_WIDTH || dy >= display::Stage::DESIGN_HEIGHT) return BARS;
    return headless.pixel(static_cast<int>(dx), static_cast<int>(dy)) & 0xFFFFFF;
  };
  // A pixel agrees when each of its channels lies within those of the scaled snapshot around its
  // place (edges fall between pixels differently at different sizes, and are blended); a shift or
  // a crop disagrees along whole sides.
  long wrong = 0;
  for (int sy = 0; sy < shotH; ++sy) {
    for (int sx = 0; sx < shotW; ++sx) {
      const std::uint32_t seen = shot[static_cast<std::size_t>(sy) * static_cast<std::size_t>(shotW) + static_cast<std::size_t>(sx)];
      bool ok = true;
      for (int shift : {0, 8, 16}) {
        int lo = 255, hi = 0;
        for (int ny = -1; ny <= 1; ++ny)
          for (int nx = -1; nx <= 1; ++nx) {
            const int v = static_cast<int>((expected(std::clamp(sx + nx, 0, shotW - 1), std::clamp(sy + ny, 0, shotH - 1)) >> shift) & 0xFF);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        const int v = static_cast<int>((seen >> shift) & 0xFF);
        ok = ok && v >= lo - 24 && v <= hi + 24;
      }
      if (!ok) ++wrong;
    }
  }
  if (wrong >= static_cast<long>(shot.size()) / 1000) {
    // What the screen showed, to look at.
    const std::string path = ::testing::TempDir() + "window-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".ppm";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6 %d %d 255\n", shotW, shotH);
      for (std::uint32_t p : shot) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
      }
      std::fclose(f);
    }
    ADD_FAILURE() << wrong << " of " << shot.size() << " pixels differ from the scaled headless snapshot; the screen is in "
                  << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowUnderX,
                         ::testing::Values(ScreenCase{1136, 640, false}, ScreenCase{1280, 800, true},
                                           ScreenCase{1920, 1080, true}, ScreenCase{1920, 1080, false, 700, 700}),
                         [](const auto& c) {
                           std::string name = std::to_string(c.param.width) + "x" + std::to_string(c.param.height);
                           if (c.param.resizeW)
                             name += "_resized_" + std::to_string(c.param.resizeW) + "x" + std::to_string(c.param.resizeH);
                           return name;
                         });

}  // namespace
