#pragma once
// A small frame-rate gauge drawn over a stream view: one of six 19 x 11 icons (band 0, the
// lowest rate, to band 5, the full rate) copied into one fixed canvas.

#include <array>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"

namespace video {

class VideoMeter : public platform::display::Sprite {
 public:
  static constexpr int WIDTH = 19;
  static constexpr int HEIGHT = 11;

  VideoMeter();
  static std::shared_ptr<VideoMeter> create() { return std::make_shared<VideoMeter>(); }

  // Where the meter sits, as fractions of its view's width and height.
  double posX = 0;
  double posY = 0;

  // Shows the band of a measured rate as a percentage of the nominal one (clamped to 0..100).
  // Not a number (no nominal rate to measure against) counts as band 0 but shows the neutral
  // icon, not the stalled one.
  void setPercentage(double percent);
  int band() const { return band_; }
  bool neutral() const { return neutral_; }
  const std::shared_ptr<platform::display::BitmapData>& canvas() const { return canvas_; }

  // Band n's icon (-1: the neutral one), made once for every meter.
  static const std::vector<std::uint8_t>& icon(int band);

 private:
  std::shared_ptr<platform::display::BitmapData> canvas_;
  std::shared_ptr<platform::display::Bitmap> bitmap_;
  int band_ = -1;
  bool neutral_ = false;
};

}  // namespace video
