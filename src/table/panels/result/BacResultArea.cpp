#include "table/panels/result/BacResultArea.h"

#include <array>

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
  if (code < 1) return {};
  int c = code % 24;
  if (c == 0) c = 24;
  std::vector<std::int32_t> areas = kRows[static_cast<std::size_t>(c - 1)];
  if (code > 96) areas.push_back(13);
  return areas;
}

}  // namespace table
