#pragma once
// The table's chip tray: the plain tray's behaviour over art. It shows at most its first slots'
// worth of fitting chips and never its arrows or custom-chip button (the toolbar opens the
// chip-set chooser instead).
//
// Art: the chip buttons "Chip1" .. "Chip100000K" (one per ladder value, each named by its value)
// and the arrows "ArrowLeft" / "ArrowRight" in a chip container; "CustomBtn" and "FinalBet" on
// the tray.

#include <memory>

#include "table/panels/chips/CustomChipPanel.h"

namespace table {

class CustomChipVIPApp : public CustomChipPanel {
 public:
  static std::shared_ptr<CustomChipVIPApp> create();
  CustomChipVIPApp();

  // The art symbol of each ladder value's chip button, in ladder order.
  static const std::vector<std::string>& chipSymbols();

 protected:
  void textFormatHook(platform::display::TextFormat& format) override;
  void initChipHook() override;
  void initArrowHook() override;
  void initFinalBetHook() override;
};

}  // namespace table
