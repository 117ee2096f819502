// One frame of a squeeze in progress: the finger has moved, the fold is worked out again and the
// squeeze panel is drawn. Run from the repository's root (the card art is read from assets/).

#include <benchmark/benchmark.h>

#include "cards/MiPokerPanelVer2.h"
#include "framework/utils/AppRun.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace {

struct Squeeze {
  std::shared_ptr<platform::core::ManualClock> clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime{clock, 30};
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(runtime);
  std::shared_ptr<cards::MiPokerPanelVer2> panel;
  platform::render::Renderer renderer{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};

  Squeeze() {
    platform::render::installTextMeasurer();
    static const bool loaded = platform::art::ArtLibrary::shared().load("assets/art/cards").ok();
    (void)loaded;
    stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
    panel = cards::MiPokerPanelVer2::create();
    stage->addChild(panel);
    panel->resetMiPoker2();
    panel->setMiPokerVIP("v");
    panel->setPoker("H.8,S.12,D.2,C.1,,", "N,N,N,N,N,N", "12", "player");
    panel->setPoker2("H.8,S.12,D.2,C.1,,", false, "N,N,N,N,N,N", "player");
    auto& card = *panel->miPoker1();
    const auto start = card.localToGlobal({8, 230});
    stage->pointerDown(start.x, start.y);
    runtime.advance(34);
    renderer.render(*stage);
  }
  // The finger between two points more than 5 units apart: of a corner peel (the flap turns a
  // little every frame), or of a peel from the card's edge (the flap only slides).
  platform::display::Point finger(int i, bool corner) const {
    using platform::display::Point;
    const Point p = corner ? (i % 2 ? Point{80, 160} : Point{95, 140}) : (i % 2 ? Point{8, 150} : Point{8, 138});
    return panel->miPoker1()->localToGlobal(p);
  }
};

void BM_SqueezeFrame(benchmark::State& state) {
  Squeeze s;
  int i = 0;
  for (auto _ : state) {
    const auto p = s.finger(i++, state.range(0) == 1);
    s.stage->pointerMove(p.x, p.y);
    s.runtime.advance(34);  // the frame: the fold step runs on the frame tick
    s.renderer.render(*s.stage);
    benchmark::DoNotOptimize(s.renderer.data());
  }
}
BENCHMARK(BM_SqueezeFrame)->ArgName("corner")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FoldOnly(benchmark::State& state) {
  Squeeze s;
  int i = 0;
  for (auto _ : state) {
    const auto p = s.finger(i++, true);
    s.stage->pointerMove(p.x, p.y);
    s.panel->miPoker1()->flipProcess();
    benchmark::DoNotOptimize(s.panel->miPoker1()->pointSymmetry());
  }
}
BENCHMARK(BM_FoldOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
