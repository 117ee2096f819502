#pragma once
// The exchange manual as passive media: a zip archive of PNG pictures, one per frame in entry-name
// order, shown at ten pictures a second (every third tick of the 30 fps loop) from the first to
// the last, where it stays. Nothing in the archive is run or written anywhere: the entries are
// only inflated (within the zip caps) and decoded as pictures; anything else is ignored. Pictures
// are kept packed and decoded when shown, so a long manual costs its file size, not its pixels.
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
  static constexpr int TICKS_PER_PICTURE = 3;

  // The movie of an archive; an error when it holds no picture, too many, or one whose header is
  // not a PNG header of a size from 1 to MAX_SIDE on each side. A picture that still fails to
  // decode when its turn comes leaves the previous one showing (logged).
  static platform::core::Result<std::shared_ptr<ManualMovie>> fromBytes(const std::vector<std::uint8_t>& archive);
  explicit ManualMovie(std::vector<std::vector<std::uint8_t>> pictures);
  ~ManualMovie() override;

  // 1-based, as a timeline counts.
  int currentFrame() const { return current_; }
  int totalFrames() const { return static_cast<int>(pictures_.size()); }
  bool playing() const { return playing_; }
  void play();
  void stop();
  void gotoAndStop(int frame);

 private:
  void show();
  void step();

  std::vector<std::vector<std::uint8_t>> pictures_;
  int ticks_ = 0;
  std::shared_ptr<platform::display::Bitmap> picture_;
  int current_ = 1;
  bool playing_ = false;
  framework::AppRun::Callback step_;
};

}  // namespace exchange
