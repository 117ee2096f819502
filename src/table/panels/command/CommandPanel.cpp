/*
 * Builds the bet command buttons once, turns their clicks into command events on the panel, and
 * dims or wakes them as a group. The four button pointers are the shared state: the initBtnUI hook
 * fills them, so it has to run before loadDict and configureListener, which skip those still null.
 * A click travels from the subscription made in listen to handleClick, which tells the buttons
 * apart by address.
 */
#include "table/panels/command/CommandPanel.h"

#include "framework/kel/Kel.h"
#include "framework/utils/ButtonEx.h"
#include "platform/display/Events.h"
#include "table/panels/common/PanelButtons.h"

namespace table {

using platform::display::Sprite;

CommandPanel::CommandPanel() = default;
CommandPanel::~CommandPanel() = default;

void CommandPanel::build() {
  if (built_) return;
  built_ = true;
  tip_ = std::make_unique<framework::Tip>(std::static_pointer_cast<platform::display::DisplayObjectContainer>(self()));
  initBtnUI();
  loadDict();
  configureListener();
}

std::vector<std::shared_ptr<Sprite>> CommandPanel::builtButtons() const {
  std::vector<std::shared_ptr<Sprite>> out;
  for (const auto& b : {commitBtn_, rebetBtn_, undoBtn_, cancelBtn_})
    if (b) out.push_back(b);
  return out;
}

// Works on the built buttons as a group, so a commit on CommandUI locks clear as well.
void CommandPanel::unlocked(bool flag) {
  unlocked_ = flag;
  for (const auto& b : builtButtons()) {
    setPointerInput(*b, flag);
    b->setAlpha(flag ? 1 : 0.5);
  }
}

void CommandPanel::loadDict() {
  if (!tip_) return;
  const std::pair<std::shared_ptr<Sprite>, const char*> tips[] = {
      {commitBtn_, "COMMITBTN"}, {rebetBtn_, "REPEATBTN"}, {undoBtn_, "UNDOBTN"}, {cancelBtn_, "CLEARBTN"}};
  for (const auto& [button, id] : tips)
    if (button) tip_->addTip(button, framework::Kel::getDictID(id));
}

void CommandPanel::listen(const std::shared_ptr<Sprite>& button) {
  if (!button) return;
  // The handler keeps a bare pointer, used only to compare addresses, so the button's own listener
  // holds no shared reference to it.
  const platform::display::DisplayObject* b = button.get();
  listeners_.push_back(button->subscribe(platform::display::MouseEvent::CLICK,
                                         [this, b](platform::core::Event&) { handleClick(*b); }));
}

void CommandPanel::configureListener() {
  for (const auto& b : builtButtons()) listen(b);
}

void CommandPanel::removeHandle() { listeners_.clear(); }

void CommandPanel::handleClick(const platform::display::DisplayObject& button) {
  if (&button == commitBtn_.get()) {
    // The lock comes first so that a listener calling unlocked(true) during the dispatch has the
    // last word; the other way round the buttons would end up locked.
    unlocked(false);
    raiseVideoGameEvent(*this, framework::VideoGameEvent::COMMIT);
  } else if (&button == rebetBtn_.get()) {
    raiseVideoGameEvent(*this, framework::VideoGameEvent::REBET);
  } else if (&button == undoBtn_.get()) {
    raiseVideoGameEvent(*this, framework::VideoGameEvent::UNDO);
  } else if (&button == cancelBtn_.get()) {
    raiseVideoGameEvent(*this, framework::VideoGameEvent::CANCEL);
  }
}

std::shared_ptr<CommandUI> CommandUI::create() {
  auto p = std::make_shared<CommandUI>();
  p->build();
  return p;
}

void CommandUI::initBtnUI() {
  commitBtn_ = framework::ButtonEx::fromArt("CommitBetBtn");
  commitBtn_->setName("commitBtn");
  cancelBtn_ = framework::ButtonEx::fromArt("CancelBetBtn");
  cancelBtn_->setName("cancelBtn");
  // With a commit button 60 wide, clear starts at 60 + 8 = 68.
  cancelBtn_->setX(commitBtn_->width() + GAP);
  addChild(commitBtn_);
  addChild(cancelBtn_);
}

}  // namespace table
