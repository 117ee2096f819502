#pragma once
// The exchange manual as passive media: a zip archive of PNG pictures, one per frame in entry-name
// order, shown one frame per frame tick from the first to the last, where it stays. Nothing in
// the archive is run or written anywhere: the entries are only inflated (within the zip caps)
// and decoded as pictures; anything else is ignored.
//
// Ownership: the movie owns its pictures and its frame step. Loop thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/utils/AppRun.h"
#include "platform/core/Result.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"

namespace exchange {

class ManualMovie : public platform::display::Sprite {
 public:
  static constexpr const char* EXTENSION = ".zip";
  static constexpr std::size_t MAX_FRAMES = 1800;
  static constexpr int MAX_SIDE = 2048;

  // The movie of an archive; an error when it holds no picture, too many, or a picture that does
  // not decode or is too large.
  static platform::core::Result<std::shared_ptr<ManualMovie>> fromBytes(const std::vector<std::uint8_t>& archive);
  explicit ManualMovie(std::vector<std::shared_ptr<platform::display::BitmapData>> frames);
  ~ManualMovie() override;

  // 1-based, as a timeline counts.
  int currentFrame() const { return current_; }
  int totalFrames() const { return static_cast<int>(frames_.size()); }
  bool playing() const { return playing_; }
  void play();
  void stop();
  void gotoAndStop(int frame);

 private:
  void show();
  void step();

  std::vector<std::shared_ptr<platform::display::BitmapData>> frames_;
  std::shared_ptr<platform::display::Bitmap> picture_;
  int current_ = 1;
  bool playing_ = false;
  framework::AppRun::Callback step_;
};

}  // namespace exchange
