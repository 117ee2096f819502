// Rebuilding every road of a table from a full shoe's road string, as each road update does.

#include <benchmark/benchmark.h>

#include <string>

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
