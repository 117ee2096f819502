#pragma once
// The VIP table's toolbar art: exit ("ExitBtn") at the bottom left and the function button
// ("FounctionBtn") at the bottom right; the function column (change road box, change dealer,
// member, service, settings), the service column on "ToolBg" (bet history, help, chat link) and
// the settings panel ("SettingPanel" with its "chipSetBtn"). No change-table, bet-limit,
// music, message-history, game-server or savings button.

#include <memory>

#include "table/panels/toolbar/ToolBarApp.h"

namespace table {

class ToolBarVIPUI : public ToolBarApp {
 public:
  static std::shared_ptr<ToolBarVIPUI> create();

  Button getChangeDealerBtn() override { return changeDealerBtn_; }
  Button getChangeRoadBoxBtn() override { return changeRoadBoxBtn_; }
  // false makes exit dead (no press handler, its background on "no"); true makes it work again.
  void showExitBtnStatus(bool pressable);
  bool exitPressable() const { return exitPressable_; }

 protected:
  void initSetUI() override;
  void initToolBg() override;
  void initToolUI() override;
  void initFunctionUI() override;
  bool isMasterButton(const Button& b) const override { return b == changeDealerBtn_ || b == changeRoadBoxBtn_; }

 private:
  Button changeDealerBtn_, changeRoadBoxBtn_;
  bool exitPressable_ = true;
};

}  // namespace table
