// The per-frame cost of the framework's polling: the callback walk and a pending timed block.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/utils/AppRun.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/Runtime.h"

namespace {

using framework::AppRun;
using framework::TimeBlock;

struct Loop {
  std::shared_ptr<platform::core::ManualClock> clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime{clock, 30};
  Loop() { AppRun::resetForTests(); }
  ~Loop() { AppRun::resetForTests(); }
};

// One frame with nothing registered: the loop's own share of the figures below.
void BM_EmptyFrame(benchmark::State& state) {
  Loop loop;
  AppRun::totalRun();  // binds the registry to this loop
  for (auto _ : state) loop.runtime.runFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_AppRunWalk(benchmark::State& state) {
  Loop loop;
  std::vector<AppRun::Callback> callbacks;
  std::uint64_t calls = 0;
  for (int i = 0; i < state.range(0); ++i) {
    callbacks.push_back(AppRun::callback([&calls] { ++calls; }));
    AppRun::addFunction(callbacks.back());
  }
  for (auto _ : state) loop.runtime.runFrame();
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(static_cast<std::int64_t>(calls));
}
BENCHMARK(BM_AppRunWalk)->Arg(1000);

// A delayed call waiting for its time: the tick every frame until it lapses.
void BM_TimeBlockTick(benchmark::State& state) {
  Loop loop;
  TimeBlock block;
  int fired = 0;
  block.setTimeToPerform(1'000'000, [&fired] { ++fired; });
  for (auto _ : state) loop.runtime.runFrame();
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_TimeBlockTick);

// A delayed call that lapses on every frame and is armed again.
void BM_TimeBlockFireAndRearm(benchmark::State& state) {
  Loop loop;
  TimeBlock block;
  std::function<void()> again;
  again = [&] { block.setTimeToPerform(0, again); };
  block.setTimeToPerform(0, again);
  for (auto _ : state) {
    loop.clock->advance(1);
    loop.runtime.runFrame();
  }
}
BENCHMARK(BM_TimeBlockFireAndRearm);

}  // namespace
