#include "table/panels/result/BacResultArea.h"

#include <array>
#include <string>

#include "game/BacCodes.h"

namespace table {

namespace {

// Row c - 1 = 12 * small + 4 * (winner - 1) + pair (winner 1 banker, 2 player, 3 tie; pair 1
// banker, 2 player, 3 both).
const std::array<std::vector<std::int32_t>, 24> kRows{{
    {1, 6},         {1, 6, 4, 12},  {5, 1, 6, 12},  {5, 4, 1, 6, 12}, {2, 6},        {2, 4, 6, 12},
    {2, 5, 6, 12},  {2, 5, 4, 6, 12}, {3, 6},       {3, 4, 6, 12},  {5, 3, 6, 12},  {5, 3, 4, 6, 12},
    {1, 7},         {4, 1, 7, 12},  {5, 1, 7, 12},  {5, 4, 1, 7, 12}, {2, 7},        {2, 4, 7, 12},
    {2, 5, 7, 12},  {2, 5, 4, 7, 12}, {3, 7},       {3, 4, 7, 12},  {5, 3, 7, 12},  {5, 3, 4, 7, 12},
}};

}  // namespace

std::vector<std::int32_t> BacResultArea::getResultArea(std::int32_t code) {
  // Below 1 a code is no result, a cancelled round, or a value no round carries.
  if (code < 1) return {};
  const game::ResultInfo r = game::decodeResult(std::to_string(code));
  if (r.none || r.cancelled || r.cls < 1 || r.cls > 24) return {};
  std::vector<std::int32_t> areas = kRows[static_cast<std::size_t>(r.cls - 1)];
  if (r.perfectPair) areas.push_back(13);
  return areas;
}

}  // namespace table
