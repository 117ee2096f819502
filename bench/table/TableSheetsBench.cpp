// One 1136 x 640 frame of the table panels built so far, at their places on the table screen: the
// info strip, the user and limit sheets, the chip-set chooser with a page of chips, the message
// line with a win notice and the thirteen winning-area lights lit for a result; and what they cost
// in memory. Run from the source folder (the art is read from assets/art/table).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"

namespace {
std::atomic<long long> liveBytes{0};
}  // namespace

void* operator new(std::size_t n) {
  auto* p = static_cast<std::size_t*>(std::malloc(n + sizeof(std::max_align_t)));
  if (!p) throw std::bad_alloc();
  *p = n;
  liveBytes += static_cast<long long>(n);
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* base = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  liveBytes -= static_cast<long long>(*base);
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace table;

void BM_TablePanelsFrame(benchmark::State& state) {
  platform::render::installTextMeasurer();
  if (!platform::art::ArtLibrary::shared().load("assets/art/table").ok()) {
    state.SkipWithError("run from the source folder: assets/art/table not found");
    return;
  }
  auto clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime(clock, 30);
  const long long before = liveBytes.load();
  auto stage = platform::display::Stage::create(runtime);
  stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  stage->setColor(0x0E5A36);

  auto strip = DealerInfoApp::create();
  strip->setPosition(13.5, 8);
  strip->updateTableNO("VIP - 8");
  strip->updateRoundNO("12-34 567");
  strip->updateCredit("$ 12500.00");
  auto user = UserInfoApp::create();
  user->setPosition(13.5, 60);
  user->updateCredit("$ 12500.00");
  auto limits = BacLimitPanelApp::create(platform::art::ArtLibrary::shared().create("LimitMc"));
  limits->changeShowStatus();
  limits->setPosition(13.5, 300);
  auto chooser = VIPAppSelectChipPanel::create();
  chooser->setDisplayFiler("1,5,10,50,100,500,1000,5000,10000,50000,100000,500000", 5, 164, 140);
  chooser->setHaveChip("10,100,1000", 50, 5000);
  auto lights = BacResultPanel::create(platform::art::ArtLibrary::shared().create("ResultAll"));
  lights->setY(390.3);
  lights->showResult(100);  // every light but tie's and small's
  auto line = MessageTxtApp::create();
  line->setPosition(308, 330);
  line->onMessage("PLEASE_BET");
  for (const auto& p : std::initializer_list<std::shared_ptr<platform::display::DisplayObject>>{strip, user, limits, chooser, lights, line})
    stage->addChild(p);
  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  renderer.render(*stage);
  const long long treeBytes = liveBytes.load() - before;

  for (auto _ : state) {
    renderer.render(*stage);
    benchmark::DoNotOptimize(renderer.pixel(600, 400));
  }
  state.counters["tree_KiB"] = static_cast<double>(treeBytes) / 1024.0;
}
BENCHMARK(BM_TablePanelsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
