#pragma once
// The chip tray: the chips of the player's chip set that lie within the table's range, shown a
// few slots at a time; a tap picks the chip whose value each bet-area tap adds, reported as
// "CHIP_VALUE". When no chip of the set fits, the range reads "lower ~ upper", blinking.
//
// The plain tray holds the behaviour and has no art: its hooks are empty. CustomChipVIPApp is
// the table's tray with art. Two phases: the constructor stores, build() runs the hooks in order.
//
// Ownership: shared-held; its tip manager, blink timer and listeners end with it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/ButtonEx.h"
#include "framework/utils/Tip.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "table/panels/chips/ICustomChipPanel.h"
#include "framework/utils/PanelTimer.h"

namespace table {

class CustomChipPanel : public platform::display::Sprite, public ICustomChipPanel {
 public:
  static constexpr std::int64_t BLINK_MS = 800;
  // A bound this large (far above the top chip, and past the exact whole amounts of a real)
  // is no bound: the range line shows it as the infinity sign.
  static constexpr double UNBOUNDED = 1e15;
  static constexpr const char* INFINITY_SIGN = "\xE2\x88\x9E";
  // The range line: each bound in its shortest decimal form, an unbounded one as infinity.
  static std::string rangeText(double lower, double upper);
  // The chip ladder, the only values a chip can have.
  static const std::vector<double>& ladder();

  CustomChipPanel();
  ~CustomChipPanel() override;
  void build();

  void arrageChip(const std::string& chipList, double lower = 0, double upper = 0) override;
  void setFinalBet(const std::string& state, double value = 0) override;
  void setChipNum(std::int32_t slots, double gap = 0, double arrowGap = 0);
  void init();
  void resetTmpChipStr() { tmpChipStr_.clear(); }
  virtual void resetAppPanel();
  void resetPanel();
  void removeHandle();

  // State, for the view-model and tests.
  double selectValue() const { return selectValue_; }
  double tmpMin() const { return tmpMin_; }
  double tmpMax() const { return tmpMax_; }
  const std::string& tmpChipStr() const { return tmpChipStr_; }
  std::int32_t showChipNum() const { return showChipNum_; }
  const std::vector<std::shared_ptr<framework::ButtonEx>>& chipListMC() const { return chipListMC_; }
  const std::vector<std::shared_ptr<framework::ButtonEx>>& chipList() const { return chipList_; }
  const std::vector<double>& tmpChipValue() const { return tmpChipValue_; }
  const std::vector<platform::display::Point>& chipPositionArr() const { return chipPositionArr_; }
  std::int32_t tmpNowChipMin() const { return tmpNowChipMin_; }
  std::int32_t tmpNowChipMax() const { return tmpNowChipMax_; }
  const std::shared_ptr<framework::ButtonEx>& tmpSelectChip() const { return tmpSelectChip_; }
  const std::shared_ptr<platform::display::TextField>& limitRangeTxt() const { return limitRangeTxt_; }
  const std::shared_ptr<platform::display::Sprite>& customChipUI() const { return customChipUI_; }
  const std::shared_ptr<platform::display::DisplayObject>& leftArrow() const { return leftArrow_; }
  const std::shared_ptr<platform::display::DisplayObject>& rightArrow() const { return rightArrow_; }
  const std::shared_ptr<platform::display::DisplayObject>& customBtn() const { return customBtn_; }
  const std::shared_ptr<platform::display::DisplayObject>& finalBtn() const { return finalBtn_; }
  bool appUser() const { return appUser_; }
  bool blinking() const { return t_.running(); }

 protected:
  // Hooks, in the order build() runs them.
  virtual void textFormatHook(platform::display::TextFormat& format) { (void)format; }
  virtual void initChipHook() {}
  virtual void initArrowHook() {}
  virtual void initFinalBetHook() {}
  // The frame a selected chip shows.
  const char* selectedFrame() const { return appUser_ ? framework::ButtonEx::DOWN : framework::ButtonEx::OVER; }

  bool appUser_ = false;
  std::shared_ptr<platform::display::Sprite> customChipUI_;
  std::vector<std::shared_ptr<framework::ButtonEx>> chipListMC_;
  std::shared_ptr<platform::display::DisplayObject> leftArrow_, rightArrow_, customBtn_, finalBtn_;

 private:
  static std::string boundText(double bound);
  void computePositions();
  void resetChips();
  void raiseChipValue();
  void onChipTap(framework::ButtonEx& chip);
  void onArrowTap(const platform::display::DisplayObject& arrow);
  void placeArrows(std::int32_t endIndex);
  static double numberOf(const std::string& text);

  std::int32_t showChipNum_ = 5;
  double chipDistance_ = 50;
  double chipDistance2_ = 25;
  std::vector<platform::display::Point> chipPositionArr_;
  std::vector<double> chipListValue_;
  std::vector<std::shared_ptr<framework::ButtonEx>> chipList_;
  std::vector<double> tmpChipValue_;
  std::int32_t tmpNowChipMin_ = 0, tmpNowChipMax_ = 0;
  double tmpMin_ = 0, tmpMax_ = 0;
  double selectValue_ = 0, tmpSelectValue_ = 0;
  std::shared_ptr<framework::ButtonEx> tmpSelectChip_;
  std::string tmpChipStr_;
  framework::PanelTimer t_{BLINK_MS, 0};
  std::shared_ptr<platform::display::TextField> limitRangeTxt_;
  std::unique_ptr<framework::Tip> tip_;
  bool built_ = false;
  std::vector<platform::core::Subscription> listeners_;
};

}  // namespace table
