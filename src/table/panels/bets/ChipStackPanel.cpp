/*
 * Builds one chip pile per bet type, stands each at its marker in the art and passes amounts,
 * scales and ceilings down to the piles. initChipStack fills three lists together: arr_ holds the
 * markers from the lowest bet type up, slotOf_ the matching indices into stackList_, and
 * stackList_ the piles. place() joins the three to position the piles, and eachStack passes over
 * null slots.
 */
#include "table/panels/bets/ChipStackPanel.h"

#include <algorithm>
#include <optional>
#include <string>

namespace table {

std::shared_ptr<ChipStackPanel> ChipStackPanel::create() { return std::make_shared<ChipStackPanel>(); }

ChipStackPanel::ChipStackPanel() {
  setMouseEnabled(false);
  setMouseChildren(false);
}

void ChipStackPanel::initChipStack(std::shared_ptr<platform::display::MovieClip> markerArt, std::int32_t minBetType,
                                   std::int32_t maxBetType) {
  for (const auto& s : stackList_)
    if (s) removeChild(s);
  stackList_.clear();
  arr_.clear();
  slotOf_.clear();
  // A null art becomes an empty clip, so the marker lookups and place() need no null check.
  if (!markerArt) markerArt = platform::display::MovieClip::create();
  minBetType_ = minBetType;
  // A range that could not come from a game definition builds nothing rather than a huge list.
  if (minBetType < 0 || maxBetType < minBetType || maxBetType - minBetType > 1000) maxBetType = minBetType - 1;
  for (std::int32_t t = minBetType; t <= maxBetType; ++t) {
    auto marker = markerArt->getChildByName("mb" + std::to_string(t));
    arr_.push_back(marker ? marker : platform::display::Sprite::create());
  }
  markerArt->setAlpha(0);
  pReference_ = markerArt;

  std::vector<std::shared_ptr<ChipStackUI>> built;
  for (std::size_t i = 0; i < arr_.size(); ++i) {
    // A range from 0 fills slots from 0; any other starts at slot 1 and leaves slot 0 null. Types
    // 1 to 3 take slots 1 to 3. stack() has to use the same mapping.
    const std::size_t slot = minBetType == 0 ? i : i + 1;
    if (stackList_.size() <= slot) stackList_.resize(slot + 1);
    auto stack = ChipStackUI::create();
    stack->setName("stack" + std::to_string(static_cast<std::int64_t>(minBetType) + static_cast<std::int64_t>(i)));
    stackList_[slot] = stack;
    slotOf_.push_back(slot);
    built.push_back(stack);
  }
  place();
  // The sort reads y, so place() must run first. Equal rows keep their bet type order.
  std::stable_sort(built.begin(), built.end(), [](const auto& a, const auto& b) { return a->y() < b->y(); });
  for (const auto& s : built) addChild(s);
  reset();
}

void ChipStackPanel::place() {
  if (!pReference_) return;
  for (std::size_t i = 0; i < arr_.size(); ++i) {
    const auto& marker = arr_[i];
    // A placeholder marker is not in the art: it stands at the art's origin.
    const bool inArt = marker->parent() == pReference_.get();
    // Subtracting the panel's own position turns the art's coordinates into the panel's: art at
    // 100, marker at 40 and panel at 30 give x 110.
    stackList_[slotOf_[i]]->setPosition(pReference_->x() + (inArt ? marker->x() : 0) - x(),
                                        pReference_->y() + (inArt ? marker->y() : 0) - y());
  }
}

void ChipStackPanel::reset() {
  eachStack([](std::int32_t, ChipStackUI& s) {
    s.setAdd(0);
    s.setCommit(0);
  });
}

void ChipStackPanel::resetChipSize(double scale) {
  eachStack([scale](std::int32_t, ChipStackUI& s) { s.resetChipSize(scale); });
}

void ChipStackPanel::resetChipTxtSize(double scale) {
  eachStack([scale](std::int32_t, ChipStackUI& s) { s.resetTxtSize(scale); });
}

void ChipStackPanel::resetPos(const std::shared_ptr<platform::display::MovieClip>&) { place(); }

void ChipStackPanel::keepBelowUpperRow(const platform::display::DisplayObjectContainer& zones) {
  eachStack([&](std::int32_t type, ChipStackUI& s) {
    auto own = zones.getChildByName("b" + std::to_string(type));
    if (!own) return;
    const auto area = own->getBounds(this);
    std::optional<double> ceiling;
    for (int i = 0; i < zones.numChildren(); ++i) {
      auto other = zones.getChildAt(i);
      if (!other || other == own || other->name().rfind('b', 0) != 0) continue;
      const auto b = other->getBounds(this);
      // Half a pixel of overlap still counts as above, while areas that merely touch at a side
      // edge do not share a column. Of several areas above, the lowest bottom edge wins, as it is
      // the nearest.
      const bool above = b.bottom() <= area.top() + 0.5 && b.right() > area.left() && b.left() < area.right();
      if (above && (!ceiling || b.bottom() > *ceiling)) ceiling = b.bottom();
    }
    // The bounds are in panel coordinates, a ceiling in the stack's own: an edge at 100 over a
    // stack at y 160 gives -60.
    if (ceiling) s.setCeiling(*ceiling - s.y());
  });
}

std::shared_ptr<ChipStackUI> ChipStackPanel::stack(std::int32_t betType) const {
  // The 64-bit arithmetic keeps an extreme bet type from overflowing before the range check.
  const std::int64_t slot = minBetType_ == 0 ? static_cast<std::int64_t>(betType) - minBetType_
                                             : static_cast<std::int64_t>(betType) - minBetType_ + 1;
  if (slot < 0 || slot >= static_cast<std::int64_t>(stackList_.size())) return nullptr;
  return stackList_[static_cast<std::size_t>(slot)];
}

}  // namespace table
