/*
 * Holds interleaved samples between a writer and a mixer. write() appends, mixInto() adds the
 * oldest frames into the caller's buffer with the gains from setVolumePan(), and read_ marks the
 * first unplayed sample, counted in samples and not frames.
 */
#include "platform/media/audio/StreamQueue.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

StreamQueue::StreamQueue(int channels, std::size_t maxFrames)
    : channels_(std::max(channels, 1)), maxFrames_(std::max<std::size_t>(maxFrames, 1)) {}

void StreamQueue::write(const std::int16_t* interleaved, std::size_t frames) {
  if (!interleaved || frames == 0) return;
  const auto ch = static_cast<std::size_t>(channels_);
  // Waiting until half is consumed means an erase moves no more samples than were played.
  if (read_ > 0 && read_ >= samples_.size() / 2) {
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(read_));
    read_ = 0;
  }
  samples_.insert(samples_.end(), interleaved, interleaved + frames * ch);
  const std::size_t queued = queuedFrames();
  if (queued > maxFrames_) {
    // Late sound is worse than lost sound: the picture it belongs to has long gone.
    const std::size_t drop = queued - maxFrames_;
    read_ += drop * ch;
    dropped_ += drop;
  }
}

// The same law as the voices' pan: -1 keeps only the left side, 1 only the right.
void StreamQueue::setVolumePan(double volume, double pan) {
  const double v = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
  const double p = std::clamp(std::isfinite(pan) ? pan : 0.0, -1.0, 1.0);
  // Volume 0.8 and pan 0.5 give left 0.4 and right 0.8.
  left_ = v * std::min(1.0, 1.0 - p);
  right_ = v * std::min(1.0, 1.0 + p);
}

std::size_t StreamQueue::mixInto(std::int16_t* mix, std::size_t frames) {
  const auto ch = static_cast<std::size_t>(channels_);
  const std::size_t take = std::min(frames, queuedFrames());
  const std::int16_t* from = samples_.data() + read_;
  // A muted stream still uses up its frames, so it stays in time.
  const bool silent = left_ == 0 && right_ == 0;
  for (std::size_t f = 0; f < take && !silent; ++f) {
    for (std::size_t c = 0; c < ch; ++c) {
      // Mono takes the mean of both gains, so full pan to one side halves it.
      const double gain = ch == 1 ? (left_ + right_) / 2 : (c == 0 ? left_ : right_);
      const long v = std::lround(mix[f * ch + c] + from[f * ch + c] * gain);
      mix[f * ch + c] = static_cast<std::int16_t>(std::clamp<long>(v, -32768, 32767));
    }
  }
  read_ += take * ch;
  if (read_ == samples_.size()) flush();
  return take;
}

}  // namespace platform::media
