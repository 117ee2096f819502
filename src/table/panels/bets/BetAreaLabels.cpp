/*
 * Ties the felt's text fields label1 to label13 to dictionary entries BETAREA_1 to BETAREA_13,
 * skipping a number whose field the art lacks.
 */
#include "table/panels/bets/BetAreaLabels.h"

#include <string>

#include "framework/kel/Kel.h"
#include "platform/display/TextField.h"

namespace table {

void labelBetAreas(platform::display::DisplayObjectContainer& felt) {
  for (int t = 1; t <= 13; ++t) {
    auto field = felt.getChildByNameAs<platform::display::TextField>("label" + std::to_string(t));
    if (field) framework::Kel::getDictLabelToTextField(field, "BETAREA_" + std::to_string(t));
  }
}

}  // namespace table
