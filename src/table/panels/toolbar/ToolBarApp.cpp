/*
 * Drives the toolbar's overlays and turns button clicks into the table's command events.
 * buildApp() creates each group of buttons through a hook and then subscribes it; every click
 * arrives in handleClick(), which finds the button by pointer, shows or hides the overlays and
 * raises the events. presses_ holds one subscription per button, so the service column can be laid
 * out again and again without a click being handled twice. onOrvi() does that layout and depends
 * on the buttons and slot positions being in place.
 */
#include "table/panels/toolbar/ToolBarApp.h"

#include <cctype>

#include "framework/kel/Kel.h"
#include "platform/core/Log.h"
#include "platform/display/Events.h"
#include "table/panels/common/PanelButtons.h"

namespace table {

using platform::core::Value;
using platform::display::MouseEvent;

ToolBarApp::ToolBarApp() = default;
ToolBarApp::~ToolBarApp() = default;

// Each listener step follows the hook for its buttons, since attach() ignores a null button and
// would leave one created later without a click. The base build() calls this, not a constructor,
// so overrides in derived classes take part.
void ToolBarApp::buildApp() {
  initSetUI();
  initSettingAddListen();
  initToolBg();
  initToolUI();
  initToolAddListen();
  initFunctionUI();
  initFunctionAddListen();
}

// A null or already subscribed button is passed over, which makes repeated calls harmless. The raw
// pointer serves as the map key and as the identity that handleClick() compares.
void ToolBarApp::attach(const Button& b) {
  if (!b || presses_.count(b.get())) return;
  const platform::display::DisplayObject* raw = b.get();
  presses_[raw] = b->subscribe(MouseEvent::CLICK, [this, raw](platform::core::Event&) { handleClick(*raw); });
}

void ToolBarApp::detach(const Button& b) {
  if (b) presses_.erase(b.get());
}

void ToolBarApp::initSettingAddListen() {
  for (const auto& b : setBtnArr_) attach(b);
}

void ToolBarApp::initToolAddListen() {
  attach(exitBtn_);
  for (const auto& b : toolArr_) attach(b);
}

void ToolBarApp::initFunctionAddListen() {
  attach(functionBtn_);
  // The change buttons of the column are the master's button panel's to hear.
  for (const auto& b : functionBtnArr_)
    if (b && !isMasterButton(b)) attach(b);
}

bool ToolBarApp::isWebLink(const std::string& link) {
  std::size_t hostAt = 0;
  auto starts = [&](const char* scheme) {
    const std::string s(scheme);
    if (link.size() <= s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(link[i])) != s[i]) return false;
    // Set only when the link is longer than the scheme, so link[hostAt] below is within the
    // string.
    hostAt = s.size();
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (unsigned char c : link)
    if (c <= 0x20 || c == 0x7F) return false;
  const char first = link[hostAt];
  return first != '/' && first != '?' && first != '#';
}

// Rebuilds the column from toolArr_ on every call, so a button hidden by an earlier link can come
// back. With help, chat and history in that order and a link that is not a web address, help takes
// slot 0 and history slot 1, leaving no gap.
void ToolBarApp::onOrvi(const std::string& link) {
  tmpZorvuUrl_ = link;
  shown_.clear();
  for (const auto& b : toolArr_) {
    if (!b) continue;
    const bool hide = b == stopBgmBtn_ || (b == changeGameBtn_ && model_ == "VIP") ||
                      (b == zorviBtn_ && !isWebLink(tmpZorvuUrl_));
    if (hide) {
      b->setVisible(false);
      // A hidden button also loses its subscription; attach() restores it when a later layout
      // shows the button.
      detach(b);
      continue;
    }
    attach(b);
    shown_.push_back(b);
  }
  // Shown buttons fill the slots from the top; one beyond the slots has no place and stays hidden.
  std::vector<Button> placed;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (i < btnPosArr_.size()) {
      shown_[i]->setPosition(btnPosArr_[i].x, btnPosArr_[i].y);
      shown_[i]->setVisible(true);
      placed.push_back(shown_[i]);
    } else {
      shown_[i]->setVisible(false);
    }
  }
  // Only placed buttons are kept: with five to show and four slots, shownToolButtons() returns
  // four.
  shown_ = std::move(placed);
}

// Does nothing until the settings panel exists, and the chooser is not remembered, so initSetUI()
// must have run first.
void ToolBarApp::setSelectChipMc(const std::shared_ptr<platform::display::DisplayObject>& chooser) {
  if (!chooser || !settingUI_) return;
  chooser->setPosition(chooserPos_.x, chooserPos_.y);
  settingUI_->addChild(chooser);
}

ToolBarPanel::Button ToolBarApp::getChangeDealerBtn() { return framework::ButtonEx::create(); }
ToolBarPanel::Button ToolBarApp::getChangeRoadBoxBtn() { return framework::ButtonEx::create(); }

void ToolBarApp::showSettingUIStatus(bool visible) {
  if (settingUI_) settingUI_->setVisible(visible);
}

// Leaves the settings panel alone; showSettingUIStatus() handles that one.
void ToolBarApp::resetToolPanel(bool visible) {
  if (functionUI_) functionUI_->setVisible(visible);
  if (toolUI_) toolUI_->setVisible(visible);
  if (toolbg_) toolbg_->setVisible(visible);
}

