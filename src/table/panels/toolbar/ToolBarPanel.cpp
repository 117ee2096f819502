/*
 * Builds the toolbar's common layers and translates clicks and settings events into the table's
 * command events. build() prepares the tip helper and the tool layer, then hands over to
 * buildApp() for the form's own buttons. The listener methods subscribe the buttons that exist
 * when they run and keep the subscriptions in baseListeners_ until removeHandle(). LoadDict() adds
 * the tips and has an effect only after build().
 */
#include "table/panels/toolbar/ToolBarPanel.h"

#include "framework/kel/Kel.h"
#include "platform/display/Events.h"
#include "table/panels/common/PanelButtons.h"

namespace table {

using platform::core::Value;
using platform::display::MouseEvent;

ToolBarPanel::ToolBarPanel() = default;
ToolBarPanel::~ToolBarPanel() = default;

// Needs the panel to be owned by a shared_ptr already, because the tip helper takes self(); that
// rules out calling it from a constructor. toolUI_ is added before buildApp() so that the form can
// put its buttons into it.
void ToolBarPanel::build() {
  if (built_) return;
  built_ = true;
  tip_ = std::make_unique<framework::Tip>(std::static_pointer_cast<platform::display::DisplayObjectContainer>(self()));
  toolUI_ = platform::display::Sprite::create("toolUI");
  addChild(toolUI_);
  buildApp();
}

// The exit button is appended to a copy, leaving toolArr_ unchanged. It must not be in toolArr_ as
// well, or one click would raise EXIT twice. Entries must not be null, and a second call would
// subscribe everything again.
void ToolBarPanel::initToolAddListen() {
  std::vector<Button> buttons = toolArr_;
  if (exitBtn_) buttons.push_back(exitBtn_);
  for (const auto& b : buttons) {
    // The handler captures a raw pointer, since a shared one would let the button's own listener
    // keep the button alive.
    const platform::display::DisplayObject* raw = b.get();
    baseListeners_.push_back(
        b->subscribe(MouseEvent::CLICK, [this, raw](platform::core::Event&) { handleToolClick(*raw); }));
  }
}

void ToolBarPanel::initServerInfoAddListen() {
  for (const auto& b : toolServersArr_) {
    const platform::display::DisplayObject* raw = b.get();
    baseListeners_.push_back(
        b->subscribe(MouseEvent::CLICK, [this, raw](platform::core::Event&) { handleServerClick(*raw); }));
  }
}

void ToolBarPanel::handleToolClick(const platform::display::DisplayObject& b) {
  auto keep = self();
  if (&b == exitBtn_.get()) raiseVideoGameEvent(*this, framework::VideoGameEvent::EXIT);
  else if (&b == betHistoryBtn_.get()) raiseVideoGameEvent(*this, framework::VideoGameEvent::BET_HISTORY);
  else if (&b == gameServersBtn_.get()) {
    if (toolServersPanel_) toolServersPanel_->setVisible(!toolServersPanel_->visible());
  } else if (&b == settingBtn_.get()) openSetting();
  else if (&b == saveMoneyBtn_.get()) framework::Kel::getBankSavings();
}

// Any click in the server list closes the list first, even one on a button that matches none of
// the cases; the event follows.
void ToolBarPanel::handleServerClick(const platform::display::DisplayObject& b) {
  auto keep = self();
  if (toolServersPanel_) toolServersPanel_->setVisible(false);
  if (&b == messageHistoryBtn_.get()) raiseVideoGameEvent(*this, framework::VideoGameEvent::MESSAGE_HISTORY);
  else if (&b == helpBtn_.get()) raiseVideoGameEvent(*this, framework::VideoGameEvent::HELP);
  else if (&b == betLimitInfoBtn_.get()) raiseVideoGameEvent(*this, framework::VideoGameEvent::BET_LIMIT_INFO);
  else if (&b == betHistoryBtn_.get()) raiseVideoGameEvent(*this, framework::VideoGameEvent::BET_HISTORY);
}

// The three switches carry switchLabel and the route choice carries videoIp: HD_SWITCH with
// switchLabel true goes out as {"switchLabel": true}. Other types raise nothing.
void ToolBarPanel::handleSetting(GameSettingEvent& e) {
  const std::string& t = e.type();
  if (t == GameSettingEvent::FULLSCREEN_SWITCH)
    raiseVideoGameEvent(*this, framework::VideoGameEvent::FULLSCREEN_SWITCH, Value::object({{"switchLabel", Value(e.switchLabel)}}));
  else if (t == GameSettingEvent::HD_SWITCH)
    raiseVideoGameEvent(*this, framework::VideoGameEvent::HD_SWITCH, Value::object({{"switchLabel", Value(e.switchLabel)}}));
  else if (t == GameSettingEvent::SELECT_VIDEO_IP)
    raiseVideoGameEvent(*this, framework::VideoGameEvent::SELECT_VIDEO_IP, Value::object({{"videoIp", Value(e.videoIp)}}));
  else if (t == GameSettingEvent::VIDEO_SWITCH)
    raiseVideoGameEvent(*this, framework::VideoGameEvent::VIDEO_SWITCH, Value::object({{"switchLabel", Value(e.switchLabel)}}));
}

// Buttons that the form did not create are skipped, so this has to run after they exist for their
// tips to appear.
void ToolBarPanel::LoadDict() {
  if (!tip_) return;
  const std::pair<Button, const char*> tips[] = {{betHistoryBtn_, "BETHISTORYBTN"},
                                                 {exitBtn_, "EXITBTN"},
                                                 {saveMoneyBtn_, "BANK_SAVINGS"},
                                                 {settingBtn_, "SETTING"},
                                                 {gameServersBtn_, "GAME_INFOBTN"}};
  for (const auto& [b, id] : tips)
    if (b) tip_->addTip(b, framework::Kel::getDictID(id));
}

// Ends only the subscriptions made by this class; those that ToolBarApp keeps in presses_ go on.
void ToolBarPanel::removeHandle() { baseListeners_.clear(); }

}  // namespace table
