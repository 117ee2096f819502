/*
 * Turns a design size and an orientation into the main object's position and scale. The setLayout
 * methods tell the stage which orientation to use and then call layout, which reads the screen
 * through getWidthAndHeight and takes the fit from getScale and getViewPort. Those two must choose
 * the same limiting side, or the centring would not match the scale.
 */
#include "framework/kel/layout/Mobile.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Value.h"

namespace framework {

namespace display = platform::display;

namespace {

bool known(double screenW, double screenH, std::int32_t w, std::int32_t h) {
  return screenW > 0 && screenH > 0 && w > 0 && h > 0;
}

}  // namespace

display::Rectangle Mobile::getWidthAndHeight(const std::string& orientation) {
  double a = 0, b = 0;
  // The override only selects the source of the size here; with an override but no stage both
  // sides stay 0, which the callers treat as unknown.
  if (!customizeOS().empty()) {
    if (auto s = stage()) {
      a = s->stageWidth();
      b = s->stageHeight();
    }
  } else {
    a = screenResolutionX();
    b = screenResolutionY();
  }
  const double longer = std::max(a, b), shorter = std::min(a, b);
  // Any orientation other than PORTRAIT, ANY included, gets the longer side across.
  if (orientation == PORTRAIT) return {0, 0, shorter, longer};
  return {0, 0, longer, shorter};
}

double Mobile::getScale(const std::string& orientation, std::int32_t width, std::int32_t height) {
  const display::Rectangle r = getWidthAndHeight(orientation);
  const double W = platform::core::toInt32(r.width), H = platform::core::toInt32(r.height);
  if (!known(W, H, width, height)) return 1;
  // The smaller of the two ratios wins, so the whole design stays visible. A 960 x 640 design on
  // 1024 x 768 compares 1.33 with 1.5 and takes 1024 / 960, about 1.067. The cast matters: integer
  // division would make 960 / 640 equal 1.
  if (W / H > static_cast<double>(width) / height) return H / height;
  return W / width;
}

display::Rectangle Mobile::getViewPort(const std::string& orientation, std::int32_t width, std::int32_t height) {
  const display::Rectangle r = getWidthAndHeight(orientation);
  const double W = platform::core::toInt32(r.width), H = platform::core::toInt32(r.height);
  const double s = getScale(orientation, width, height);
  if (!known(W, H, width, height)) return {0, 0, width * s, height * s};
  if (W / H > static_cast<double>(width) / height) return {(W - width * s) / 2, 0, width * s, height * s};
  // In the same example the design is 682.67 high, leaving 42.67 above and below; layout then
  // places it at y = 42.
  return {0, (H - height * s) / 2, width * s, height * s};
}

std::string Mobile::getAspectRatio() {
  auto s = stage();
  // A square screen, or no stage, counts as portrait.
  if (s && s->fullScreenWidth() > s->fullScreenHeight()) return LANDSCAPE;
  return PORTRAIT;
}

void Mobile::layout(const std::string& orientation, std::int32_t width, std::int32_t height) {
  auto target = main();
  if (!target) return;
  const display::Rectangle r = getWidthAndHeight(orientation);
  const std::int32_t W = platform::core::toInt32(r.width), H = platform::core::toInt32(r.height);
  const bool isPhone = device() == phone;
  const bool exactLandscape = orientation == LANDSCAPE && W == 960 && H == 640;
  const bool exactPortrait = orientation == PORTRAIT && W == 640 && H == 960;
  // The design size is checked here because this branch divides by it without going through
  // getScale. A 1024 x 768 design on 960 x 640 gets the scales 0.9375 and 0.833.
  if (isPhone && (exactLandscape || exactPortrait) && width > 0 && height > 0) {
    target->setPosition(0, 0);
    target->setScaleX(static_cast<double>(W) / width);
    target->setScaleY(static_cast<double>(H) / height);
    return;
  }
  const double s = getScale(orientation, width, height);
  const display::Rectangle v = getViewPort(orientation, width, height);
  target->setPosition(platform::core::toInt32(v.x), platform::core::toInt32(v.y));
  target->setScaleX(s);
  target->setScaleY(s);
}

void Mobile::setLayoutLandscape(std::int32_t width, std::int32_t height) {
  if (auto s = stage()) s->setAspectRatio(LANDSCAPE);
  layout(LANDSCAPE, width, height);
}

void Mobile::setLayoutPortrait(std::int32_t width, std::int32_t height) {
  if (auto s = stage()) s->setAspectRatio(PORTRAIT);
  layout(PORTRAIT, width, height);
}

void Mobile::setLayoutAny(std::int32_t landscapeWidth, std::int32_t landscapeHeight, std::int32_t portraitWidth,
                          std::int32_t portraitHeight) {
  // The stage is released to either orientation before its full-screen size is read to pick the
  // design.
  if (auto s = stage()) s->setAspectRatio(ANY);
  if (getAspectRatio() == LANDSCAPE) layout(LANDSCAPE, landscapeWidth, landscapeHeight);
  else layout(PORTRAIT, portraitWidth, portraitHeight);
}

}  // namespace framework
