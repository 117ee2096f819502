#pragma once
// Which bet areas a round's result code wins: the winner's area, big or small, the pair areas,
// and perfect pair for the codes above 96. Codes below 1 (no result, a cancelled round, or a
// value no round carries) win nothing.

#include <cstdint>
#include <vector>

namespace table {

class BacResultArea {
 public:
  BacResultArea() = delete;
  // A new list on every call, in the order the lights are listed for that result.
  static std::vector<std::int32_t> getResultArea(std::int32_t code);
};

}  // namespace table
