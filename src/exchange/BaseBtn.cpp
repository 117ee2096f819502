/*
 * Shows a ratio picker that rests folded on its current item and unfolds into a vertical list.
 * Clicks, the leave timer and setBase only request a change through status_; step(), registered
 * with AppRun, carries it out, so several requests between two runs end in one animation. The
 * panel hears of a new ratio when the list folds, not at the click that chose it.
 */
#include "exchange/BaseBtn.h"

#include <cmath>

#include "exchange/Ratio.h"
#include "framework/events/ExpectEvent.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tween.h"

namespace exchange {

namespace display = platform::display;
namespace tween = platform::tween;

std::shared_ptr<BaseBtnItem> BaseBtnItem::create(const std::string& label) {
  auto i = std::make_shared<BaseBtnItem>(label);
  i->build();
  return i;
}

void BaseBtnItem::build() {
  setName("ratio_" + label_);
  loadExchangeArt();
  auto art = platform::art::ArtLibrary::shared().create("$Ratio");
  addChild(art);
  text_ = platform::art::child<display::TextField>(*art, "f_text");
  text_->setMouseEnabled(false);
  text_->setText(ratioLabel(label_));
  setButtonMode(true);
  setMouseChildren(false);
  click_ = subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) {
    BaseBtnItemEvent e(BaseBtnItemEvent::Click, label_);
    dispatchEvent(e);
  });
}

BaseBtn::~BaseBtn() {
  // The registered callback captures this, so it must be removed before the object goes; step_ is
  // empty if build() never ran.
  if (step_) framework::AppRun::removeFunction(step_);
}

std::shared_ptr<BaseBtn> BaseBtn::create(PanelRef panel) {
  auto b = std::make_shared<BaseBtn>(std::move(panel));
  b->build();
  return b;
}

void BaseBtn::build() {
  setName("BaseBtn");
  container_ = display::Sprite::create("items");
  addChild(container_);
  step_ = framework::AppRun::callback([this] { step(); });
  framework::AppRun::addFunction(step_);
  onStage_ = framework::whenOnStage(*this, [this] {
    stageClick_ = stage()->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) {
      // Acts on OPENED alone: an item click that also reaches the stage finds OPEN_REQUESTED, so
      // the click that opens the list does not close it again.
      if (status_ == OPENED) status_ = CLOSE_REQUESTED;
    });
  });
  over_ = subscribe(display::MouseEvent::ROLL_OVER, [this](platform::core::Event&) { closeTimer_.clear(); });
  out_ = subscribe(display::MouseEvent::ROLL_OUT, [this](platform::core::Event&) {
    closeTimer_.setTimeToPerform(LEAVE_CLOSE_MS, [this] {
      // Also overrides an opening that is requested but not yet carried out.
      if (status_ != CLOSED) status_ = CLOSE_REQUESTED;
    });
  });
}

void BaseBtn::setBase(const std::string& ratioList, const std::string& currentRatio) {
  for (const auto& i : items_) container_->removeChild(i);
  items_.clear();
  itemSubs_.clear();
  current_.reset();
  for (const std::string& ratio : splitRatios(ratioList)) {
    auto item = BaseBtnItem::create(ratio);
    item->setVisible(false);
    item->setAlpha(0);
    itemSubs_.push_back(item->subscribe(BaseBtnItemEvent::Click, [this](platform::core::Event& e) {
      if (const auto* ie = framework::expectEvent<BaseBtnItemEvent>(e, "ratio list")) onItemClick(ie->label);
    }));
    container_->addChild(item);
    items_.push_back(item);
    // The first item is the fallback: for ratios 10, 20, 30 a current ratio of 20 selects the
    // second, while 50 leaves 10 selected.
    if (!current_ || ratio == currentRatio) current_ = item;
  }
  const bool single = items_.size() == 1;
  for (const auto& item : items_) {
    // With a single ratio there is nothing to choose, so its item takes no clicks and the list
    // never unfolds from one.
    item->setMouseEnabled(!single);
    tintDark(item, single);
  }
  if (current_) {
    current_->setVisible(true);
    current_->setAlpha(1);
  }
  // Makes the next step() fold the new items and announce the selection if its label differs from
  // the last one announced.
  status_ = CLOSE_REQUESTED;
}

// Empty until setBase has produced at least one item.
std::string BaseBtn::nowBase() const { return current_ ? current_->label() : ""; }

double BaseBtn::nowBaseProportion() const { return ratioProportion(nowBase()); }

void BaseBtn::onItemClick(const std::string& label) {
  for (const auto& i : items_)
    if (i->label() == label) current_ = i;
  if (status_ == CLOSED) status_ = OPEN_REQUESTED;
  else if (status_ == OPENED) status_ = CLOSE_REQUESTED;
}

void BaseBtn::step() {
  if (status_ == CLOSE_REQUESTED) {
    // Set before the action, so a request made by a listener during it is not overwritten.
    status_ = CLOSED;
    closeAction();
  } else if (status_ == OPEN_REQUESTED) {
    status_ = OPENED;
    openAction();
  }
}

void BaseBtn::closeAction() {
  tween::TweenOptions slide;
  slide.ease = tween::Ease::ExpoOut;
  for (const auto& item : items_) {
    tween::to(item, SLIDE_SECONDS, {{tween::Property::Y, 0}}, slide);
    if (item != current_) tween::to(item, SLIDE_SECONDS, {{tween::Property::Alpha, 0}, {tween::Property::Visible, 0}});
  }
  if (!current_) return;
  if (!announcedAny_ || current_->label() != announced_) {
    announcedAny_ = true;
    announced_ = current_->label();
    // All items slide to the same place, so the chosen one is raised to cover the rest.
    container_->setChildIndex(current_, container_->numChildren() - 1);
    InnerEvent e(InnerEvent::BaseChange);
    e.nowBase = announced_;
    sendOnPanel(panel_, e);
  }
}

void BaseBtn::openAction() {
  const auto n = static_cast<double>(items_.size());
  // Centres the list on y 0: three items land at -STEP, 0 and STEP, one stays at 0.
  const double first = std::trunc(STEP / 2 * (1 - n));
  tween::TweenOptions slide;
  slide.ease = tween::Ease::ExpoOut;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    tween::to(item, SLIDE_SECONDS, {{tween::Property::Y, first + STEP * static_cast<double>(i)}}, slide);
    item->setVisible(true);
    tween::to(item, SLIDE_SECONDS, {{tween::Property::Alpha, 1}, {tween::Property::Visible, 1}});
  }
}

}  // namespace exchange
