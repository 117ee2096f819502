/*
 * Breaks an amount into denominations and stacks one art chip per unit, reusing the clips of the
 * previous pile through a pool kept per symbol. chipList_ and placedSymbols_ run in parallel for
 * the chips, while the optional label is an extra last entry in chipList_ alone.
 */
#include "table/panels/bets/ChipView.h"

#include <cmath>

#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"
#include "platform/display/TextField.h"

namespace table {

ChipView::ChipView() { setMouseEnabled(false); }

void ChipView::setChipKind(std::vector<std::string> chipclass, std::vector<double> chipmoney,
                           std::shared_ptr<platform::display::MovieClip> moneytxt) {
  chipclass_ = std::move(chipclass);
  chipmoney_ = std::move(chipmoney);
  chipmoney_.resize(std::min(chipmoney_.size(), chipclass_.size()));
  moneytxt_ = std::move(moneytxt);
}

void ChipView::setChipView(double amount, bool chipsHidden) {
  for (std::size_t i = 0; i < chipList_.size(); ++i) {
    removeChild(chipList_[i]);
    // The label has no entry in placedSymbols_, so this test keeps it out of the chip pool.
    if (i < placedSymbols_.size())
      spare_[placedSymbols_[i]].push_back(std::static_pointer_cast<platform::display::MovieClip>(chipList_[i]));
  }
  chipList_.clear();
  placedSymbols_.clear();
  fullCount_ = 0;
  nowchip_ = amount;

  double offset = 0;
  if (!chipsHidden && std::isfinite(amount) && amount > 0) {
    double remaining = amount;
    for (std::size_t i = 0; i < chipmoney_.size(); ++i) {
      const double denomination = chipmoney_[i];
      if (!(denomination > 0)) continue;
      const double count = std::floor(remaining / denomination);
      // The remainder goes on to the next smaller denomination. With 1000, 500, 100, 50, 10, 5, 1
      // and 0.5, the amount 1234.5 gives 1, 0, 2, 0, 3, 0, 4 and 1 chips, 11 in all. What is left
      // below the smallest denomination is not drawn.
      remaining = std::fmod(remaining, denomination);
      if (count < 1) continue;
      fullCount_ += count;
      // The limit stops only the drawing; the outer loop goes on, so fullCount_ still covers the
      // whole amount.
      for (double k = 0; k < count && static_cast<int>(placedSymbols_.size()) < maxDrawn_; ++k) {
        auto& pool = spare_[chipclass_[i]];
        std::shared_ptr<platform::display::MovieClip> chip;
        if (pool.empty()) {
          chip = platform::art::ArtLibrary::shared().create(chipclass_[i]);
        } else {
          chip = std::move(pool.back());
          pool.pop_back();
        }
        chip->setY(offset);
        offset -= chipheight_;
        addChild(chip);
        chipList_.push_back(chip);
        placedSymbols_.push_back(chipclass_[i]);
      }
    }
  }

  if (moneytxt_ && amount > 0) {
    moneytxt_->setY(offset - std::floor(moneytxt_->height()));
    moneytxt_->setX(-(chipwidth_ / 2));
    if (auto t = moneytxt_->getChildByNameAs<platform::display::TextField>("Amount"))
      t->setText(platform::core::numberToText(amount));
    addChild(moneytxt_);
    chipList_.push_back(moneytxt_);
  }
}

}  // namespace table
