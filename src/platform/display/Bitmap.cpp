/*
 * Stores pixels as RGBA bytes and feeds them to display objects. BitmapData takes and returns
 * colours as 0xAARRGGBB numbers and reorders them on the way. Bitmap shares its BitmapData through
 * a pointer, while VideoSurface copies each frame it accepts. Version counters rise when pixels
 * are written or a frame is replaced or cleared, and the display objects call contentChanged()
 * when their own content or smoothing changes.
 */
#include "platform/display/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace platform::display {

BitmapData::BitmapData(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), rgba_(std::move(rgba)) {
  // Widened before multiplying, so large sizes do not overflow int. A buffer of any other length
  // is discarded for transparent black.
  std::size_t need = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  if (rgba_.size() != need) rgba_.assign(need, 0);
}

std::shared_ptr<BitmapData> BitmapData::create(int width, int height, std::uint32_t fillArgb) {
  auto d = std::make_shared<BitmapData>(width, height);
  if (fillArgb) d->fillRect(0, 0, width, height, fillArgb);
  return d;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
  // Outside the image the answer is 0, the same as a fully transparent black pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  return (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
         (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) { fillRect(x, y, 1, 1, argb); }

void BitmapData::fillRect(int x, int y, int w, int h, std::uint32_t argb) {
  // Clips to the image: x = -2 with w = 5 fills columns 0 to 2. A rectangle left empty returns
  // without raising the version.
  int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x0 >= x1 || y0 >= y1) return;
  // Memory order is R, G, B, A, so 0x80FF0000 is stored as FF 00 00 80.
  std::uint8_t px[4] = {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                        static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx)
      std::memcpy(&rgba_[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(xx)) * 4], px, 4);
  ++version_;
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> d) {
  // Compares pointers, not pixels: setting the same object again reports no change, even if its
  // pixels were edited meanwhile.
  if (d == data_) return;
  data_ = std::move(d);
  contentChanged();
}

void Bitmap::setSmoothing(bool v) {
  if (v == smoothing_) return;
  smoothing_ = v;
  contentChanged();
}

Rectangle Bitmap::contentBounds() const {
  if (!data_) return {};
  return {0, 0, static_cast<double>(data_->width()), static_cast<double>(data_->height())};
}

bool VideoSurface::setFrame(int width, int height, const std::uint8_t* rgba, std::size_t size) {
  if (width <= 0 || height <= 0 || !rgba) return false;
  // A 2 by 2 frame needs 16 bytes; a shorter buffer is refused with the old frame intact, and
  // surplus bytes are ignored.
  std::size_t need = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (size < need) return false;
  frame_.assign(rgba, rgba + need);
  videoWidth_ = width;
  videoHeight_ = height;
  ++frameVersion_;
  contentChanged();
  return true;
}

void VideoSurface::clear() {
  if (frame_.empty() && videoWidth_ == 0) return;
  frame_.clear();
  // clear() alone keeps the capacity; this asks for the frame's memory to be released.
  frame_.shrink_to_fit();
  videoWidth_ = videoHeight_ = 0;
  ++frameVersion_;
  contentChanged();
}

void VideoSurface::setSmoothing(bool v) {
  if (v == smoothing_) return;
  smoothing_ = v;
  contentChanged();
}

}  // namespace platform::display
