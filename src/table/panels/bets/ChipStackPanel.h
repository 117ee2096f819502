#pragma once
// The chip stacks on the bet areas: one ChipStackUI per bet type of the game, each placed where
// the marker art's child "mb" + bet type lies (a bet type without a marker gets a stack at the
// marker art's origin). Stacks lower on the screen are drawn over those above them. The panel
// takes no pointer input, so taps reach the bet areas beneath.
//
// Bet sets are read through their getAmount(bet type) and game definitions through their
// minBetType() and maxBetType(); any types with those members will do.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/MovieClip.h"
#include "table/panels/bets/ChipStackUI.h"
#include "table/panels/bets/DigitalLogic.h"

namespace table {

class ChipStackPanel : public platform::display::Sprite {
 public:
  static std::shared_ptr<ChipStackPanel> create();
  ChipStackPanel();

  // One stack per bet type from minBetType to maxBetType; the marker art becomes transparent.
  void initChipStack(std::shared_ptr<platform::display::MovieClip> markerArt, std::int32_t minBetType,
                     std::int32_t maxBetType);
  // The same for a game definition (anything with minBetType() and maxBetType()).
  template <class GameDefinition>
  void initChipStack(std::shared_ptr<platform::display::MovieClip> markerArt, const GameDefinition& gd) {
    initChipStack(std::move(markerArt), gd.minBetType(), gd.maxBetType());
  }
  void reset();

  template <class BetSet>
  void setDataAdd(const BetSet& bets) {
    eachStack([&](std::int32_t type, ChipStackUI& s) { s.setAdd(DigitalLogic::toCents(bets.getAmount(type))); });
  }
  template <class BetSet>
  void setDataCommit(const BetSet& bets) {
    eachStack([&](std::int32_t type, ChipStackUI& s) { s.setCommit(DigitalLogic::toCents(bets.getAmount(type))); });
  }

  void resetChipSize(double scale = 1);
  void resetChipTxtSize(double scale = 1);
  // Moves every stack to its marker's current place (the argument is not read).
  void resetPos(const std::shared_ptr<platform::display::MovieClip>& ignored = nullptr);
  // Keeps each pile below the bet areas of the row above its own: the hot zones ("b" + bet type)
  // are read from `zones`, and a stack whose area has another area above it gets that area's
  // bottom as its ceiling. Piles on the top row rise freely.
  void keepBelowUpperRow(const platform::display::DisplayObjectContainer& zones);

  // Indexed by bet type when the game's bet types start at 1; empty slots hold null.
  const std::vector<std::shared_ptr<ChipStackUI>>& stackList() const { return stackList_; }
  std::shared_ptr<ChipStackUI> stack(std::int32_t betType) const;
  const std::shared_ptr<platform::display::MovieClip>& pReference() const { return pReference_; }

 private:
  template <class Fn>
  void eachStack(Fn fn) {
    for (std::size_t i = 0; i < stackList_.size(); ++i)
      if (stackList_[i]) fn(static_cast<std::int32_t>(i), *stackList_[i]);
  }
  void place();

  std::shared_ptr<platform::display::MovieClip> pReference_;
  std::vector<std::shared_ptr<platform::display::DisplayObject>> arr_;
  std::vector<std::shared_ptr<ChipStackUI>> stackList_;
  std::vector<std::size_t> slotOf_;  // the stackList_ index of each marker of arr_
  std::int32_t minBetType_ = 0;
};

}  // namespace table
