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
#include "bench/support/VideoClip.h"

namespace {

void BM_DecodeAndUpload640x360(benchmark::State& state) {
  const auto& tags = bench::videoClip();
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
