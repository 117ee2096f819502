#pragma once
// The benchmarks' dealer video: four seconds of a 640 x 360 H.264 test pattern at 15 pictures a
// second with a key frame every second (the simulator's test pattern, at half the rate it
// publishes), made once by ffmpeg and kept as its video tags. Empty when ffmpeg (with libx264)
// is missing; callers say so and skip.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/media/audio/Audio.h"
#include "platform/media/audio/StreamAudioDecoder.h"
#include "platform/media/video/H264Decoder.h"
#include "tests/platform/net/rtmp/Flv.h"
#include "tools/house/video/Process.h"

namespace bench {

// The tags of one FLV type (9 video, 8 audio) of a clip that ffmpeg makes from `args`.
inline std::vector<rtmptest::FlvTag> ffmpegClip(const std::string& file, std::vector<std::string> args, int type) {
  std::vector<rtmptest::FlvTag> out;
  if (!house::programOnPath("ffmpeg")) return out;
  const std::string path = (std::filesystem::temp_directory_path() / file).string();
  args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"});
  args.insert(args.end(), {"-f", "flv", path});
  house::Process p;
  p.start(args, "/dev/null");
  while (!p.exited()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (auto& t : rtmptest::readFlv(path))
    if (t.type == type) out.push_back(std::move(t));
  std::filesystem::remove(path);
  return out;
}

inline const std::vector<rtmptest::FlvTag>& videoClip() {
  static const std::vector<rtmptest::FlvTag> tags =
      ffmpegClip("vip-bench-640x360.flv",
                 {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=15", "-t", "4", "-c:v", "libx264", "-preset", "ultrafast",
                  "-tune", "zerolatency", "-g", "15", "-pix_fmt", "yuv420p"},
                 9);
  return tags;
}

// The dealer's sound: four seconds of 44.1 kHz stereo AAC at 128 kbit/s, as the house sends it.
inline const std::vector<rtmptest::FlvTag>& soundClip() {
  static const std::vector<rtmptest::FlvTag> tags = ffmpegClip(
      "vip-bench-aac.flv",
      {"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100", "-t", "4", "-ac", "2", "-c:a", "aac", "-b:a", "128k"}, 8);
  return tags;
}

// Plays the sound clip into a stream voice of the sound facility, the tags up to a stream time
// per call, as play-out would; after the last tag it starts over at the AAC configuration.
class SoundFeeder {
 public:
  explicit SoundFeeder(platform::media::Audio& audio)
      : channel_(audio.openStream()), decoder_(channel_->format().frequency, channel_->format().channels) {}

  // Decodes and writes the tags of the next `ms` of the clip.
  void play(benchmark::State& state, std::int64_t ms) {
    const auto& tags = soundClip();
    until_ += ms;
    while (true) {
      if (next_ >= tags.size()) {
        state.PauseTiming();
        decoder_.reset();
        next_ = 0;
        offset_ += tags.back().timestamp;
        state.ResumeTiming();
      }
      const auto& t = tags[next_];
      if (offset_ + t.timestamp > until_) return;
      ++next_;
      auto r = decoder_.decodeTag(t.body.data(), t.body.size(), [&](const std::int16_t* s, std::size_t frames) {
        channel_->write(s, frames);
        frames_ += static_cast<std::int64_t>(frames);
      });
      benchmark::DoNotOptimize(r);
    }
  }
  std::int64_t frames() const { return frames_; }

 private:
  std::shared_ptr<platform::media::StreamChannel> channel_;
  platform::media::StreamAudioDecoder decoder_;
  std::size_t next_ = 0;
  std::int64_t until_ = 0;
  std::int64_t offset_ = 0;
  std::int64_t frames_ = 0;
};

// Plays the clip onto a picture surface, a tag per call, as the stream would; after the last tag
// it starts over at the configuration record, outside the timing.
class ClipFeeder {
 public:
  explicit ClipFeeder(std::shared_ptr<platform::display::VideoSurface> surface) : surface_(std::move(surface)) {}

  void next(benchmark::State& state) {
    const auto& tags = videoClip();
    if (next_ >= tags.size()) {
      state.PauseTiming();
      decoder_.reset();
      next_ = 0;
      state.ResumeTiming();
    }
    const auto& t = tags[next_++];
    auto r = decoder_.decodeTag(t.body.data(), t.body.size(), t.timestamp, [&](const platform::media::video::VideoFrame& f) {
      surface_->setFrame(f.width, f.height, f.rgba, static_cast<std::size_t>(f.stride) * static_cast<std::size_t>(f.height));
      ++pictures_;
    });
    benchmark::DoNotOptimize(r);
  }
  std::int64_t pictures() const { return pictures_; }

 private:
  std::shared_ptr<platform::display::VideoSurface> surface_;
  platform::media::video::H264Decoder decoder_;
  std::size_t next_ = 0;
  std::int64_t pictures_ = 0;
};

}  // namespace bench
