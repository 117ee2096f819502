// The client's CPU work for one typed login, from the enter button to "Login.Success", against
// the simulator on loopback. Waiting is not counted: the figure is the CPU time of the loop's
// thread (the simulator's web side answers on threads of its own; its media side shares the loop
// and is counted), and the program time the login waits for (its 100 ms first step) passes on
// the manual clock.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/utils/AppRun.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"
#include "shell/Main.h"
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
  std::shared_ptr<platform::display::Stage> stage;
  std::shared_ptr<shell::Entry> entry;

  Site() {
    auto& lib = platform::art::ArtLibrary::shared();
    for (const char* folder : {"assets/art/widgets", "assets/art/panels", "assets/art/shell"}) {
      if (!lib.load(folder).ok()) std::fprintf(stderr, "art: %s did not load\n", folder);
    }
    auto& settings = platform::core::Settings::instance();
    settings.set("data-dir", dataDir.path());
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<house::House>(loop.runtime, o);
    if (auto started = house->start(); !started.ok()) std::fprintf(stderr, "house: %s\n", started.error().describe().c_str());
    for (const std::string& m : house->connectTo()) settings.add("connect-to", m);
    stage = platform::display::Stage::create(loop.runtime);
    entry = shell::Entry::create();
    stage->addChild(entry);
    drive([&] { return entry->main()->ui() != nullptr; });
  }
  bool drive(const std::function<bool()>& done) {
    const std::int64_t until = loop.now() + 40000;
    while (!done()) {
      if (loop.now() > until) return false;
      if (loop.pumpUntil(done, 15)) return true;
      loop.advance(34);
    }
    return true;
  }
  std::string state() const { return entry->main()->stateName(); }
};

// The CPU of one frame with nothing to do (the login view up): the harness runs frames back to
// back while it waits for the simulator, where the program would sleep between 30 a second.
double idleFrameSeconds(Site& site) {
  const double t0 = threadCpuSeconds();
  for (int i = 0; i < 300; ++i) site.loop.runtime.runFrame();
  return (threadCpuSeconds() - t0) / 300;
}

std::uint64_t framesRun = 0;

double loginOnce(Site& site) {
  auto& view = *site.entry->main()->ui()->loginView;
  view.setId("player1@vip");
  view.setPwd("pass1111");
  const double t0 = threadCpuSeconds();
  const auto f0 = site.loop.runtime.frameCount();
  view.enter();
  const bool ok = site.drive([&] { return site.state() != "s_login"; });
  const double spent = threadCpuSeconds() - t0;
  framesRun = site.loop.runtime.frameCount() - f0;
  if (!ok || site.state() != "s_game") std::fprintf(stderr, "the login did not reach the game state\n");
  framework::KelStatusEvent unload(framework::KelStatusEvent::UNLOAD_GAME);
  framework::Kel::dispatchEvent(unload);
  framework::Kel::closeAlert();
  return spent;
}

void BM_EnterToLoginSuccess(benchmark::State& state) {
  static Site site;
  const double cold = loginOnce(site);
  const double idle = idleFrameSeconds(site);
  double frames = 0;
  for (auto _ : state) {
    state.SetIterationTime(loginOnce(site));
    frames += static_cast<double>(framesRun);
  }
  state.counters["first_login_cpu_ms"] = cold * 1000;
  // What of each login the back-to-back waiting frames cost; the rest is the login's own work.
  state.counters["frames_per_login"] = frames / static_cast<double>(state.iterations());
  state.counters["idle_frames_cpu_ms"] = idle * 1000 * frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EnterToLoginSuccess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
