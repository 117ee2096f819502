/*
 * Drives the four master buttons: a click reaches onPress, which raises the command event, locks
 * one button and restarts the timer that will unlock it. The unlock calls, from a press, a timer
 * or outside, meet in one private method that sets pointer input and then asks the virtual
 * showLock for the look. The timers come from build and the handlers from initAddListen, so build
 * has to run first, and the toolbar buttons must be set before initAddListen to be heard.
 */
#include "table/panels/command/VIPSpecialBtnPanel.h"

#include "framework/kel/Kel.h"
#include "framework/utils/Tip.h"
#include "platform/display/Events.h"
#include "table/panels/common/PanelButtons.h"

namespace table {

using framework::ButtonEx;
using platform::display::MovieClip;

namespace {

// Art without the child or the label is left on the frame it shows.
void frameOf(platform::display::DisplayObjectContainer& owner, const char* child, const char* label) {
  if (auto clip = owner.getChildByNameAs<MovieClip>(child); clip && clip->hasLabel(label)) clip->gotoAndStop(label);
}

void ownFrame(MovieClip& clip, const char* label) {
  if (clip.hasLabel(label)) clip.gotoAndStop(label);
}

}  // namespace

VIPSpecialBtnPanel::VIPSpecialBtnPanel() = default;
VIPSpecialBtnPanel::~VIPSpecialBtnPanel() = default;

void VIPSpecialBtnPanel::build() {
  if (built_) return;
  built_ = true;
  for (auto& t : timers_) t = std::make_unique<framework::PanelTimer>(LOCK_MS, 1);
  initVIPBtn();
}

void VIPSpecialBtnPanel::initAddListen() {
  // Dropping the old subscriptions first keeps a second call from raising each command twice per
  // click.
  presses_.clear();
  const std::pair<std::shared_ptr<ButtonEx>, Which> buttons[] = {{changeDealerBtn_, Which::ChangeDealer},
                                                                 {changeRoadBoxBtn_, Which::ChangeRoadBox},
                                                                 {flyBtn_, Which::FlyDeal},
                                                                 {dealBtn_, Which::Deal}};
  for (const auto& [button, which] : buttons) {
    if (!button) continue;
    // A plain copy, because a structured binding cannot be captured portably by a lambda before
    // C++20.
    const Which w = which;
    presses_.push_back(button->subscribe(platform::display::MouseEvent::CLICK,
                                         [this, w](platform::core::Event&) { onPress(w); }));
  }
  // build makes the four timers together, so testing the first one covers them all.
  if (!timers_[0]) return;
  timers_[0]->setHandler([this] { unlockChangeDealer(true); });
  timers_[1]->setHandler([this] { unlockChangeRoadBox(true); });
  // The last two are crossed on purpose: slot 2 is started by a fly-deal press, which locks deal,
  // so it is deal that it frees; slot 3 does the reverse.
  timers_[2]->setHandler([this] { unlockDealBtn(true); });
  timers_[3]->setHandler([this] { unlockFlyDealBtn(true); });
}

// Stops the presses only. The timer handlers stay, so a lock already running still ends by itself.
void VIPSpecialBtnPanel::closeListener() { presses_.clear(); }

// build does not run this, so it has to be called once the buttons are in; a button handed in
// later gets its tip at the next call, which starts with a fresh Tip.
void VIPSpecialBtnPanel::loadDict() {
  tip_ = std::make_unique<framework::Tip>(std::static_pointer_cast<platform::display::DisplayObjectContainer>(self()));
  const std::pair<std::shared_ptr<ButtonEx>, const char*> tips[] = {{changeDealerBtn_, "CHANGEDEALERBTN"},
                                                                    {changeRoadBoxBtn_, "CHANGESHUFFLEBTN"},
                                                                    {dealBtn_, "DEALBTN"},
                                                                    {flyBtn_, "FLYDEALBTN"}};
  for (const auto& [button, id] : tips)
    if (button) tip_->addTip(button, framework::Kel::getDictID(id));
}

void VIPSpecialBtnPanel::setFlyDealStatus(bool visible) {
  if (flyBtn_) flyBtn_->setVisible(visible);
}

void VIPSpecialBtnPanel::setGoDealStatus(bool visible) {
  if (dealBtn_) dealBtn_->setVisible(visible);
}

void VIPSpecialBtnPanel::unlockChangeDealer(bool flag) { unlock(changeDealerBtn_, Which::ChangeDealer, flag); }
void VIPSpecialBtnPanel::unlockChangeRoadBox(bool flag) { unlock(changeRoadBoxBtn_, Which::ChangeRoadBox, flag); }
void VIPSpecialBtnPanel::unlockFlyDealBtn(bool flag) { unlock(flyBtn_, Which::FlyDeal, flag); }
void VIPSpecialBtnPanel::unlockDealBtn(bool flag) { unlock(dealBtn_, Which::Deal, flag); }

void VIPSpecialBtnPanel::unlock(const std::shared_ptr<ButtonEx>& button, Which which, bool flag) {
  if (!button) return;
  setPointerInput(*button, flag);
  button->setAutoMouseStatus(flag);
  showLock(*button, which, flag);
}

// Here the change buttons carry the frames themselves, while fly-deal and deal carry them on the
// child "background"; VIPSpecialBtnUI has it the other way round.
void VIPSpecialBtnPanel::showLock(ButtonEx& button, Which which, bool unlockedNow) {
  const char* label = unlockedNow ? ButtonEx::UP : ButtonEx::DOWN;
  if (which == Which::ChangeDealer || which == Which::ChangeRoadBox) ownFrame(button, label);
  else frameOf(button, "background", label);
}

void VIPSpecialBtnPanel::onPress(Which which) {
  // A listener may drop the last outside reference to the panel during the event; this one keeps
  // the members valid for the lock and the timer restart that follow.
  auto keep = self();
  switch (which) {
    case Which::ChangeDealer:
      raiseVideoGameEvent(*this, framework::VideoGameEvent::CHANGE_DEALER);
      unlockChangeDealer(false);
      timers_[0]->reset();
      break;
    case Which::ChangeRoadBox:
      raiseVideoGameEvent(*this, framework::VideoGameEvent::CHANGE_ROADBOX);
      unlockChangeRoadBox(false);
      timers_[1]->reset();
      break;
    case Which::FlyDeal:
      raiseVideoGameEvent(*this, framework::VideoGameEvent::FLY_DEAL);
      // Fly-deal itself stays live: pressed at 0 ms and again at 3000 ms, it keeps deal locked
      // until 8000 ms.
      unlockDealBtn(false);
      timers_[2]->reset();
      break;
    case Which::Deal:
      raiseVideoGameEvent(*this, framework::VideoGameEvent::VIP_DEAL);
      unlockFlyDealBtn(false);
      timers_[3]->reset();
      break;
  }
}

std::shared_ptr<VIPSpecialBtnUI> VIPSpecialBtnUI::create() {
  auto p = std::make_shared<VIPSpecialBtnUI>();
  p->build();
  return p;
}

// Neither button gets a position here, so they share one spot until setFlyDealPostion or
// setDealPostion moves one.
void VIPSpecialBtnUI::initVIPBtn() {
  flyBtn_ = ButtonEx::fromArt("FlyBtn");
  flyBtn_->setName("flyBtn");
  dealBtn_ = ButtonEx::fromArt("DealBtn");
  dealBtn_->setName("dealBtn");
  addChild(flyBtn_);
  addChild(dealBtn_);
}

void VIPSpecialBtnUI::showLock(ButtonEx& button, Which which, bool unlockedNow) {
  const char* label = unlockedNow ? ButtonEx::UP : "no";
  if (which == Which::ChangeDealer || which == Which::ChangeRoadBox) frameOf(button, "background", label);
  else ownFrame(button, label);
}

}  // namespace table
