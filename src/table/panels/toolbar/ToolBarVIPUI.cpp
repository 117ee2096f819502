/*
 * Builds the VIP table's toolbar from library art: each piece is created, named, placed and stored
 * in the fields the layers above work with. The hooks depend on one another: initToolBg fills the
 * slot positions that initToolUI reads, so it has to run first. The service column, the function
 * column and the settings panel are hidden as they are built, while exit and the function button
 * are not. After the build, showExitBtnStatus switches exit between live and dead.
 */
#include "table/panels/toolbar/ToolBarVIPUI.h"

#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"

namespace table {

using framework::ButtonEx;

namespace {

// Where the pieces stand on the 1136 x 640 table screen.
constexpr double kExitX = 8, kExitY = 586;
constexpr double kFunctionX = 1074, kFunctionY = 586;
// The column shares its x with the function button. Its five rows stand at y 300, 356, 412, 468
// and 524; a sixth would land at 580, almost on the function button at 586.
constexpr double kColumnX = 1074, kColumnTop = 300, kColumnStep = 56;
constexpr double kServiceX = 910, kServiceY = 330;
constexpr double kSettingX = 400, kSettingY = 50;

ToolBarPanel::Button button(const char* symbol, const char* name) {
  auto b = ButtonEx::fromArt(symbol);
  b->setName(name);
  return b;
}

}  // namespace

std::shared_ptr<ToolBarVIPUI> ToolBarVIPUI::create() {
  auto t = std::make_shared<ToolBarVIPUI>();
  t->build();
  // Set once the build hooks have run, as the layers above expect.
  t->model_ = "VIP";
  return t;
}

void ToolBarVIPUI::initSetUI() {
  auto panel = platform::art::ArtLibrary::shared().create("SettingPanel");
  panel->setName("settingUI");
  panel->setPosition(kSettingX, kSettingY);
  settingUI_ = panel;
  if (auto title = panel->getChildByNameAs<platform::display::TextField>("settingTxt"))
    title->setText(framework::Kel::getDictID("SETTING"));
  // The chip-set button is drawn in the panel's art; a button takes its place.
  auto art = panel->getChildByNameAs<platform::display::MovieClip>("chipSetBtn");
  chipSetBtn_ = art ? ButtonEx::fromArt("ChipSetBtn") : button("ChipSetBtn", "chipSetBtn");
  chipSetBtn_->setName("chipSetBtn");
  if (art) {
    chipSetBtn_->setPosition(art->x(), art->y());
    // The index is read before the art leaves the panel, so that the button takes the same place
    // in the stacking order.
    const int depth = panel->getChildIndex(art);
    panel->removeChild(art);
    panel->addChildAt(chipSetBtn_, depth);
  } else {
    panel->addChild(chipSetBtn_);
  }
  // The chooser lays itself out in screen space.
  chooserPos_ = {-kSettingX, -kSettingY};
  setBtnArr_ = {chipSetBtn_};
  panel->setVisible(false);
  addChild(panel);
}

void ToolBarVIPUI::initToolBg() {
  toolbg_ = platform::art::ArtLibrary::shared().create("ToolBg");
  toolbg_->setName("toolbg");
  toolUI_->addChild(toolbg_);
  toolUI_->setPosition(kServiceX, kServiceY);
  // Relative to toolUI_: with the column at (910, 330), the second slot (10, 92) comes out at
  // (920, 422). initToolUI reads one slot per button, so this list must not be shorter than
  // toolArr_.
  btnPosArr_ = {{10, 40}, {10, 92}, {10, 144}, {10, 196}};
}

void ToolBarVIPUI::initToolUI() {
  betHistoryBtn_ = button("BetHistoryBtn", "betHistoryBtn");
  helpBtn_ = button("HelpBtn", "helpBtn");
  zorviBtn_ = button("ZorviBtn", "zorviBtn");
  toolArr_ = {betHistoryBtn_, helpBtn_, zorviBtn_};
  for (const auto& b : toolArr_) toolUI_->addChild(b);
  for (std::size_t i = 0; i < toolArr_.size(); ++i) toolArr_[i]->setPosition(btnPosArr_[i].x, btnPosArr_[i].y);
  toolUI_->setVisible(false);
  exitBtn_ = button("ExitBtn", "exitBtn");
  exitBtn_->setPosition(kExitX, kExitY);
  addChild(exitBtn_);
}

void ToolBarVIPUI::initFunctionUI() {
  functionBtn_ = button("FounctionBtn", "functionBtn");
  functionBtn_->setPosition(kFunctionX, kFunctionY);
  addChild(functionBtn_);
  functionUI_ = platform::display::Sprite::create("functionUI");
  addChild(functionUI_);
  changeRoadBoxBtn_ = button("ChangeBoxBtn", "changeRoadBoxBtn");
  changeDealerBtn_ = button("ChangeDealerBtn", "changeDealerBtn");
  memberBtn_ = button("MemberBtn", "memberBtn");
  serviceBtn_ = button("ServiceBtn", "serviceBtn");
  settingBtn_ = button("SettingBtn", "settingBtn");
  functionBtnArr_ = {changeRoadBoxBtn_, changeDealerBtn_, memberBtn_, serviceBtn_, settingBtn_};
  for (std::size_t i = 0; i < functionBtnArr_.size(); ++i) {
    // Appended and then read back by index, which matches only if the list was empty on entry.
    functionBtnPosArr_.push_back({kColumnX, kColumnTop + kColumnStep * static_cast<double>(i)});
    functionBtnArr_[i]->setPosition(functionBtnPosArr_[i].x, functionBtnPosArr_[i].y);
    functionUI_->addChild(functionBtnArr_[i]);
  }
  functionUI_->setVisible(false);
}

void ToolBarVIPUI::showExitBtnStatus(bool pressable) {
  exitPressable_ = pressable;
  exitBtn_->setAutoMouseStatus(pressable);
  if (auto bg = exitBtn_->getChildByNameAs<platform::display::MovieClip>("background")) {
    const char* label = pressable ? "up" : "no";
    // Art without a background clip, or without the wanted label, keeps its current frame; the
    // press handling changes either way.
    if (bg->hasLabel(label)) bg->gotoAndStop(label);
  }
  if (pressable) attach(exitBtn_);
  else detach(exitBtn_);
}

}  // namespace table
