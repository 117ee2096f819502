#include "video/VideoMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace video {

namespace {

// Five rising bars; the first `band` of them lit green, the rest dark. Band 0 has its first bar
// red so that a stalled stream reads at a glance. The neutral icon (band -1) has all bars grey:
// a stream whose server never names its frame rate has nothing to be measured against, and a
// red bar there would call every healthy stream stalled.
std::vector<std::uint8_t> drawIcon(int band) {
  std::vector<std::uint8_t> px(VideoMeter::WIDTH * VideoMeter::HEIGHT * 4, 0);
  auto put = [&](int x, int y, std::uint32_t rgb, std::uint8_t a) {
    std::uint8_t* p = &px[static_cast<std::size_t>((y * VideoMeter::WIDTH + x) * 4)];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = a;
  };
  for (int bar = 0; bar < 5; ++bar) {
    const int x0 = 1 + bar * 4;
    const int top = VideoMeter::HEIGHT - 1 - (bar + 1) * 2;
    std::uint32_t colour = bar < band ? 0x33DD55 : 0x3A3A3A;
    if (band == 0 && bar == 0) colour = 0xDD3322;
    if (band < 0) colour = 0x8A8A8A;
    for (int y = std::max(0, top); y < VideoMeter::HEIGHT; ++y) {
      for (int x = x0; x < x0 + 3 && x < VideoMeter::WIDTH; ++x) put(x, y, colour, 230);
    }
  }
  return px;
}

}  // namespace

const std::vector<std::uint8_t>& VideoMeter::icon(int band) {
  static const std::array<std::vector<std::uint8_t>, 7> icons = {drawIcon(-1), drawIcon(0), drawIcon(1), drawIcon(2),
                                                                 drawIcon(3), drawIcon(4), drawIcon(5)};
  return icons[static_cast<std::size_t>(std::clamp(band, -1, 5) + 1)];
}

VideoMeter::VideoMeter() {
  canvas_ = platform::display::BitmapData::create(WIDTH, HEIGHT);
  bitmap_ = platform::display::Bitmap::create(canvas_);
  addChild(bitmap_);
  setMouseEnabled(false);
}

void VideoMeter::setPercentage(double percent) {
  const bool unmeasured = std::isnan(percent);
  const int band = unmeasured ? 0 : static_cast<int>(std::clamp(percent, 0.0, 100.0) / 20);
  if (band == band_ && unmeasured == neutral_) return;  // the same pixels: nothing to copy or redraw
  band_ = band;
  neutral_ = unmeasured;
  const auto& src = icon(unmeasured ? -1 : band);
  std::memcpy(canvas_->pixels().data(), src.data(), src.size());
  bitmap_->invalidate();
}

}  // namespace video
