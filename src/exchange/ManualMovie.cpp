#include "exchange/ManualMovie.h"

#include <algorithm>

#include "platform/art/ArtLibrary.h"
#include "platform/zip/Zip.h"

namespace exchange {

namespace display = platform::display;
using platform::core::Error;

platform::core::Result<std::shared_ptr<ManualMovie>> ManualMovie::fromBytes(const std::vector<std::uint8_t>& archive) {
  auto entries = platform::zip::readZip(archive);
  if (!entries) return entries.error();
  std::vector<platform::zip::ZipEntry*> pictures;
  for (auto& e : *entries) {
    const std::string& n = e.name;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) pictures.push_back(&e);
  }
  if (pictures.empty()) return Error{"format", "the manual holds no picture"};
  if (pictures.size() > MAX_FRAMES) return Error{"format", "the manual holds too many pictures"};
  std::sort(pictures.begin(), pictures.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::vector<std::shared_ptr<display::BitmapData>> frames;
  for (auto* e : pictures) {
    auto png = platform::art::decodePng(e->bytes.data(), e->bytes.size());
    if (!png) return png.error();
    if ((*png)->width() > MAX_SIDE || (*png)->height() > MAX_SIDE)
      return Error{"format", "a picture of the manual is too large: " + e->name};
    frames.push_back(*png);
  }
  return std::make_shared<ManualMovie>(std::move(frames));
}

ManualMovie::ManualMovie(std::vector<std::shared_ptr<display::BitmapData>> frames) : frames_(std::move(frames)) {
  picture_ = display::Bitmap::create(nullptr, true);
  addChild(picture_);
  show();
}

ManualMovie::~ManualMovie() {
  if (step_) framework::AppRun::removeFunction(step_);
}

void ManualMovie::show() {
  if (!frames_.empty()) picture_->setBitmapData(frames_[static_cast<std::size_t>(current_ - 1)]);
}

void ManualMovie::play() {
  playing_ = true;
  if (!step_) step_ = framework::AppRun::callback([this] { step(); });
  framework::AppRun::addFunction(step_);
}

void ManualMovie::stop() {
  playing_ = false;
  if (step_) framework::AppRun::removeFunction(step_);
}

void ManualMovie::gotoAndStop(int frame) {
  stop();
  current_ = std::clamp(frame, 1, std::max(1, totalFrames()));
  show();
}

void ManualMovie::step() {
  if (!playing_) return;
  if (current_ >= totalFrames()) {
    stop();  // a manual ends on its last picture
    return;
  }
  ++current_;
  show();
}

}  // namespace exchange
