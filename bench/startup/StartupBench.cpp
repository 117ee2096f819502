// The client's own CPU work from the start of the chain to "Init", against the simulator on
// loopback, with the platform's real panel host. Time spent waiting for the simulator is not counted: the figure is the CPU time of the
// loop's thread (the simulator answers on a thread of its own), from initKel to the Init event.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <memory>
#include <string>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/utils/AppRun.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/house/House.h"

namespace {

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Site {
  testsupport::TempDir dataDir;
  testsupport::ManualLoop loop;
  std::unique_ptr<house::House> house;
  Site() {
    platform::core::Settings::instance().set("data-dir", dataDir.path());
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<house::House>(loop.runtime, o);
    auto started = house->start();
    if (!started.ok()) std::fprintf(stderr, "house: %s\n", started.error().describe().c_str());
  }
};

// One start of the client: a fresh facade, stage and main object; the CPU seconds to "Init".
double startOnce(Site& site) {
  framework::AppRun::resetForTests();
  framework::Kel::resetForTests();
  bool init = false;
  framework::Kel::addEventListener(framework::KelStatusEvent::INIT, [&](platform::core::Event&) { init = true; });
  auto stage = platform::display::Stage::create(site.loop.runtime);
  auto main = std::make_shared<framework::KelSuperClass>();
  stage->addChild(main);

  double t0 = threadCpuSeconds();
  main->initKel(site.house->httpUrl("/"));
  bool ok = site.loop.pumpUntil([&] { return init; }, 10000);
  double spent = threadCpuSeconds() - t0;
  if (!ok) std::fprintf(stderr, "start-up did not reach Init\n");
  return spent;
}

void BM_StartupToInit(benchmark::State& state) {
  static Site site;
  double cold = startOnce(site);  // the first start opens the connections
  for (auto _ : state) state.SetIterationTime(startOnce(site));
  state.counters["first_start_cpu_ms"] = cold * 1000;
}
BENCHMARK(BM_StartupToInit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
