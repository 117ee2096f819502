// One 1136 x 640 frame of the table screen without video, roads or cards: felt, bet areas, the
// winning-area lights of a result, 13 chip stacks with chips on them, the chip tray, the command
// and master buttons, the toolbar, the info strip, the user sheet and the message line; and what
// the screen costs in memory. Run from the source folder (the art is read from assets/art/table).
#include <benchmark/benchmark.h>

#include "bench/support/HeapCount.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"

namespace {

using namespace table;

// Builds the screen once, renders it once untimed, and then times repeated renders of the same
// unchanged stage. The panels are filled with fixed texts, chips and bets, and the order of the
// addChild calls sets which of them lie on top. Memory is the difference between two readings of
// the live heap count, taken around the building and that first render.
void BM_WholeTableScreenFrame(benchmark::State& state) {
  platform::render::installTextMeasurer();
  // Loading comes first because the panels below are created from this art. The return is needed
  // since SkipWithError only marks the run and does not leave the function.
  if (!platform::art::ArtLibrary::shared().load("assets/art/table").ok()) {
    state.SkipWithError("run from the source folder: assets/art/table not found");
    return;
  }
  auto clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime(clock, 30);
  // Read after the art is loaded and the runtime made, so neither counts towards the screen's
  // memory.
  const long long before = bench::liveHeapBytes();
  auto stage = platform::display::Stage::create(runtime);
  stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  stage->setColor(0x0E5A36);

  // Amounts follow from the bet type alone: type 1 holds 150.5 and type 13 holds 1956.5, for
  // pending and committed bets alike.
  struct Bets {
    double getAmount(std::int32_t type) const { return 150.5 * type; }
  };
  auto& art = platform::art::ArtLibrary::shared();
  stage->addChild(art.create("BacBg"));
  stage->addChild(art.create("BetLan"));
  auto lights = BacResultPanel::create(art.create("ResultAll"));
  lights->setY(390.3);
  stage->addChild(lights);
  lights->showResult(100);
  auto strip = DealerInfoApp::create();
  strip->setPosition(13.5, 8);
  strip->updateTableNO("VIP - 8");
  strip->updateRoundNO("12-34 567");
  strip->updateCredit("$ 12500.00");
  stage->addChild(strip);
  auto command = CommandUI::create();
  command->setPosition(765, 566);
  stage->addChild(command);
  auto master = VIPSpecialBtnUI::create();
  master->setPosition(625, 566);
  stage->addChild(master);
  auto markers = art.create("BacChipPositionUI");
  markers->setPosition(-60, 470.25);
  stage->addChild(markers);
  auto stacks = ChipStackPanel::create();
  stage->addChild(stacks);
  // The markers and the range 1 to 13 go in before the amounts, so the stacks exist when the bets
  // are set.
  stacks->initChipStack(markers, 1, 13);
  stacks->resetChipSize(1.5);
  stacks->setDataAdd(Bets{});
  stacks->setDataCommit(Bets{});
  auto sensor = BetSensorPanel::create(art.create("BetAll"));
  sensor->setY(406);
  stage->addChild(sensor);
  auto line = MessageTxtApp::create();
  line->setPosition(308, 330);
  stage->addChild(line);
  line->onMessage("PLEASE_BET");
  auto tray = CustomChipVIPApp::create();
  tray->setPosition(190, 560);
  stage->addChild(tray);
  tray->setChipNum(5, 10, 10);
  tray->arrageChip("10,100,1000,10000,100000", 10, 200000);
  auto user = UserInfoApp::create();
  user->setPosition(13.5, 60);
  user->updateCredit("$ 12500.00");
  stage->addChild(user);
  // The chooser is hidden and handed to the toolbar rather than added to the stage here, yet its
  // allocations still count in the memory figure.
  auto chooser = VIPAppSelectChipPanel::create();
  chooser->setVisible(false);
  auto toolbar = ToolBarVIPUI::create();
  stage->addChild(toolbar);
  toolbar->setSelectChipMc(chooser);
  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  // The first frame makes the text layouts that later frames reuse; rendering it here keeps that
  // work out of the timing and its memory in the count.
  renderer.render(*stage);
  // This covers the renderer as well as the display tree, but only what came through operator new;
  // blocks a C library takes with malloc directly are not seen.
  const long long treeBytes = bench::liveHeapBytes() - before;

  for (auto _ : state) {
    renderer.render(*stage);
    // Using a pixel of the result keeps the compiler from treating the frame as unused.
    benchmark::DoNotOptimize(renderer.pixel(600, 400));
  }
  state.counters["tree_KiB"] = static_cast<double>(treeBytes) / 1024.0;
}
BENCHMARK(BM_WholeTableScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
