#pragma once
// The names of the bet areas drawn on the table felt: each text "label" + bet type of the felt
// art takes the dictionary text of "BETAREA_" + bet type and follows the language.

#include "platform/display/DisplayObjectContainer.h"

namespace table {

void labelBetAreas(platform::display::DisplayObjectContainer& felt);

}  // namespace table
