#pragma once
// What the road printer shows for one road string: every road of a table built from it.

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace roads::tool {

// cells, streaks, bigRoad and bead (placed cells over the whole road, columns and rows from 1),
// bigEye, small and cockroach (entry digits, oldest first), askBanker and askPlayer (the newest
// entry each derived road would get, "" for none).
platform::core::Value report(std::string_view roadString);
std::string reportJson(std::string_view roadString);

// The grids as the table draws them, as text.
std::string reportText(std::string_view roadString);

}  // namespace roads::tool
