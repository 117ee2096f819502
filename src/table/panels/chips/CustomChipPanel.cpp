/*
 * Runs a row of selectable chips: it filters them by a comma-separated list and the table limits,
 * pages them with two arrows and reports the chosen value in a CHIP_VALUE event. build() makes the
 * parts and wires the taps once, and arrageChip then fills chipList_ and tmpChipValue_, which stay
 * parallel. tmpNowChipMin_ and tmpNowChipMax_ are the first and last list index on the current
 * page. selectValue_ is the value reported, while tmpSelectValue_ remembers the tapped chip's
 * value during a final bet.
 */
#include "table/panels/chips/CustomChipPanel.h"

#include <algorithm>
#include <cmath>

#include "framework/kel/Kel.h"
#include "platform/core/Value.h"
#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"

namespace table {

using framework::ButtonEx;
using platform::core::Value;
using platform::display::MouseEvent;

// arrageChip pairs each value with the chip at the same index in chipListMC_, so both must keep
// one order.
const std::vector<double>& CustomChipPanel::ladder() {
  static const std::vector<double> values{1,      5,       10,      50,       100,      500,      1000,     5000,     10000,
                                          50000,  100000,  500000,  1000000,  5000000,  10000000, 50000000, 100000000};
  return values;
}

CustomChipPanel::CustomChipPanel() = default;
CustomChipPanel::~CustomChipPanel() = default;

// The hooks run before the taps are wired, because only chips, arrows and a button that exist by
// then get a listener. init() comes last, as it hides those parts and measures the first chip.
void CustomChipPanel::build() {
  if (built_) return;
  built_ = true;
  // 1. Tooltips.
  tip_ = std::make_unique<framework::Tip>(std::static_pointer_cast<platform::display::DisplayObjectContainer>(self()));
  // 2. The range text's look.
  platform::display::TextFormat format;
  format.font = "Verdana";
  format.bold = true;
  format.color = 0xFF0000;
  format.size = 20;
  textFormatHook(format);
  // 3, 4. The chips and the ladder.
  initChipHook();
  chipListValue_ = ladder();
  // 5. The blink of the range text.
  t_.setHandler([this] {
    // Each tick flips the visibility, so code that hides the range text has to stop the timer as
    // well, or the next tick would show it again.
    if (limitRangeTxt_) limitRangeTxt_->setVisible(!limitRangeTxt_->visible());
  });
  // 6, 7. Arrows, custom-chip button, final-bet marker.
  initArrowHook();
  initFinalBetHook();
  // 8. The range text, right of the custom-chip button.
  limitRangeTxt_ = platform::display::TextField::create("limitRangeTxt");
  limitRangeTxt_->setDefaultTextFormat(format);
  limitRangeTxt_->setAutoSize(platform::display::TextFieldAutoSize::Left);
  limitRangeTxt_->setSelectable(false);
  limitRangeTxt_->setMouseEnabled(false);
  if (customBtn_) limitRangeTxt_->setX(customBtn_->x() + customBtn_->width());
  limitRangeTxt_->setVisible(false);
  addChild(limitRangeTxt_);
  // 9. Taps.
  for (const auto& chip : chipListMC_) {
    // The raw pointer takes no ownership; chipListMC_ holds the chip.
    ButtonEx* c = chip.get();
    listeners_.push_back(chip->subscribe(MouseEvent::CLICK, [this, c](platform::core::Event&) { onChipTap(*c); }));
  }
  for (const auto& arrow : {leftArrow_, rightArrow_}) {
    if (!arrow) continue;
    const platform::display::DisplayObject* a = arrow.get();
    listeners_.push_back(arrow->subscribe(MouseEvent::CLICK, [this, a](platform::core::Event&) { onArrowTap(*a); }));
  }
  if (customBtn_) {
    listeners_.push_back(customBtn_->subscribe(MouseEvent::CLICK, [this](platform::core::Event&) {
      // Holding the panel here keeps it alive until the dispatch returns, even if a handler drops
      // the last other reference to it.
      auto keep = self();
      framework::VideoGameEvent e(framework::VideoGameEvent::ON_CUSTOM_CHIP);
      dispatchEvent(e);
    }));
  }
  // 10.
  init();
}

void CustomChipPanel::init() {
  selectValue_ = tmpSelectValue_ = 0;
  tmpNowChipMin_ = tmpNowChipMax_ = 0;
  tmpMin_ = tmpMax_ = 0;
  chipList_.clear();
  tmpChipValue_.clear();
  chipPositionArr_.clear();
  // Clearing the remembered text lets arrageChip accept the same list again after a reset. An
  // empty list equals this cleared state and returns there at once.
  tmpChipStr_.clear();
  tmpSelectChip_.reset();
  for (const auto& o : {finalBtn_, leftArrow_, rightArrow_, customBtn_})
    if (o) o->setVisible(false);
  resetChips();
  computePositions();
  if (tip_ && customBtn_) tip_->addTip(customBtn_, framework::Kel::getDictID("CHIP_SETTING"));
}

// A gap of zero or less keeps the current one, and a negative slot count becomes 0. Only the slot
// positions are computed anew; chips already shown move when they are next laid out.
void CustomChipPanel::setChipNum(std::int32_t slots, double gap, double arrowGap) {
  showChipNum_ = std::max<std::int32_t>(slots, 0);
  if (gap > 0) chipDistance_ = gap;
  if (arrowGap > 0) chipDistance2_ = arrowGap;
  computePositions();
}

void CustomChipPanel::computePositions() {
  chipPositionArr_.clear();
  const double first = chipListMC_.empty() ? 0 : chipListMC_.front()->width();
  for (std::int32_t i = 0; i < showChipNum_; ++i) {
    const double step = appUser_ ? chipDistance_ + 70 : chipDistance_;
    // The row starts one chip width in. With a first chip 50 wide and a step of 60, the slots lie
    // at x 50, 110 and 170.
    chipPositionArr_.push_back({i * step + first, 0});
  }
}

// Hides every chip and releases its selected look, but leaves tmpSelectChip_ and the selected
// value alone, so paging can mark the chip again.
void CustomChipPanel::resetChips() {
  for (const auto& chip : chipListMC_) {
    chip->setVisible(false);
    chip->setAutoMouseStatus(true);
    chip->setButtonStatus(ButtonEx::UP);
  }
}

double CustomChipPanel::numberOf(const std::string& text) { return platform::core::textToNumber(text); }

void CustomChipPanel::raiseChipValue() {
  auto keep = self();
  framework::VideoGameEvent e(framework::VideoGameEvent::CHIP_VALUE, Value::object({{"chipValue", Value(selectValue_)}}));
  dispatchEvent(e);
}

// Reads the chips' current positions, so it must follow their layout. The left arrow hangs on the
// first chip of the whole list, which keeps its place in the first slot even while another page is
// shown.
void CustomChipPanel::placeArrows(std::int32_t endIndex) {
  if (chipList_.empty()) return;
  const auto& first = chipList_.front();
  const auto& end = chipList_[static_cast<std::size_t>(std::clamp<std::int32_t>(endIndex, 0, static_cast<std::int32_t>(chipList_.size()) - 1))];
  if (leftArrow_) leftArrow_->setPosition(first->x() - chipDistance2_, std::trunc((first->y() + first->height()) / 4));
  if (rightArrow_) rightArrow_->setPosition(end->x() + chipDistance_, std::trunc((end->y() + first->height()) / 4));
}

std::string CustomChipPanel::boundText(double bound) {
  // A table without a maximum sends the largest real: no chip is worth that much, so it reads as
  // no bound rather than as digits a player cannot read.
  if (!std::isfinite(bound) || std::abs(bound) >= UNBOUNDED) return bound < 0 ? std::string("-") + INFINITY_SIGN : std::string(INFINITY_SIGN);
  return platform::core::numberToText(bound);
}

std::string CustomChipPanel::rangeText(double lower, double upper) {
  return boundText(lower) + " ~ " + boundText(upper);
}

// Replaces the offered chips. A repeat of the last text returns early and so leaves the page and
// the selection as they are. When no chip passes the filter, the blinking range text takes the
// place of the row. Any real change drops the selection and reports 0.
void CustomChipPanel::arrageChip(const std::string& text, double lower, double upper) {
  // 1.
  if (text == tmpChipStr_) return;
  // 2.
  t_.stop();
  tmpChipStr_ = text;
  if (finalBtn_) finalBtn_->setVisible(false);
  // The range text is used without a null check because build() creates it, so build() has to come
  // first.
  limitRangeTxt_->setVisible(false);
  if (customChipUI_) customChipUI_->setVisible(true);
  // 3.
  if (!chipList_.empty()) {
    chipList_.clear();
    tmpChipValue_.clear();
    resetChips();
  }
  tmpSelectChip_.reset();
  // 4.
  if (lower > 0) tmpMin_ = lower;
  // A limit of zero or less keeps the previous one, and init() sets both to 0.
  if (upper > 0) tmpMax_ = upper;
  // 5.
  if (!text.empty()) {
    tmpNowChipMin_ = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
      // Without a further comma the piece runs to the end of the text, and start then passes the
      // size and ends the loop.
      const std::size_t comma = std::min(text.find(',', start), text.size());
      const double v = numberOf(text.substr(start, comma - start));
      for (std::size_t i = 0; i < chipListValue_.size() && i < chipListMC_.size(); ++i) {
        // Only exact ladder values count. With limits 5 to 50, the text "5,70,100" keeps just 5:
        // 70 is not on the ladder and 100 is above the limit. The chips follow the order of the
        // text.
        if (chipListValue_[i] != v) continue;
        if (tmpMin_ <= v && v <= tmpMax_) {
          chipList_.push_back(chipListMC_[i]);
          tmpChipValue_.push_back(v);
        }
        break;
      }
      start = comma + 1;
    }
  }
  const auto shown = static_cast<std::int32_t>(chipList_.size());
  if (shown > 0) {
    // 6.
    tmpNowChipMax_ = std::min(shown, showChipNum_) - 1;
    for (std::int32_t i = 0; i < shown && i < showChipNum_ && i < static_cast<std::int32_t>(chipPositionArr_.size()); ++i) {
      chipList_[static_cast<std::size_t>(i)]->setPosition(chipPositionArr_[static_cast<std::size_t>(i)].x,
                                                          chipPositionArr_[static_cast<std::size_t>(i)].y);
      chipList_[static_cast<std::size_t>(i)]->setVisible(true);
    }
    placeArrows(tmpNowChipMax_);
    if (customBtn_) {
      customBtn_->setX(chipList_.front()->x() - chipDistance_);
      customBtn_->setVisible(true);
    }
    // With fewer chips than slots neither arrow is needed. Otherwise the first page is showing, so
    // the left arrow stays hidden and the right one appears only if chips remain: 8 chips in 5
    // slots end the page at index 4, not 7.
    if (shown < showChipNum_) {
      if (leftArrow_) leftArrow_->setVisible(false);
      if (rightArrow_) rightArrow_->setVisible(false);
    } else {
      if (leftArrow_) leftArrow_->setVisible(false);
      if (rightArrow_) rightArrow_->setVisible(tmpNowChipMax_ != shown - 1);
    }
  } else {
    // 7.
    limitRangeTxt_->setText(rangeText(tmpMin_, tmpMax_));
    limitRangeTxt_->setVisible(true);
    if (finalBtn_) finalBtn_->setVisible(false);
    if (customChipUI_) customChipUI_->setVisible(false);
    if (customBtn_) customBtn_->setVisible(true);
    t_.reset();
  }
  // 8.
  selectValue_ = tmpSelectValue_ = 0;
  raiseChipValue();
  // 9.
  if (appUser_) resetAppPanel();
}

