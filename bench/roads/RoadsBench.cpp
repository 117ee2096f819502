// Rebuilding every road of a table from a full shoe's road string, as each road update does.
// Also a road string far longer than any shoe, which the roads cut.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Log.h"
#include "roads/model/AskRoad.h"
#include "roads/model/BigRoad.h"
#include "roads/model/CellCode.h"
#include "roads/model/DerivedRoad.h"
#include "roads/model/TableRoads.h"
#include "tools/house/dealer/Baccarat.h"

namespace {

// Times a whole table update and then its stages separately, all on one road string. The string is
// dealt on the first call and kept in a static, so later calls return the same hands.
// BacTransferRoadmap turns it into the cells that the big road and the indicators take, and
// streakLengths reduces those cells to what the derived roads take. The stage benchmarks prepare
// such input before their loops, so each figure leaves out the stages ahead of it.
const std::string& shoe() {
  static const std::string s = house::dealer::dealRoad(2024, 80);  // 80 hands of a dealt shoe
  return s;
}

void BM_TableUpdate(benchmark::State& state) {
  roads::TableRoads table;
  for (auto _ : state) {
    table.setData(shoe(), "cn");
    benchmark::DoNotOptimize(table.indicator().frames());
  }
}
BENCHMARK(BM_TableUpdate);

// The tap comes once, before the loop, and nothing in the loop repeats it; the difference from
// BM_TableUpdate also includes reading another result.
void BM_TableUpdateDuringPreview(benchmark::State& state) {
  roads::TableRoads table;
  table.tapBankerAsk();
  for (auto _ : state) {
    table.setData(shoe(), "cn");
    benchmark::DoNotOptimize(table.roadmap2D().grid());
  }
}
BENCHMARK(BM_TableUpdateDuringPreview);

// A road update with a road string of N hands (the first N of a long dealt road): beyond the
// cap of 1000 hands each update costs what 1000 do.
void BM_TableUpdateOfLongRoad(benchmark::State& state) {
  static const std::string road = house::dealer::dealRoad(2024, 200000);
  std::string_view text(road);
  std::size_t end = 0;
  for (std::int64_t n = 0; n < state.range(0) && end != std::string_view::npos; ++n) end = text.find(',', end + 1);
  text = text.substr(0, end);
  auto sink = platform::core::log::setSink([](platform::core::LogLevel, std::string_view) {});
  roads::TableRoads table;
  for (auto _ : state) {
    table.setData(text, "cn");
    benchmark::DoNotOptimize(table.indicator().frames());
  }
  platform::core::log::setSink(std::move(sink));
  state.counters["road_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_TableUpdateOfLongRoad)->Arg(80)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_Transfer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(roads::BacTransferRoadmap(shoe()).GetNewRoad());
}
BENCHMARK(BM_Transfer);

void BM_BigRoad(benchmark::State& state) {
  const std::string cells = roads::BacTransferRoadmap(shoe()).GetNewRoad();
  roads::BigRoad road(6, 12, true);
  for (auto _ : state) {
    road.setData(cells);
    benchmark::DoNotOptimize(road.layout().grid);
  }
}
BENCHMARK(BM_BigRoad);

// One set of streak lengths feeds all three roads, so a pass costs three rebuilds and no
// conversion.
void BM_DerivedRoads(benchmark::State& state) {
  const roads::StreakLengths lengths = roads::streakLengths(roads::BacTransferRoadmap(shoe()).GetNewRoad());
  roads::DerivedRoad b(1, 6, 24), c(2, 6, 12), d(3, 6, 12);
  for (auto _ : state) {
    b.setDataArray(lengths);
    c.setDataArray(lengths);
    d.setDataArray(lengths);
    benchmark::DoNotOptimize(d.grid());
  }
}
BENCHMARK(BM_DerivedRoads);

void BM_Indicators(benchmark::State& state) {
  const std::string cells = roads::BacTransferRoadmap(shoe()).GetNewRoad();
  roads::AskRoadIndicator indicator;
  for (auto _ : state) {
    indicator.setData(cells);
    indicator.setData1(cells);
    benchmark::DoNotOptimize(indicator.frames());
  }
}
BENCHMARK(BM_Indicators);

}  // namespace
