#pragma once
// The dealer carousel: the dealer pictures ("picFrame" of each TableInfo) of the tables the
// lobby gives it, up to five in fixed slots with the centre one at full size. A step moves every
// picture one slot with a 0.4 s tween; when the move ends (four ticks of 50 ms) the table in the
// centre becomes the chooser's focus. With more than five tables the others wait outside the
// strip (the lobby clips it) and come in at the ends. A build asked for during a move waits
// until 500 ms after the move (the last one wins).
//
// Timers belong to the carousel and end with it; the chooser is held weakly. Loop thread only.

#include <memory>
#include <optional>
#include <vector>

#include "lobby/SelectMenu.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"
#include "framework/utils/PanelTimer.h"

namespace lobby {

struct PosInfo {
  double x = 0, y = 0, scale = 1;
  int layer = 0;
};

class PicLoop : public platform::display::Sprite {
 public:
  static constexpr double CENTRE_X = 317;
  static constexpr double WAIT_LEFT_X = -200, WAIT_RIGHT_X = 900, WAIT_Y = 160, WAIT_SCALE = 0.4;
  static constexpr double TWEEN_SECONDS = 0.4;
  static constexpr std::int64_t MOVE_TICK_MS = 50, QUEUE_MS = 500;

  explicit PicLoop(std::weak_ptr<SelectMenu> chooser);
  ~PicLoop() override;
  PicLoop(const PicLoop&) = delete;
  PicLoop& operator=(const PicLoop&) = delete;

  void updatePic(const TableList& list, bool skipRefocus = true);
  void reSetFocusNum();
  void clickLeft();
  void clickRight();
  // A touch on the picture of list index i (as its click does).
  void touch(std::size_t listIndex);

  // The slot table for n pictures and the list indices that stand in them right after a build.
  static std::vector<PosInfo> slotsFor(std::size_t n);
  static std::vector<std::size_t> orderFor(std::size_t n);

  const TableList& list() const { return list_; }
  const std::vector<PosInfo>& slots() const { return slots_; }
  const std::vector<std::size_t>& shown() const { return shown_; }
  std::size_t focus() const { return focus_; }
  int focusNum() const { return focusNum_; }
  bool moving() const { return !moveFinished_; }
  bool hasQueued() const { return queued_.has_value(); }
  // The list index of the picture in the centre slot (none while empty).
  std::optional<std::size_t> centre() const;

 private:
  std::size_t centreSlot() const;
  void build(const TableList& list, bool skipRefocus);
  void shiftLeftNow();
  void step();
  void exchangeEndLayers();
  void stackShown();
  void onMoveTick();
  void focusChooser();
  // Moves a picture to a place over the tween time.
  void glide(std::size_t i, double x, double y, double scale);
  void setSmoothing(std::size_t i, bool on);
  const std::shared_ptr<platform::display::MovieClip>& pic(std::size_t i) const { return list_[i]->dealerPic; }

  std::weak_ptr<SelectMenu> chooser_;
  TableList list_;
  std::vector<PosInfo> slots_;
  std::vector<std::size_t> shown_;
  std::size_t focus_ = 0;
  int focusNum_ = 0;
  bool right_ = true;
  bool moveFinished_ = true;
  bool secondStep_ = false;
  std::optional<TableList> queued_;
  framework::PanelTimer moveTimer_{MOVE_TICK_MS, 4};
  framework::PanelTimer queueTimer_{QUEUE_MS, 1};
  std::vector<platform::core::Subscription> touches_;
};

}  // namespace lobby
