// One 1136 x 640 frame of the lobby: the background, twelve tables in the chooser with their
// dealer portraits and roads (the focused one on the card's small road), and the carousel turning
// one step every twelve frames; and a table push of many tables. Run from the source folder (the
// art is read from assets/art).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "lobby/BacVIPHallAPPMain.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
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

// The lobby on a stage of its own, its art loaded; `lobby` is null (and the benchmark skipped)
// when the art is not found.
struct LobbyStage {
  std::shared_ptr<platform::core::ManualClock> clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime{clock, 30};
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(runtime);
  std::shared_ptr<lobby::BacVIPHallAPPMain> lobby;

  explicit LobbyStage(benchmark::State& state) {
    auto& art = platform::art::ArtLibrary::shared();
    if (!art.load("assets/art/roads").ok() || !art.load("assets/art/lobby").ok()) {
      state.SkipWithError("run from the source folder: assets/art not found");
      return;
    }
    stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
    lobby = lobby::BacVIPHallAPPMain::create();
    stage->addChild(lobby);
  }
};

void BM_LobbyFrameWithTwelveTables(benchmark::State& state) {
  platform::render::installTextMeasurer();
  LobbyStage s(state);
  if (!s.lobby) return;
  auto& stage = s.stage;
  auto& lobby = s.lobby;
  auto& runtime = s.runtime;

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


// One table push of N tables, after the first has built the table list and the carousel: the
// menu's records, the chooser's entry rules and the carousel. Beyond the hall's cap of 1000 the
// list is cut, so 4000 should cost what 1000 does.
void BM_TablePush(benchmark::State& state) {
  LobbyStage s(state);
  if (!s.lobby) return;
  auto& lobby = s.lobby;
  auto sink = platform::core::log::setSink([](platform::core::LogLevel, std::string_view) {});
  const std::string road = house::dealer::dealRoad(7, 60);
  auto push = [&](int second) {
    Value tables = Value::array();
    for (int n = 1; n <= state.range(0); ++n) {
      tables.push(Value::object({{"gameType", "3001"},
                                 {"gameCode", std::to_string(n)},
                                 {"gameCodeName", "V" + std::to_string(n)},
                                 {"countDown", second},
                                 {"dealerName", "Anna"},
                                 {"roadmap", road},
                                 {"vip", "3"},
                                 {"single", "0"},
                                 {"lock", "0"},
                                 {"sit", "3/7"},
                                 {"barrier", "100000"},
                                 {"barrierPri", "1000"}}));
    }
    lobby->menu()->hall()->onUpdateGameInfo(tables);
  };
  push(0);
  int second = 0;
  for (auto _ : state) push(++second);
  platform::core::log::setSink(std::move(sink));
  state.counters["tables_listed"] = static_cast<double>(lobby->chooser()->getGameListArr().size());
}
BENCHMARK(BM_TablePush)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
