#include "framework/utils/effect/ListEx.h"

#include <algorithm>

#include "platform/display/Events.h"
#include "platform/display/Graphics.h"
#include "platform/tween/Tween.h"

namespace framework {

using platform::display::MouseEvent;
using platform::tween::Property;

// The clip is both a child and the mask; being a child, it shares the coordinates in which the
// items slide.
ListEx::ListEx(ItemClass itemClass) : itemClass_(std::move(itemClass)), clip_(platform::display::Shape::create()) {
  addChild(clip_);
  setMask(clip_);
}

void ListEx::addItem(const std::string& label, const platform::core::Value& data, std::uint32_t textColor) {
  auto item = itemClass_ ? itemClass_() : nullptr;
  if (!item) return;
  item->build();  // a factory may hand out a button that is not set up yet
  addChild(item);
  items_.push_back(item);
  item->setY(-item->height());
  item->setAlpha(0);
  item->setVisible(false);
  item->data()["data"] = data;
  // Weak both ways: the list owns the items, and an item kept by someone else must not call
  // into a list that is gone.
  std::weak_ptr<DisplayObject> list = weak_from_this();
  const ButtonEx* key = item.get();
  auto relay = [list, key](const char* type) {
    return [list, key, type](platform::core::Event&) {
      if (auto l = std::static_pointer_cast<ListEx>(list.lock())) l->report(type, key);
    };
  };
  itemSubs_.push_back(item->subscribe(MouseEvent::CLICK, relay(ListExEvent::SELECT_LIST)));
  itemSubs_.push_back(item->subscribe(MouseEvent::ROLL_OVER, relay(ListExEvent::ROLL_OVER)));
  itemSubs_.push_back(item->subscribe(MouseEvent::ROLL_OUT, relay(ListExEvent::ROLL_OUT)));

  const double w = item->width(), h = item->height();
  auto text = platform::display::TextField::create("text");
  text->setSelectable(false);
  text->setPosition(10, 0);
  text->setWidth(w - 10);
  text->setHeight(h);
  text->setText(label);
  text->setTextColor(textColor);
  item->addChild(text);

  // One rectangle over the whole list, redrawn: adding one per item made every later item, and
  // every frame's mask, cost as much as all before it.
  clip_->graphics().clear();
  clip_->graphics().beginFill(0x000000, 1, platform::display::FillRule::NonZero);
  clip_->graphics().drawRect(0, 0, w, h * static_cast<double>(items_.size()));
  clip_->graphics().endFill();
}

std::shared_ptr<ButtonEx> ListEx::getItem(std::size_t index) const {
  return index < items_.size() ? items_[index] : nullptr;
}

std::shared_ptr<platform::display::TextField> ListEx::getItemText(std::size_t index) const {
  auto item = getItem(index);
  return item ? item->getChildByNameAs<platform::display::TextField>("text") : nullptr;
}

platform::core::Value ListEx::getItemData(std::size_t index) const {
  auto item = getItem(index);
  if (!item) return platform::core::Value::null();
  auto it = item->data().find("data");
  return it != item->data().end() ? it->second : platform::core::Value::null();
}

// For four items this gives 0.5, 0.375, 0.25 and 0.125 seconds. The callers loop over the items,
// so the count is not zero here and, as i stays below it, the time stays above zero.
double ListEx::slideSeconds(std::size_t i) const {
  return 0.5 * (1.0 - static_cast<double>(i) / static_cast<double>(items_.size()));
}

void ListEx::openList(std::uint32_t step) {
  status_ = Open;
  auto& tweener = platform::tween::Tweener::instance();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    item->setVisible(true);
    const double y = static_cast<double>(i) * (step != 0 ? static_cast<double>(step) : item->height());
    // Visible is part of the slide so that it replaces the hiding of a close still running.
    tweener.to(item, slideSeconds(i), {{Property::Y, y}, {Property::Alpha, 0.9}, {Property::Visible, 1}});
  }
}

void ListEx::closeList() {
  status_ = Close;
  auto& tweener = platform::tween::Tweener::instance();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    tweener.to(item, slideSeconds(i), {{Property::Y, -item->height()}, {Property::Alpha, 0.9}, {Property::Visible, 0}});
  }
}

void ListEx::report(const char* type, const ButtonEx* item) {
  // The position is searched at the time of the event rather than stored in the listener; a button
  // not in the list reports nothing.
  auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
  if (it == items_.end()) return;
  auto keep = self();
  ListExEvent::Info info;
  info.buttonEx = *it;
  info.text = info.buttonEx->getChildByNameAs<platform::display::TextField>("text");
  info.label = info.text ? info.text->text() : std::string();
  info.data = getItemData(static_cast<std::size_t>(it - items_.begin()));
  info.index = static_cast<std::int32_t>(it - items_.begin());
  ListExEvent e(type, std::move(info));
  dispatchEvent(e);
}

}  // namespace framework
