#pragma once
// A drop-down list: items are buttons of one art class, each with a text label and a data
// value. openList slides the items down into a column and closeList slides them back above the
// list's top edge, where the list's clip shape (its mask) hides them; the items further down
// arrive sooner. Clicks and hovers come out as ListExEvent on the list; the list neither closes
// nor marks anything on a click: the caller decides.
//
// Ownership: the list lives in a std::shared_ptr (ListEx::create) and owns its items as
// children; an item that outlives the list no longer reports anything. Loop thread only; the
// slides run on the current runtime's tweener.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/ButtonEx.h"
#include "framework/utils/effect/ListExEvent.h"
#include "platform/core/Value.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

namespace framework {

class ListEx : public platform::display::Sprite {
 public:
  static constexpr const char* Open = "ListEx_Open";
  static constexpr const char* Close = "ListEx_Close";

  // Makes one new, built item button.
  using ItemClass = std::function<std::shared_ptr<ButtonEx>()>;

  explicit ListEx(ItemClass itemClass);
  static std::shared_ptr<ListEx> create(ItemClass itemClass) { return std::make_shared<ListEx>(std::move(itemClass)); }

  // "ListEx_Open" or "ListEx_Close"; it changes at the call, before the slides end.
  const std::string& status() const { return status_; }
  std::uint32_t length() const { return static_cast<std::uint32_t>(items_.size()); }

  // Appends an item, hidden above the top edge until the next openList.
  void addItem(const std::string& label, const platform::core::Value& data, std::uint32_t textColor = 0);
  // By position from 0; outside the list: null.
  std::shared_ptr<ButtonEx> getItem(std::size_t index) const;
  std::shared_ptr<platform::display::TextField> getItemText(std::size_t index) const;
  platform::core::Value getItemData(std::size_t index) const;

  // Slides item i to y = i x step (step 0: i x the item's height) over 0.5 x (1 - i / n) s,
  // fading it to 0.9.
  void openList(std::uint32_t step = 0);
  // Slides every item back to minus its height, hiding it at the end.
  void closeList();

  // The mask: one rectangle per item, from the top edge down.
  const std::shared_ptr<platform::display::Shape>& clipShape() const { return clip_; }

 private:
  void report(const char* type, const ButtonEx* item);
  double slideSeconds(std::size_t i) const;

  std::string status_ = Close;
  std::vector<std::shared_ptr<ButtonEx>> items_;
  std::vector<platform::core::Subscription> itemSubs_;  // after items_, so they end before the items
  ItemClass itemClass_;
  std::shared_ptr<platform::display::Shape> clip_;
};

}  // namespace framework
