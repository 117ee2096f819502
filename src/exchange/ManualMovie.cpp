/*
 * Turns a zip of PNG pictures into a sequence that plays on the frame loop. The factory checks the
 * archive by picture headers alone and moves the packed bytes into the movie, whose constructor
 * shows the first one. Playing hooks a step onto the loop; the step moves the current frame on,
 * and the picture is decoded at that moment.
 */
#include "exchange/ManualMovie.h"

#include <algorithm>

#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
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
    // The name must be longer than the ending, so a bare ".png" is passed over; the match is
    // case-sensitive.
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) pictures.push_back(&e);
  }
  if (pictures.empty()) return Error{"format", "the manual holds no picture"};
  if (pictures.size() > MAX_FRAMES) return Error{"format", "the manual holds too many pictures"};
  // Names compare character by character, so "10.png" comes before "2.png"; numbered pictures need
  // leading zeros to play in order.
  std::sort(pictures.begin(), pictures.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::vector<std::vector<std::uint8_t>> packed;
  for (auto* e : pictures) {
    const auto& b = e->bytes;
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [&](std::size_t at) {
      return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
    };
    // The size test must come first: the reads below go up to byte 23, the end of the height
    // field.
    const bool header = b.size() >= 24 && std::equal(std::begin(signature), std::end(signature), b.begin()) &&
                        std::equal(b.begin() + 12, b.begin() + 16, "IHDR");
    if (!header) return Error{"format", "not a PNG picture: " + e->name};
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE)
      return Error{"format", "a picture of the manual has an unusable size: " + e->name};
    packed.push_back(std::move(e->bytes));
  }
  return std::make_shared<ManualMovie>(std::move(packed));
}

ManualMovie::ManualMovie(std::vector<std::vector<std::uint8_t>> pictures) : pictures_(std::move(pictures)) {
  picture_ = display::Bitmap::create(nullptr, true);
  addChild(picture_);
  show();
}

ManualMovie::~ManualMovie() {
  // The callback holds a bare this, so it must leave the loop before the movie goes.
  if (step_) framework::AppRun::removeFunction(step_);
}

void ManualMovie::show() {
  if (pictures_.empty()) return;
  const auto& bytes = pictures_[static_cast<std::size_t>(current_ - 1)];
  auto png = platform::art::decodePng(bytes.data(), bytes.size());
  if (!png) {
    platform::core::log::warn("manual: picture " + std::to_string(current_) + " does not decode: " + png.error().describe());
    return;
  }
  picture_->setBitmapData(*png);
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
  // The inner max keeps the range valid when there are no pictures: the frame stays 1.
  current_ = std::clamp(frame, 1, std::max(1, totalFrames()));
  show();
}

void ManualMovie::step() {
  if (!playing_) return;
  if (current_ >= totalFrames()) {
    stop();  // a manual ends on its last picture
    return;
  }
  // With 3 ticks per picture, two calls return here and the third moves on.
  if (++ticks_ < TICKS_PER_PICTURE) return;
  ticks_ = 0;
  ++current_;
  show();
}

}  // namespace exchange