// Releases the previous chip before marking the new one, so tapping the same chip twice leaves it
// selected. The value is read from the chip's name, which therefore has to be its number.
void CustomChipPanel::onChipTap(ButtonEx& chip) {
  auto keep = self();
  if (tmpSelectChip_) {
    tmpSelectChip_->setAutoMouseStatus(true);
    tmpSelectChip_->setButtonStatus(ButtonEx::UP);
  }
  selectValue_ = tmpSelectValue_ = numberOf(chip.name());
  tmpSelectChip_ = std::static_pointer_cast<ButtonEx>(chip.self());
  tmpSelectChip_->setAutoMouseStatus(false);
  tmpSelectChip_->setButtonStatus(selectedFrame());
  raiseChipValue();
}

// An active final bet reports its own value and hides the chip row, leaving tmpSelectValue_
// untouched. With 100 tapped and a final bet of 37, it reports 37; any other state then brings
// back 100, or reports 0 and releases the chip if the value passed is not above zero.
void CustomChipPanel::setFinalBet(const std::string& state, double value) {
  if (state == "ACTIVE") {
    selectValue_ = value;
    if (finalBtn_) finalBtn_->setVisible(true);
    // The timer is stopped before the text is hidden, so that no later tick brings it back.
    t_.stop();
    limitRangeTxt_->setVisible(false);
    if (customChipUI_) customChipUI_->setVisible(false);
    if (customBtn_) customBtn_->setVisible(false);
  } else {
    selectValue_ = tmpSelectValue_;
    if (value <= 0) {
      if (tmpSelectChip_) {
        tmpSelectChip_->setAutoMouseStatus(true);
        tmpSelectChip_->setButtonStatus(ButtonEx::UP);
      }
      selectValue_ = 0;
    }
    if (finalBtn_) finalBtn_->setVisible(false);
    if (customChipUI_) customChipUI_->setVisible(true);
    if (customBtn_) customBtn_->setVisible(true);
  }
  raiseChipValue();
  if (appUser_) resetAppPanel();
}

