// One 1136 x 640 frame of the lobby: the background, twelve tables in the chooser with their
// dealer portraits and roads (the focused one on the card's small road), and the carousel turning
// one step every twelve frames. Run from the source folder (the art is read from assets/art).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "lobby/BacVIPHallAPPMain.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tools/house/dealer/Baccarat.h"

namespace {

using platform::core::Value;

std::string portrait(const char* dealer) {
  std::ifstream in(std::string(LOBBY_PORTRAITS_DIR) + "/" + dealer + ".b64", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_LobbyFrameWithTwelveTables(benchmark::State& state) {
  platform::render::installTextMeasurer();
  auto& art = platform::art::ArtLibrary::shared();
  if (!art.load("assets/art/roads").ok() || !art.load("assets/art/lobby").ok()) {
    state.SkipWithError("run from the source folder: assets/art not found");
    return;
  }
  auto clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime(clock, 30);
  auto stage = platform::display::Stage::create(runtime);
  stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  auto lobby = lobby::BacVIPHallAPPMain::create();
  stage->addChild(lobby);

  const char* dealers[] = {"Anna", "Bella", "Cora", "Dana", "Dealer"};
  Value tables = Value::array();
  for (int n = 1; n <= 12; ++n) {
    tables.push(Value::object({{"gameType", "3001"},
                               {"gameCode", std::to_string(n)},
                               {"gameCodeName", "V" + std::to_string(n)},
                               {"dealerName", dealers[n % 5]},
                               {"dealerPic", portrait(dealers[n % 5])},
                               {"roadmap", house::dealer::dealRoad(static_cast<std::uint64_t>(n), 60)},
                               {"vip", "3"},
                               {"single", "0"},
                               {"lock", n % 4 == 0 ? "1" : "0"},
                               {"sit", "3/7"},
                               {"barrier", "100000"},
                               {"barrierPri", "1000"}}));
  }
  lobby->menu()->hall()->onUpdateGameInfo(tables);
  if (lobby->chooser()->getGameListArr().size() != 12) {
    state.SkipWithError("the feed did not list twelve tables");
    return;
  }
  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  renderer.render(*stage);
  const bool turning = state.range(0) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (turning && frame++ % 12 == 0) lobby->carousel()->clickRight();
    runtime.advance(33);
    renderer.render(*stage);
    benchmark::DoNotOptimize(renderer.data());
  }
  state.counters["objects"] = renderer.objectsDrawn();
}
// 1: the carousel turning (the goal); 0: the same lobby standing still, for comparison.
BENCHMARK(BM_LobbyFrameWithTwelveTables)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
