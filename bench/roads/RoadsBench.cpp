// Rebuilding every road of a table from a full shoe's road string, as each road update does.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "roads/model/AskRoad.h"
#include "roads/model/BigRoad.h"
#include "roads/model/CellCode.h"
#include "roads/model/DerivedRoad.h"
#include "roads/model/TableRoads.h"

namespace {

// 80 hands with the usual odds (banker 45.9 %, player 44.6 %, tie 9.5 %, pairs about 7.5 %).
std::string fullShoe() {
  std::mt19937 rng(2024);
  std::string road;
  for (int i = 0; i < 80; ++i) {
    const int roll = static_cast<int>(rng() % 1000);
    const int winner = roll < 459 ? 1 : roll < 905 ? 2 : 3;
    const int pair = rng() % 13 == 0 ? 1 + static_cast<int>(rng() % 3) : 0;
    const int code = 12 * static_cast<int>(rng() % 2) + 4 * (winner - 1) + pair + 1;
    if (i) road += ',';
    road += std::to_string(code) + "-" + std::to_string(rng() % 10);
  }
  return road;
}

const std::string& shoe() {
  static const std::string s = fullShoe();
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
