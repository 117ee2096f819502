// The table's video: decode of one 640 x 360 H.264 picture and its upload into the picture
// surface. The clip is made by ffmpeg at start (the house's own pattern); without ffmpeg the
// benchmark says so and measures nothing.
#include <benchmark/benchmark.h>

#include "bench/support/VideoClip.h"

namespace {

void BM_DecodeAndUpload640x360(benchmark::State& state) {
  const auto& tags = bench::videoClip();
  if (tags.size() < 10) {
    state.SkipWithError("ffmpeg with libx264 is needed to make the clip");
    return;
  }
  bench::ClipFeeder clip(platform::display::VideoSurface::create(544, 306));
  for (auto _ : state) clip.next(state);
  state.counters["pictures"] = static_cast<double>(clip.pictures());
}
BENCHMARK(BM_DecodeAndUpload640x360)->Unit(benchmark::kMillisecond);

}  // namespace