// The latch has no field of its own: automatic mouse states switched off means latched, and
// chipSetLatched() reads that back. Changing autoMouseStatus on this button anywhere else would
// change the latch too. The frame moves only if the background has the label.
void ToolBarApp::setChipSetBtnStatus(bool latched) {
  if (!chipSetBtn_) return;
  auto bg = chipSetBtn_->getChildByNameAs<platform::display::MovieClip>("background");
  if (latched) {
    chipSetBtn_->setAutoMouseStatus(false);
    if (bg && bg->hasLabel("down")) bg->gotoAndStop("down");
  } else {
    chipSetBtn_->setAutoMouseStatus(true);
    if (bg && bg->hasLabel("up")) bg->gotoAndStop("up");
  }
}

bool ToolBarApp::overlayOpen() const {
  for (const auto* o : {functionUI_.get(), toolUI_.get(), settingUI_.get()})
    if (o && o->visible()) return true;
  return false;
}

void ToolBarApp::raise(const char* type) { raiseVideoGameEvent(*this, type); }

void ToolBarApp::raiseSwitch(bool open) {
  raiseVideoGameEvent(*this, framework::VideoGameEvent::TOOLPANEL_SWITCH, Value::object({{"open", Value(open)}}));
}

// Buttons a form does not have are null and never match, as p is never null.
void ToolBarApp::handleClick(const platform::display::DisplayObject& b) {
  // Holds the panel for the whole call, since a listener of a raised event may drop the last other
  // reference to it.
  auto keep = self();
  auto show = [](const std::shared_ptr<platform::display::DisplayObject>& o, bool v) {
    if (o) o->setVisible(v);
  };
  const platform::display::DisplayObject* p = &b;
  if (p == functionBtn_.get()) {
    show(functionUI_, !(functionUI_ && functionUI_->visible()));
    // Read after the toggle, so the event carries the new state; without a function column it
    // reports false.
    raiseSwitch(functionUI_ && functionUI_->visible());
  } else if (p == memberBtn_.get()) {
    // The member panel is not one of the three overlays, so all of them are hidden, yet the switch
    // event still reports open.
    show(toolUI_, false);
    show(settingUI_, false);
    show(functionUI_, false);
    raise(framework::VideoGameEvent::USERINFO_PANEL);
    raiseSwitch(true);
  } else if (p == serviceBtn_.get()) {
    // Raised before the column is shown, so a listener that hides overlays in response cannot undo
    // the lines below. The settings branch keeps the same order.
    raise(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL);
    show(toolUI_, true);
    show(toolbg_, true);
    show(settingUI_, false);
    show(functionUI_, false);
    if (toolbg_)
      if (auto title = toolbg_->getChildByNameAs<platform::display::TextField>("toolPanelTxt"))
        title->setText(framework::Kel::getDictID("服務"));
    raiseSwitch(true);
  } else if (p == settingBtn_.get()) {
    raise(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL);
    show(settingUI_, true);
    show(toolUI_, false);
    show(functionUI_, false);
    // The settings panel opens with the chip-set button released, so the first press on it raises
    // ON_CUSTOM_CHIP.
    setChipSetBtnStatus(false);
    raiseSwitch(true);
  } else if (p == chipSetBtn_.get()) {
    if (chipSetLatched()) {
      setChipSetBtnStatus(false);
      raise(framework::VideoGameEvent::CLOSE_SELECT_PANEL);
    } else {
      setChipSetBtnStatus(true);
      raise(framework::VideoGameEvent::ON_CUSTOM_CHIP);
    }
  } else if (p == betHistoryBtn_.get()) {
    raise(framework::VideoGameEvent::BET_HISTORY);
    raise(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL);
  } else if (p == helpBtn_.get()) {
    raise(framework::VideoGameEvent::HELP);
    raise(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL);
  } else if (p == zorviBtn_.get()) {
    // The link comes from the lobby server: only a web address goes to the browser.
    if (isWebLink(tmpZorvuUrl_)) framework::Kel::navigateTo(tmpZorvuUrl_);
    else platform::core::log::warn("toolbar: the chat link is not a web address; not opened");
    raise(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL);
  } else if (p == exitBtn_.get()) {
    // With the service column or settings open, the first press only closes them and a second one
    // leaves the table. An open function column does not count here: the press exits at once.
    if ((toolUI_ && toolUI_->visible()) || (settingUI_ && settingUI_->visible())) {
      show(toolUI_, false);
      show(settingUI_, false);
      raiseSwitch(false);
    } else {
      raise(framework::VideoGameEvent::EXIT);
    }
  } else if (p == changeGameBtn_.get()) {
    raise(framework::VideoGameEvent::APP_CHANGE_GAME);
    raise(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL);
  } else if (p == betLimitInfoBtn_.get()) {
    raise(framework::VideoGameEvent::BET_LIMIT_INFO);
    raise(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL);
  } else if (p == stopBgmBtn_.get()) {
    framework::Kel::muteMusic(!framework::Kel::getMusicMute());
  }
}

}  // namespace table
