/*
 * Shows a pending and a committed amount as one pile of chips with up to two labels above it. The
 * setters store their value, update their own label and end in redraw(), which draws the pile for
 * the sum, places the labels and, if the result rises past the ceiling, draws it again with fewer
 * chips. build() must have run before any setter, since they use the art's children without
 * checks; create() sees to that.
 */
#include "table/panels/bets/ChipStackUI.h"

#include <cmath>

#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"

namespace table {

using platform::display::TextField;
using platform::display::TextFieldAutoSize;

const std::vector<std::string>& ChipStackUI::chipSymbols() {
  // Stack chips are drawn for piling and are symbols of their own, apart from the tray's buttons.
  static const std::vector<std::string> names{
      "StackChip100000K", "StackChip50000K", "StackChip10000K", "StackChip5000K", "StackChip1000K", "StackChip500000",
      "StackChip100000",  "StackChip50000",  "StackChip10000",  "StackChip5000",  "StackChip1000",  "StackChip500",
      "StackChip100",     "StackChip50",     "StackChip10",     "StackChip5",     "StackChip1",     "StackChip05"};
  return names;
}

// Each value belongs to the symbol at the same index in chipSymbols(), so a denomination has to be
// added or removed in both lists. The falling order matters, because ChipView breaks an amount
// down in list order.
const std::vector<double>& ChipStackUI::chipValues() {
  static const std::vector<double> values{100000000, 50000000, 10000000, 5000000, 1000000, 500000,
                                          100000,    50000,    10000,    5000,    1000,    500,
                                          100,       50,       10,       5,       1,       0.5};
  return values;
}

std::shared_ptr<ChipStackUI> ChipStackUI::create() {
  auto s = std::make_shared<ChipStackUI>();
  s->build();
  return s;
}

ChipStackUI::ChipStackUI() = default;

void ChipStackUI::build() {
  if (chipadd_) return;
  setMouseEnabled(false);
  setMouseChildren(false);
  chipadd_ = std::make_shared<ChipView>();
  chipadd_->setName("chipadd");
  chipadd_->setChipKind(chipSymbols(), chipValues());
  addChild(chipadd_);
  chipstack_ = platform::art::ArtLibrary::shared().create("ChipStackMC");
  addChild(chipstack_);
  betMoneyTxt_ = platform::art::child<TextField>(*chipstack_, "betMoneyTxt");
  addBetMoneyTxt_ = platform::art::child<TextField>(*chipstack_, "addBetMoneyTxt");
  bg_ = platform::art::child<platform::display::DisplayObject>(*chipstack_, "bet_txt_bg");
  betMoneyTxt_->setAutoSize(TextFieldAutoSize::Center);
  addBetMoneyTxt_->setAutoSize(TextFieldAutoSize::Center);
  betMoneyTxt_->setText("");
  addBetMoneyTxt_->setText("");
  betMoneyTxt_->setVisible(false);
  addBetMoneyTxt_->setVisible(false);
  bg_->setVisible(false);
}

void ChipStackUI::setCommit(double v) {
  commit_ = v;
  if (v > 0) {
    betMoneyTxt_->setText(platform::core::numberToText(v));
    betMoneyTxt_->setVisible(true);
    bg_->setVisible(true);
  } else {
    betMoneyTxt_->setVisible(false);
  }
  redraw();
}

void ChipStackUI::setAdd(double v) {
  add_ = v;
  if (v > 0) {
    addBetMoneyTxt_->setText("+" + platform::core::numberToText(v));
    addBetMoneyTxt_->setVisible(true);
    bg_->setVisible(true);
  } else {
    addBetMoneyTxt_->setVisible(false);
  }
  redraw();
}

void ChipStackUI::setCeiling(double y) {
  ceiling_ = y;
  redraw();
}

void ChipStackUI::redraw() {
  // The setters only ever show the background, because the other label may still need it; it is
  // hidden here once neither amount is above zero. The negated tests make NaN count as no amount.
  if (!(add_ > 0) && !(commit_ > 0)) bg_->setVisible(false);
  const double total = (add_ > 0 ? add_ : 0) + (commit_ > 0 ? commit_ : 0);
  // The full limit is restored before measuring; otherwise a pile shortened earlier would stay
  // short after its amount or scale changed.
  chipadd_->setMaxDrawn(ChipView::MAX_DRAWN);
  chipadd_->setChipView(total);
  placeLabels();
  if (!ceiling_) return;
  // Each chip left out lowers the pile by one step; the bottom chips (the largest) stay.
  const double step = chipadd_->stepHeight() * std::abs(chipadd_->scaleY());
  const int drawn = static_cast<int>(chipadd_->placedSymbols().size());
  // Upward is negative y. With a ceiling of -60 and a top at -72 the excess is 12; at a step of 2
  // that leaves out 6 chips, so a pile of 10 is drawn with 4. The labels count in the bounds,
  // which is why they are placed before this.
  const double over = *ceiling_ - getBounds(this).y;
  if (over <= 0 || drawn <= 1 || !(step > 0)) return;
  // The difference may be zero or negative when the labels alone pass the ceiling; setMaxDrawn
  // raises it to 1.
  chipadd_->setMaxDrawn(drawn - static_cast<int>(std::ceil(over / step)));
  chipadd_->setChipView(total);
  placeLabels();
}

// Centres the visible labels on the pile and stacks them upward from its top edge. The committed
// label comes first in the loop and so takes the lower place; a hidden one leaves no gap.
void ChipStackUI::placeLabels() {
  const double pileW = chipadd_->numChildren() ? chipadd_->width() : 0;
  const double pileH = chipadd_->numChildren() ? chipadd_->height() : 0;
  double y = chipadd_->y() - pileH;
  double top = y, widest = 0;
  bool any = false;
  for (const auto& label : {betMoneyTxt_, addBetMoneyTxt_}) {
    if (!label->visible()) continue;
    const double tw = label->textWidth();
    label->setX(chipadd_->x() + (pileW - tw) / 2);
    label->setY(y);
    top = y;
    widest = std::max(widest, tw);
    y -= label->height();
    any = true;
  }
  if (any) {
    bg_->setX(chipadd_->x() + (pileW - widest) / 2 - 6);
    bg_->setY(top);
    bg_->setWidth(widest + 12);
    // With labels 20 high, the pile top at -30 and the upper label at -50, the height is 20 + 20 =
    // 40, which covers both.
    bg_->setHeight(chipadd_->y() - pileH - top + betMoneyTxt_->height());
  }
}

void ChipStackUI::resetChipSize(double scale) {
  chipadd_->setScaleX(scale);
  chipadd_->setScaleY(scale);
  redraw();
}

void ChipStackUI::resetTxtSize(double scale) {
  for (const auto& label : {betMoneyTxt_, addBetMoneyTxt_}) {
    label->setScaleX(scale);
    label->setScaleY(scale);
  }
  redraw();
}

}  // namespace table
