#pragma once
// The samples of one stream voice waiting for the device, with its volume and pan: both backends
// keep one per stream and mix it into the device's output after the voices. Not thread-safe: the
// device backend guards it with its own lock.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::media {

class StreamQueue {
 public:
  // `channels` interleaved; at most `maxFrames` wait, the oldest going first.
  StreamQueue(int channels, std::size_t maxFrames);

  void write(const std::int16_t* interleaved, std::size_t frames);
  void flush() {
    samples_.clear();
    read_ = 0;
  }
  void setVolumePan(double volume, double pan);

  // Adds the next `frames` frames, at the stream's volume and pan, into `mix` (interleaved in the
  // same channels, saturating). Returns how many were queued; the rest is silence.
  std::size_t mixInto(std::int16_t* mix, std::size_t frames);
  std::size_t queuedFrames() const { return (samples_.size() - read_) / static_cast<std::size_t>(channels_); }
  // Frames dropped because the queue was full: a device that fell behind the stream.
  std::uint64_t droppedFrames() const { return dropped_; }

 private:
  int channels_;
  std::size_t maxFrames_;
  std::vector<std::int16_t> samples_;
  std::size_t read_ = 0;  // samples already mixed, at the front of samples_
  double left_ = 1, right_ = 1;
  std::uint64_t dropped_ = 0;
};

}  // namespace platform::media
