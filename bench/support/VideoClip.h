#pragma once
// The benchmarks' dealer video: four seconds of a 640 x 360 H.264 test pattern at 15 pictures a
// second with a key frame every second (the simulator's own test pattern), made once by ffmpeg and
// kept as its video tags. Empty when ffmpeg (with libx264) is missing; callers say so and skip.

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
#include "platform/media/video/H264Decoder.h"
#include "tests/platform/net/rtmp/Flv.h"
#include "tools/house/video/Process.h"

namespace bench {

inline const std::vector<rtmptest::FlvTag>& videoClip() {
  static const std::vector<rtmptest::FlvTag> tags = [] {
    std::vector<rtmptest::FlvTag> out;
    if (!house::programOnPath("ffmpeg")) return out;
    const std::string path = (std::filesystem::temp_directory_path() / "vip-bench-640x360.flv").string();
    house::Process p;
    p.start({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=15",
             "-t", "4", "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g", "15", "-pix_fmt",
             "yuv420p", "-f", "flv", path},
            "/dev/null");
    while (!p.exited()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& t : rtmptest::readFlv(path))
      if (t.type == 9) out.push_back(std::move(t));
    std::filesystem::remove(path);
    return out;
  }();
  return tags;
}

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
