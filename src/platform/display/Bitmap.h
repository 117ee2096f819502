#pragma once
// Raster images: BitmapData (straight, not premultiplied, RGBA bytes, row by row) shown by a
// Bitmap, and VideoSurface, an image that the video decoder replaces frame by frame.
// Ownership: a BitmapData is shared (several Bitmaps may show one); after changing pixels in place
// call invalidate() on the Bitmaps that show them. Loop thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

class BitmapData {
 public:
  // Transparent black unless `rgba` (width * height * 4 bytes) is given; a buffer of the
  // wrong size is replaced by a transparent one.
  BitmapData(int width, int height, std::vector<std::uint8_t> rgba = {});
  static std::shared_ptr<BitmapData> create(int width, int height, std::uint32_t fillArgb = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // Writable pixels; the version moves on.
  std::vector<std::uint8_t>& pixels() {
    ++version_;
    return rgba_;
  }
  // 0xAARRGGBB; 0 outside the image.
  std::uint32_t getPixel32(int x, int y) const;
  void setPixel32(int x, int y, std::uint32_t argb);
  void fillRect(int x, int y, int w, int h, std::uint32_t argb);
  std::uint64_t version() const { return version_; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t version_ = 1;
};

class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false)
      : data_(std::move(data)), smoothing_(smoothing) {}
  static std::shared_ptr<Bitmap> create(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false) {
    return std::make_shared<Bitmap>(std::move(data), smoothing);
  }
  DisplayKind kind() const override { return DisplayKind::Bitmap; }

  const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
  void setBitmapData(std::shared_ptr<BitmapData> d);
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool v);

  Rectangle contentBounds() const override;
  bool contentContains(Point p) const override { return contentBounds().contains(p.x, p.y); }

 private:
  std::shared_ptr<BitmapData> data_;
  bool smoothing_;
};

// The picture of a video stream, drawn scaled into its box (width x height, 320 x 240 unless
// given). Empty until the first frame and after clear().
class VideoSurface : public DisplayObject {
 public:
  explicit VideoSurface(double width = 320, double height = 240) : boxWidth_(width), boxHeight_(height) {}
  static std::shared_ptr<VideoSurface> create(double width = 320, double height = 240) {
    return std::make_shared<VideoSurface>(width, height);
  }
  DisplayKind kind() const override { return DisplayKind::Video; }

  // Copies a frame of straight RGBA pixels (width * height * 4 bytes); a short buffer is refused.
  bool setFrame(int width, int height, const std::uint8_t* rgba, std::size_t size);
  bool setFrame(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return setFrame(width, height, rgba.data(), rgba.size());
  }
  void clear();
  // The decoded picture's size (0 when empty).
  int videoWidth() const { return videoWidth_; }
  int videoHeight() const { return videoHeight_; }
  const std::vector<std::uint8_t>& frame() const { return frame_; }
  std::uint64_t frameVersion() const { return frameVersion_; }
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool v);

  Rectangle contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
  bool contentContains(Point p) const override { return contentBounds().contains(p.x, p.y); }

 private:
  double boxWidth_, boxHeight_;
  int videoWidth_ = 0, videoHeight_ = 0;
  std::vector<std::uint8_t> frame_;
  std::uint64_t frameVersion_ = 0;
  bool smoothing_ = false;
};

}  // namespace platform::display
