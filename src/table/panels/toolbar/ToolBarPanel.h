#pragma once
// The table toolbar, in three layers:
//  - ToolBarPanel: the base: a tool column with a server list, tips, its own press handlers and
//    the translation of GameSettingEvents; its build hooks are empty.
//  - ToolBarApp: the function column, the service column, the settings panel, the chat link and
//    the two-step exit (a press on exit first closes the service column and the settings panel).
//  - ToolBarVIPUI: the VIP table's art.
// Every command goes out as a VideoGameEvent on the toolbar. Two phases: the constructor stores,
// build() runs the base set-up and then the hooks in order.

#include <memory>
#include <string>
#include <vector>

#include "framework/utils/ButtonEx.h"
#include "framework/utils/Tip.h"
#include "platform/core/Value.h"
#include "platform/display/MovieClip.h"
#include "table/panels/toolbar/GameSettingEvent.h"

namespace table {

class ToolBarPanel : public platform::display::Sprite {
 public:
  using Button = std::shared_ptr<framework::ButtonEx>;

  ToolBarPanel();
  ~ToolBarPanel() override;
  void build();

  // Gives the built buttons their tips.
  void LoadDict();
  void removeHandle();
  virtual void openSetting() {}
  virtual void openSaveMoneyBtn(bool) {}
  virtual void resetPanel() {}
  // A settings panel's event, as the table's command event.
  void handleSetting(GameSettingEvent& e);

  const std::shared_ptr<platform::display::Sprite>& toolUI() const { return toolUI_; }
  const std::vector<Button>& toolArr() const { return toolArr_; }
  const std::shared_ptr<platform::display::MovieClip>& toolbg() const { return toolbg_; }
  const std::shared_ptr<platform::display::Sprite>& toolServersPanel() const { return toolServersPanel_; }
  const Button& exitBtn() const { return exitBtn_; }
  const Button& betHistoryBtn() const { return betHistoryBtn_; }
  const Button& helpBtn() const { return helpBtn_; }
  const Button& settingBtn() const { return settingBtn_; }

 protected:
  // The app's build steps, run after the base's own.
  virtual void buildApp() { initToolBg(); initToolUI(); initToolAddListen(); }
  virtual void initToolBg() {}
  virtual void initToolUI() {}
  virtual void initToolAddListen();
  virtual void initServerInfoAddListen();

  std::vector<platform::core::Subscription>& baseListeners() { return baseListeners_; }
  framework::Tip* tip() const { return tip_.get(); }

  Button exitBtn_, gameServersBtn_, saveMoneyBtn_, settingBtn_, messageHistoryBtn_, helpBtn_, betLimitInfoBtn_,
      betHistoryBtn_, stopBgmBtn_;
  std::shared_ptr<platform::display::Sprite> toolUI_;
  std::vector<Button> toolArr_;
  std::shared_ptr<platform::display::MovieClip> toolbg_;
  std::shared_ptr<platform::display::Sprite> toolServersPanel_;
  std::vector<Button> toolServersArr_;

 private:
  void handleToolClick(const platform::display::DisplayObject& b);
  void handleServerClick(const platform::display::DisplayObject& b);

  bool built_ = false;
  std::unique_ptr<framework::Tip> tip_;
  std::vector<platform::core::Subscription> baseListeners_;
};

}  // namespace table
