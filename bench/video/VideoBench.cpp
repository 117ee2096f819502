// The table's video: decode of one 640 x 360 H.264 picture and its upload into the picture
// surface. The clip is made by ffmpeg at start (the house's own pattern); without ffmpeg the
// benchmark says so and measures nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/media/video/H264Decoder.h"
#include "tests/platform/net/rtmp/Flv.h"
#include "tools/house/video/Process.h"

namespace {

std::vector<rtmptest::FlvTag> clip() {
  static const std::vector<rtmptest::FlvTag> tags = [] {
    const std::string path = (std::filesystem::temp_directory_path() / "vip-bench-640x360.flv").string();
    if (!house::programOnPath("ffmpeg")) return std::vector<rtmptest::FlvTag>{};
    house::Process p;
    p.start({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=15",
             "-t", "4", "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g", "15", "-pix_fmt",
             "yuv420p", "-f", "flv", path},
            "/dev/null");
    while (!p.exited()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<rtmptest::FlvTag> out;
    for (auto& t : rtmptest::readFlv(path)) {
      if (t.type == 9) out.push_back(std::move(t));
    }
    std::filesystem::remove(path);
    return out;
  }();
  return tags;
}

void BM_DecodeAndUpload640x360(benchmark::State& state) {
  const auto tags = clip();
  if (tags.size() < 10) {
    state.SkipWithError("ffmpeg with libx264 is needed to make the clip");
    return;
  }
  platform::media::video::H264Decoder decoder;
  auto surface = platform::display::VideoSurface::create(544, 306);
  std::size_t next = 0;
  std::int64_t pictures = 0;
  for (auto _ : state) {
    if (next >= tags.size()) {  // start over at the configuration record, outside the timing
      state.PauseTiming();
      decoder.reset();
      next = 0;
      state.ResumeTiming();
    }
    const auto& t = tags[next++];
    auto r = decoder.decodeTag(t.body.data(), t.body.size(), t.timestamp, [&](const platform::media::video::VideoFrame& f) {
      surface->setFrame(f.width, f.height, f.rgba, static_cast<std::size_t>(f.stride) * static_cast<std::size_t>(f.height));
      ++pictures;
    });
    benchmark::DoNotOptimize(r);
  }
  state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_DecodeAndUpload640x360)->Unit(benchmark::kMillisecond);

}  // namespace
