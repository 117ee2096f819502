#pragma once
// The table toolbar's behaviour (see ToolBarPanel.h for the layers): exit and the function
// button, with three overlays it opens and closes itself: the function column, the service column
// (bet history, help, the chat link) and the settings panel (the chip-set button, with the
// chip-set chooser inside). The chat link opens only as an http or https address; any other link
// counts as none and its button stays hidden.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"
#include "table/panels/toolbar/ToolBarPanel.h"

namespace table {

class ToolBarApp : public ToolBarPanel {
 public:
  ToolBarApp();
  ~ToolBarApp() override;

  // Keeps the chat link and lays out the service column.
  void onOrvi(const std::string& link);
  // Puts the chip-set chooser into the settings panel.
  void setSelectChipMc(const std::shared_ptr<platform::display::DisplayObject>& chooser);
  // The function column's change buttons, for the master's button panel (here: new empty ones).
  virtual Button getChangeDealerBtn();
  virtual Button getChangeRoadBoxBtn();
  void showSettingUIStatus(bool visible);
  void resetToolPanel(bool visible);
  void setVideoIp(const platform::core::Value&) {}
  void setChipSetBtnStatus(bool latched);

  // Whether a chat link may be opened: an http or https address with a host and no blanks or
  // control characters.
  static bool isWebLink(const std::string& link);

  const std::string& zorvuUrl() const { return tmpZorvuUrl_; }
  const std::string& model() const { return model_; }
  const std::shared_ptr<platform::display::Sprite>& functionUI() const { return functionUI_; }
  const std::shared_ptr<platform::display::Sprite>& settingUI() const { return settingUI_; }
  const Button& functionBtn() const { return functionBtn_; }
  const Button& memberBtn() const { return memberBtn_; }
  const Button& serviceBtn() const { return serviceBtn_; }
  const Button& zorviBtn() const { return zorviBtn_; }
  const Button& chipSetBtn() const { return chipSetBtn_; }
  const std::vector<Button>& functionBtnArr() const { return functionBtnArr_; }
  // The service column's buttons shown by the last layout, top to bottom.
  const std::vector<Button>& shownToolButtons() const { return shown_; }
  // Whether the function column, the service column or the settings panel is shown.
  bool overlayOpen() const;
  bool chipSetLatched() const { return chipSetBtn_ && !chipSetBtn_->autoMouseStatus(); }

 protected:
  void buildApp() override;
  virtual void initSetUI() {}
  virtual void initSettingAddListen();
  void initToolAddListen() override;
  virtual void initFunctionUI() {}
  virtual void initFunctionAddListen();

  // Buttons of the function column that the master's button panel drives.
  virtual bool isMasterButton(const Button&) const { return false; }
  void attach(const Button& b);
  void detach(const Button& b);
  void handleClick(const platform::display::DisplayObject& b);
  void raise(const char* type);
  void raiseSwitch(bool open);

  Button changeGameBtn_, zorviBtn_, chipSetBtn_, memberBtn_, serviceBtn_, functionBtn_;
  std::string tmpZorvuUrl_;
  std::shared_ptr<platform::display::Sprite> functionUI_, settingUI_;
  std::vector<platform::display::Point> btnPosArr_, functionBtnPosArr_;
  std::vector<Button> functionBtnArr_, setBtnArr_;
  std::string model_;
  // Where the chooser's origin goes in the settings panel.
  platform::display::Point chooserPos_{0, 0};

 private:
  std::map<const platform::display::DisplayObject*, platform::core::Subscription> presses_;
  std::vector<Button> shown_;
};

}  // namespace table
