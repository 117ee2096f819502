#pragma once

#include <cstdint>
#include <string>

namespace framework {

// The function `depth` levels above the caller on the call stack (0 = the caller itself), as its
// qualified name followed by "()"; "" when the stack is shallower than that, and "null" when the
// frame's name cannot be told (a function without an exported symbol, or no stack walk at all).
// Only for debug lines: it walks the stack and is not cheap enough for hot paths.
std::string GetFuncName(std::int32_t depth = 0);

}  // namespace framework
