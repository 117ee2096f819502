// One 1136 x 640 frame of the table screen's panels: the felt with its bet areas and their tap
// zones, the winning-area lights, 13 chip stacks carrying bets, the chip tray, the command and
// master buttons and the toolbar with its function and service columns open; and what those
// panels cost in memory. Run from the repository root (the art is read from assets/art/table).
#include <benchmark/benchmark.h>

#include <map>

#include "bench/support/HeapCount.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Display.h"
#include "platform/display/Events.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"

using namespace platform;
using platform::art::ArtLibrary;

namespace {

struct Bets {
  std::map<int, double> amounts;
  double getAmount(int type) const {
    auto it = amounts.find(type);
    return it == amounts.end() ? 0 : it->second;
  }
};

struct Screen {
  core::Runtime runtime{std::make_shared<core::ManualClock>(), 30};
  std::shared_ptr<display::Stage> stage = display::Stage::create(runtime);
  render::Renderer renderer{display::Stage::DESIGN_WIDTH, display::Stage::DESIGN_HEIGHT};
  std::shared_ptr<table::ChipStackPanel> stacks;
  long long panelBytes = 0;
  std::uint64_t objects = 0;

  Screen() {
    render::installTextMeasurer();
    static const bool loaded = ArtLibrary::shared().load("assets/art/table").ok();
    (void)loaded;
    render::PangoTextMeasurer().measure("庄 BANKER", display::ResolvedTextFormat{}, 0);
    const std::uint64_t before = display::DisplayObject::liveCount();
    const long long bytes = bench::liveHeapBytes();

    stage->addChild(ArtLibrary::shared().create("BacBg"));
    stage->addChild(ArtLibrary::shared().create("BetLan"));
    auto lights = ArtLibrary::shared().create("ResultAll");
    lights->setY(390.3);
    stage->addChild(lights);
    for (const char* l : {"ltb1", "ltb6"}) lights->getChildByName(l)->setVisible(true);
    auto zones = table::BetSensorPanel::create(ArtLibrary::shared().create("BetAll"));
    zones->setY(406);
    stage->addChild(zones);
    auto markers = ArtLibrary::shared().create("BacChipPositionUI");
    markers->setPosition(-60, 470.25);
    stage->addChild(markers);
    stacks = table::ChipStackPanel::create();
    stage->addChild(stacks);
    stacks->initChipStack(markers, 1, 13);
    stacks->resetChipSize(1.5);
    Bets committed, pending;
    for (int t = 1; t <= 13; ++t) {
      committed.amounts[t] = 1000.0 * t + 55;
      pending.amounts[t] = 150.5 * t;
    }
    stacks->setDataCommit(committed);
    stacks->setDataAdd(pending);
    auto tray = table::CustomChipVIPApp::create();
    tray->setPosition(190, 560);
    tray->setChipNum(5, 10, 10);
    stage->addChild(tray);
    tray->arrageChip("10,100,1000,10000,100000", 10, 100000);
    auto command = table::CommandUI::create();
    command->setPosition(690, 580);
    stage->addChild(command);
    auto toolbar = table::ToolBarVIPUI::create();
    auto master = table::VIPSpecialBtnUI::create();
    master->setPosition(946, 580);
    master->setChangeDealerBtn(toolbar->getChangeDealerBtn());
    master->setChangeRoadBoxBtn(toolbar->getChangeRoadBoxBtn());
    master->initAddListen();
    master->setGoDealStatus(false);
    stage->addChild(master);
    stage->addChild(toolbar);
    toolbar->onOrvi("https://chat.example/room");
    display::MouseEvent click(display::MouseEvent::CLICK);
    toolbar->serviceBtn()->dispatchEvent(click);
    toolbar->functionBtn()->dispatchEvent(click);

    panelBytes = bench::liveHeapBytes() - bytes;
    objects = display::DisplayObject::liveCount() - before;
  }
};

void BM_TableScreenFrame(benchmark::State& state) {
  Screen s;
  s.renderer.render(*s.stage);  // text layouts are made on the first frame and then kept
  for (auto _ : state) {
    s.renderer.render(*s.stage);
    benchmark::DoNotOptimize(s.renderer.data());
  }
  state.counters["objects"] = static_cast<double>(s.objects);
  state.counters["panel_bytes"] = static_cast<double>(s.panelBytes);
  state.counters["drawn"] = s.renderer.objectsDrawn();
  state.counters["image_cache_bytes"] = static_cast<double>(s.renderer.cacheBytes());
}
BENCHMARK(BM_TableScreenFrame)->Unit(benchmark::kMillisecond);

// A frame after a bet changed every stack: 13 piles rebuilt, their labels laid out again.
void BM_TableScreenFrameNewBets(benchmark::State& state) {
  Screen s;
  int n = 0;
  for (auto _ : state) {
    Bets pending;
    ++n;
    for (int t = 1; t <= 13; ++t) pending.amounts[t] = 10.0 * (n % 50) + t;
    s.stacks->setDataAdd(pending);
    s.renderer.render(*s.stage);
  }
}
BENCHMARK(BM_TableScreenFrameNewBets)->Unit(benchmark::kMillisecond);

}  // namespace
