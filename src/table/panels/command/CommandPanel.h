#pragma once
// The bet command buttons: commit, rebet, undo and clear, each raising its command event. A
// commit locks the buttons before it goes out, so a second tap cannot send the bets twice; the
// view-model unlocks them. A locked button takes no taps and is drawn at half opacity.
//
// CommandPanel builds no art (its hook is empty); CommandUI builds commit and clear. Two phases:
// the constructor stores, build() runs the tip manager and the hooks initBtnUI, loadDict and
// configureListener, in that order.

#include <memory>
#include <vector>

#include "framework/utils/Tip.h"
#include "platform/display/DisplayObjectContainer.h"

namespace table {

class CommandPanel : public platform::display::Sprite {
 public:
  CommandPanel();
  ~CommandPanel() override;
  void build();

  void unlocked(bool flag);
  bool isUnlocked() const { return unlocked_; }
  virtual void loadDict();
  void resetPanel() { loadDict(); }
  void removeHandle();

  void setCommitPostion(double x = 0, double y = 0) { place(commitBtn_, x, y); }
  void setCanelPostion(double x = 0, double y = 0) { place(cancelBtn_, x, y); }
  void setRebetPostion(double x = 0, double y = 0) { place(rebetBtn_, x, y); }
  void setUndoPostion(double x = 0, double y = 0) { place(undoBtn_, x, y); }
  void setCommitShow(bool v) { show(commitBtn_, v); }
  void setRebetShow(bool v) { show(rebetBtn_, v); }
  void setUndoShow(bool v) { show(undoBtn_, v); }
  void setCancelShow(bool v) { show(cancelBtn_, v); }

  const std::shared_ptr<platform::display::Sprite>& commitBtn() const { return commitBtn_; }
  const std::shared_ptr<platform::display::Sprite>& rebetBtn() const { return rebetBtn_; }
  const std::shared_ptr<platform::display::Sprite>& undoBtn() const { return undoBtn_; }
  const std::shared_ptr<platform::display::Sprite>& cancelBtn() const { return cancelBtn_; }

 protected:
  virtual void initBtnUI() {}
  virtual void configureListener();
  // The built buttons, in the order commit, rebet, undo, clear.
  std::vector<std::shared_ptr<platform::display::Sprite>> builtButtons() const;
  void listen(const std::shared_ptr<platform::display::Sprite>& button);
  framework::Tip* tip() const { return tip_.get(); }

  std::shared_ptr<platform::display::Sprite> commitBtn_, rebetBtn_, undoBtn_, cancelBtn_;

 private:
  void handleClick(const platform::display::DisplayObject& button);
  static void place(const std::shared_ptr<platform::display::Sprite>& b, double x, double y) {
    if (b) b->setPosition(x, y);
  }
  static void show(const std::shared_ptr<platform::display::Sprite>& b, bool v) {
    if (b) b->setVisible(v);
  }

  std::unique_ptr<framework::Tip> tip_;
  bool built_ = false;
  bool unlocked_ = true;
  std::vector<platform::core::Subscription> listeners_;
};

// The table's command buttons: commit ("CommitBetBtn") and clear ("CancelBetBtn") side by side,
// commit on the left; no tips.
class CommandUI : public CommandPanel {
 public:
  static constexpr double GAP = 8;
  static std::shared_ptr<CommandUI> create();
  void loadDict() override {}

 protected:
  void initBtnUI() override;
};

}  // namespace table