void CustomChipPanel::onArrowTap(const platform::display::DisplayObject& arrow) {
  auto keep = self();
  const auto count = static_cast<std::int32_t>(chipList_.size());
  if (count == 0 || showChipNum_ <= 0) return;
  const bool right = arrow.name() == "rightArrow";
  const bool left = arrow.name() == "leftArrow";
  if (!right && !left) return;
  bool firstPage = false, lastPage = false;
  if (right) {
    tmpNowChipMin_ += showChipNum_;
    tmpNowChipMax_ += showChipNum_;
    // A last page that would run short is moved back to fill all slots. With 12 chips and 5 slots,
    // right taps go from 0-4 to 5-9 and then to 7-11; left taps from there give 2-6 and 0-4.
    if (tmpNowChipMax_ > count - 1) {
      tmpNowChipMax_ = count - 1;
      tmpNowChipMin_ = std::max(0, count - showChipNum_);
    }
    lastPage = tmpNowChipMax_ >= count - 1;
  } else {
    tmpNowChipMin_ -= showChipNum_;
    tmpNowChipMax_ -= showChipNum_;
    if (tmpNowChipMin_ <= 0) {
      tmpNowChipMin_ = 0;
      tmpNowChipMax_ = std::min(count, showChipNum_) - 1;
      firstPage = true;
    }
  }
  resetChips();
  for (std::int32_t i = tmpNowChipMin_, slot = 0; i <= tmpNowChipMax_ && slot < static_cast<std::int32_t>(chipPositionArr_.size());
       ++i, ++slot) {
    const auto& chip = chipList_[static_cast<std::size_t>(i)];
    double x = chipPositionArr_[static_cast<std::size_t>(slot)].x;
    // Only a left tap adds this gap, and it depends on the chip before this one in the list, which
    // may lie on the previous page. The test of i keeps the index from going below 0.
    if (left && i > 0 && tmpChipValue_[static_cast<std::size_t>(i - 1)] >= 1000000) x += chipDistance2_;
    chip->setPosition(x, chipPositionArr_[static_cast<std::size_t>(slot)].y);
    chip->setVisible(true);
    // resetChips() has just released all chips, so the selected one is marked again if it is on
    // this page. A value of 0 matches none, as the ladder starts at 1.
    if (tmpChipValue_[static_cast<std::size_t>(i)] == selectValue_) {
      chip->setAutoMouseStatus(false);
      chip->setButtonStatus(selectedFrame());
    }
  }
  placeArrows(tmpNowChipMax_);
  auto show = [](const std::shared_ptr<platform::display::DisplayObject>& o, bool v) {
    if (o) o->setVisible(v);
  };
  if (count <= showChipNum_) {
    show(leftArrow_, false);
    show(rightArrow_, false);
    return;
  }
  // The custom-chip button sits at the outer end of the list: left of the first chip on the first
  // page, right of the last chip on the last page, and hidden on pages between them, where both
  // arrows show.
  if (firstPage) {
    show(leftArrow_, false);
    show(rightArrow_, true);
    show(customBtn_, true);
    if (customBtn_) customBtn_->setX(chipList_.front()->x() - chipDistance_);
  } else if (lastPage) {
    show(rightArrow_, false);
    show(leftArrow_, true);
    show(customBtn_, true);
    if (customBtn_) customBtn_->setX(chipList_[static_cast<std::size_t>(tmpNowChipMax_)]->x() + chipDistance_);
  } else {
    show(leftArrow_, true);
    show(rightArrow_, true);
    show(customBtn_, false);
  }
}

// Runs at the end of arrageChip and setFinalBet when appUser_ is set, because the steps before it
// may have shown these parts.
void CustomChipPanel::resetAppPanel() {
  for (const auto& o : {leftArrow_, rightArrow_, customBtn_})
    if (o) o->setVisible(false);
}

void CustomChipPanel::resetPanel() {
  if (tip_ && customBtn_) tip_->addTip(customBtn_, framework::Kel::getDictID("CHIP_SETTING"));
}

// Ends the tap subscriptions for good: built_ stays true, so another build() does not wire them
// again.
void CustomChipPanel::removeHandle() { listeners_.clear(); }

}  // namespace table
