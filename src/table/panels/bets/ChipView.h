#pragma once
// A pile of chip pictures for one amount: the amount broken into denominations from the largest
// down, one art chip per unit, each a step higher than the one below, the largest at the bottom.
// An optional label clip (with a text child "Amount") rides on top of the pile.
//
// A pile is drawn with at most MAX_DRAWN chips (the bottom, largest ones): a bet of many small
// chips would otherwise build thousands of pictures; the label still reads the exact amount.
//
// Ownership: shared-held like every display object; it owns the chips and the label it placed,
// and keeps the chips of the last pile for the next one (a bet changes the pile often).

#include <map>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/MovieClip.h"

namespace table {

class ChipView : public platform::display::Sprite {
 public:
  static constexpr int MAX_DRAWN = 50;

  ChipView();

  // The chip symbols and their denominations, two parallel lists, largest first; the label clip
  // is optional.
  void setChipKind(std::vector<std::string> chipclass, std::vector<double> chipmoney,
                   std::shared_ptr<platform::display::MovieClip> moneytxt = nullptr);
  void setChipView(double amount, bool chipsHidden = false);
  void setheight(double stepHeight) { chipheight_ = stepHeight; }
  // The most chips one pile draws (MAX_DRAWN unless lowered); the label still reads the amount.
  void setMaxDrawn(int chips) { maxDrawn_ = std::max(1, std::min(chips, MAX_DRAWN)); }
  int maxDrawn() const { return maxDrawn_; }
  double stepHeight() const { return chipheight_; }
  void setwidth(double labelOffsetWidth) { chipwidth_ = labelOffsetWidth; }

  double nowchip() const { return nowchip_; }
  // The placed items, bottom first (chips, then the label when shown).
  const std::vector<std::shared_ptr<platform::display::DisplayObject>>& chipList() const { return chipList_; }
  // The symbol of each chip placed, bottom first.
  const std::vector<std::string>& placedSymbols() const { return placedSymbols_; }
  // How many chips the amount breaks into, drawn or not.
  double fullCount() const { return fullCount_; }

 private:
  int maxDrawn_ = MAX_DRAWN;
  std::vector<std::string> chipclass_;
  std::vector<double> chipmoney_;
  std::shared_ptr<platform::display::MovieClip> moneytxt_;
  double chipheight_ = 2;
  double chipwidth_ = 20;
  double nowchip_ = 0;
  double fullCount_ = 0;
  std::vector<std::shared_ptr<platform::display::DisplayObject>> chipList_;
  std::vector<std::string> placedSymbols_;
  std::map<std::string, std::vector<std::shared_ptr<platform::display::MovieClip>>> spare_;
};

}  // namespace table
