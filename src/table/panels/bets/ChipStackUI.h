#pragma once
// The chips on one bet area: a pile for the pending plus committed amount, the committed amount
// as a label above it and the pending amount as "+" and the amount. When both show, the pending
// label sits just above the committed one, so that neither hides the other.
//
// The art clip "ChipStackMC" holds the labels: "betMoneyTxt" (committed), "addBetMoneyTxt"
// (pending) and "bet_txt_bg" (their background); the pile is drawn behind it.

#include <memory>
#include <optional>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "table/panels/bets/ChipView.h"

namespace table {

class ChipStackUI : public platform::display::Sprite {
 public:
  static std::shared_ptr<ChipStackUI> create();
  ChipStackUI();
  void build();

  void setAdd(double amount);
  void setCommit(double amount);
  void resetChipSize(double scale = 1);
  void resetTxtSize(double scale = 1);
  // The highest the pile and its labels may reach, in the stack's own coordinates: a taller pile
  // draws fewer chips (at least one), so that it never covers what lies above its bet area.
  void setCeiling(double y);

  double add() const { return add_; }
  double commit() const { return commit_; }
  const std::shared_ptr<ChipView>& chipadd() const { return chipadd_; }
  const std::shared_ptr<platform::display::MovieClip>& chipstack() const { return chipstack_; }
  const std::shared_ptr<platform::display::TextField>& betMoneyTxt() const { return betMoneyTxt_; }
  const std::shared_ptr<platform::display::TextField>& addBetMoneyTxt() const { return addBetMoneyTxt_; }
  const std::shared_ptr<platform::display::DisplayObject>& background() const { return bg_; }

  // The stack's chip symbols and denominations, largest first (18, down to half a unit).
  static const std::vector<std::string>& chipSymbols();
  static const std::vector<double>& chipValues();

 private:
  void redraw();
  void placeLabels();

  double add_ = 0;
  double commit_ = 0;
  std::optional<double> ceiling_;
  std::shared_ptr<ChipView> chipadd_;
  std::shared_ptr<platform::display::MovieClip> chipstack_;
  std::shared_ptr<platform::display::TextField> betMoneyTxt_;
  std::shared_ptr<platform::display::TextField> addBetMoneyTxt_;
  std::shared_ptr<platform::display::DisplayObject> bg_;
};

}  // namespace table
