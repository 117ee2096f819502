// The table's video: decode of one 640 x 360 H.264 picture and its upload into the picture
// surface; and one second of the stream's 44.1 kHz stereo AAC decoded, resampled and mixed
// through the sound facility's stream voice. The clips are made by ffmpeg at start (the house's
// own pattern and a tone); without ffmpeg the benchmark says so and measures nothing.
#include <benchmark/benchmark.h>

#include "bench/support/VideoClip.h"
#include "platform/core/Runtime.h"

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
BENCHMARK(BM_DecodeAndUpload640x360)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One second of sound per iteration: its AAC decoded and resampled, written to the stream voice
// and played out (mixed) by the silent device on the program clock.
void BM_DecodeAndMixOneSecondOfAac(benchmark::State& state) {
  if (bench::soundClip().size() < 10) {
    state.SkipWithError("ffmpeg is needed to make the clip");
    return;
  }
  auto clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime(clock, 30);
  platform::media::Audio audio(runtime, platform::media::makeSilentBackend([&] { return clock->nowMs(); }));
  bench::SoundFeeder sound(audio);
  std::vector<float> mix;
  for (auto _ : state) {
    sound.play(state, 1000);
    clock->advance(1000);
    audio.mixSnapshot(mix);  // plays the second out
    benchmark::DoNotOptimize(mix.data());
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(sound.frames()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DecodeAndMixOneSecondOfAac)->Unit(benchmark::kMillisecond);

}  // namespace
