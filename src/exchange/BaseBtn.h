#pragma once
// The exchange-ratio picker of the credit view. Closed it shows the current ratio; a click on it
// fans every offered ratio out around it, a click on one closes the picker on that ratio. A new
// current ratio is announced to the panel as BaseChange once the picker has closed on it.
//
// Requests write a status (10 close, 20 open) that the next frame settles (11 closed, 21 open)
// with its slide, so of several requests within one frame the last decides. A click anywhere on
// the stage closes an open picker; the pointer leaving it closes it after 1500 ms.
//
// Ownership: the picker owns its items, its timer and its frame step; it lives as long as the
// credit view. Loop thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/Widget.h"
#include "framework/utils/AppRun.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace exchange {

class BaseBtnItemEvent : public platform::core::Event {
 public:
  static constexpr const char* Click = "BaseBtnItem:Click";
  BaseBtnItemEvent(std::string type, std::string itemLabel) : platform::core::Event(std::move(type)), label(std::move(itemLabel)) {}
  std::string label;
};

// One ratio of the picker, drawn by "$Ratio".
class BaseBtnItem : public platform::display::Sprite {
 public:
  explicit BaseBtnItem(std::string label) : label_(std::move(label)) {}
  static std::shared_ptr<BaseBtnItem> create(const std::string& label);
  void build();

  const std::string& label() const { return label_; }
  const std::shared_ptr<platform::display::TextField>& text() const { return text_; }

 private:
  std::string label_;
  std::shared_ptr<platform::display::TextField> text_;
  platform::core::Subscription click_;
};

class BaseBtn : public platform::display::Sprite {
 public:
  static constexpr std::int32_t CLOSE_REQUESTED = 10, CLOSED = 11, OPEN_REQUESTED = 20, OPENED = 21;
  static constexpr double STEP = 35;
  static constexpr double SLIDE_SECONDS = 0.25;
  static constexpr std::int32_t LEAVE_CLOSE_MS = 1500;

  explicit BaseBtn(PanelRef panel) : panel_(std::move(panel)) {}
  ~BaseBtn() override;
  static std::shared_ptr<BaseBtn> create(PanelRef panel);
  void build();

  void setBase(const std::string& ratioList, const std::string& currentRatio);
  // The current item's ratio as listed ("" without items).
  std::string nowBase() const;
  // b / a of the current ratio; NaN when it has a zero or non-numeric part.
  double nowBaseProportion() const;

  std::int32_t status() const { return status_; }
  const std::vector<std::shared_ptr<BaseBtnItem>>& items() const { return items_; }
  const std::shared_ptr<BaseBtnItem>& current() const { return current_; }
  const std::shared_ptr<platform::display::Sprite>& container() const { return container_; }

 private:
  void step();
  void closeAction();
  void openAction();
  void onItemClick(const std::string& label);

  PanelRef panel_;
  std::int32_t status_ = CLOSE_REQUESTED;
  std::shared_ptr<platform::display::Sprite> container_;
  std::vector<std::shared_ptr<BaseBtnItem>> items_;
  std::shared_ptr<BaseBtnItem> current_;
  std::vector<platform::core::Subscription> itemSubs_;
  framework::TimeBlock closeTimer_;
  bool announcedAny_ = false;
  std::string announced_;
  framework::AppRun::Callback step_;
  platform::core::Subscription onStage_, stageClick_, over_, out_;
};

}  // namespace exchange
