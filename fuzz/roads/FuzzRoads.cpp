// Road strings come from the game server and the hall pushes: whatever their bytes, every road
// of a table and the lobby's small road must draw without a crash, keep their grids to size and
// leave the indicators on one of their three frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "roads/model/LobbyRoad.h"
#include "roads/model/TableRoads.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

template <class Grid>
void checkGrid(const Grid& g, int rows, int cols) {
  check(g.rows == rows && g.cols == cols && g.capacity() == static_cast<std::size_t>(rows * cols));
}

void checkStreaks(const roads::StreakLengths& s) {
  for (int n : s) check(n >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using roads::TableRoads;
  // The first byte picks a language and the ask-road steps; the rest is the road string.
  const std::uint8_t control = size > 0 ? data[0] : 0;
  const std::string_view road(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  static constexpr std::string_view languages[] = {"tw", "cn", "us", ""};

  TableRoads table;
  if (control & 0x04) table.tapBankerAsk();
  if (control & 0x08) table.tapPlayerAsk();
  table.setData(road, languages[control & 0x03]);
  std::int64_t now = 1;
  for (int i = 0; i < 4; ++i) table.onFrame(now += 900);
  if (control & 0x10) table.onCloseRask();
  table.setData(road, languages[(control >> 5) & 0x03]);

  checkGrid(table.beadRoad().grid(), TableRoads::BIG_ROW, TableRoads::BIG_COL);
  checkGrid(table.bigSmallRoad().grid(), TableRoads::BIG_ROW, TableRoads::BIG_COL);
  checkGrid(table.bigRoad().layout().grid, TableRoads::BIG_ROW, TableRoads::BIG_COL);
  checkGrid(table.roadmap2B().grid(), TableRoads::SMALL_ROW, TableRoads::SMALL_COL * 2);
  checkGrid(table.roadmap2C().grid(), TableRoads::SMALL_ROW, TableRoads::SMALL_COL);
  checkGrid(table.roadmap2D().grid(), TableRoads::SMALL_ROW, TableRoads::SMALL_COL);
  checkStreaks(*table.bigRoad().layout().streaks);
  for (std::string_view f : table.indicator().frames())
    check(f == roads::AskRoadIndicator::NO_MARK || f == roads::AskRoadIndicator::MARK_ONE ||
          f == roads::AskRoadIndicator::MARK_TWO);
  for (const auto& cell : table.bigSmallRoad().grid().cells)
    if (cell.shown) check(cell.frame.size() == 1 && cell.frame[0] >= '2' && cell.frame[0] <= '7');

  roads::LobbyRoad lobby;
  lobby.setData(road);
  lobby.setData(std::nullopt);
  checkGrid(lobby.bigRoad().layout().grid, roads::LobbyRoad::BIG_ROW, roads::LobbyRoad::BIG_COL);
  checkStreaks(*lobby.bigRoad().layout().streaks);
  return 0;
}
