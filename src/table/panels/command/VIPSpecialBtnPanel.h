#pragma once
// The master's command buttons: change dealer, change road box, fly-deal and deal. Each press
// raises its command event and then locks one button for 5000 ms (change dealer and change road
// box themselves; fly-deal locks deal, deal locks fly-deal), which unlocks by itself when its
// timer ends, whatever happened meanwhile. A press while a lock runs restarts that lock.
//
// The change-dealer and change-road-box buttons belong to the toolbar and are handed in; the
// panel only drives them. fly-deal and deal are built by the hook initVIPBtn. Two phases: the
// constructor stores, build() makes the four timers and runs initVIPBtn; initAddListen attaches
// the press and timer handlers once both toolbar buttons are in.

#include <array>
#include <memory>
#include <vector>

#include "framework/utils/ButtonEx.h"
#include "framework/utils/Tip.h"
#include "platform/display/DisplayObjectContainer.h"
#include "framework/utils/PanelTimer.h"

namespace table {

class VIPSpecialBtnPanel : public platform::display::Sprite {
 public:
  static constexpr std::int64_t LOCK_MS = 5000;

  VIPSpecialBtnPanel();
  ~VIPSpecialBtnPanel() override;
  void build();

  void setChangeDealerBtn(std::shared_ptr<framework::ButtonEx> button) { changeDealerBtn_ = std::move(button); }
  void setChangeRoadBoxBtn(std::shared_ptr<framework::ButtonEx> button) { changeRoadBoxBtn_ = std::move(button); }
  void initAddListen();
  void closeListener();
  virtual void loadDict();

  void setFlyDealStatus(bool visible);
  void setGoDealStatus(bool visible);
  void unlockChangeDealer(bool flag);
  void unlockChangeRoadBox(bool flag);
  void unlockFlyDealBtn(bool flag);
  void unlockDealBtn(bool flag);

  void setChangeRoadBoxPostion(double x = 0, double y = 0) { place(changeRoadBoxBtn_, x, y); }
  void setChangeDealerPostion(double x = 0, double y = 0) { place(changeDealerBtn_, x, y); }
  void setFlyDealPostion(double x = 0, double y = 0) { place(flyBtn_, x, y); }
  void setDealPostion(double x = 0, double y = 0) { place(dealBtn_, x, y); }

  const std::shared_ptr<framework::ButtonEx>& changeDealerBtn() const { return changeDealerBtn_; }
  const std::shared_ptr<framework::ButtonEx>& changeRoadBoxBtn() const { return changeRoadBoxBtn_; }
  const std::shared_ptr<framework::ButtonEx>& flyBtn() const { return flyBtn_; }
  const std::shared_ptr<framework::ButtonEx>& dealBtn() const { return dealBtn_; }
  // lockTimer .. lockTimer4: change dealer, change road box, fly-deal press, deal press.
  const framework::PanelTimer& lockTimer(int n) const { return *timers_[static_cast<std::size_t>(n - 1)]; }

 protected:
  enum class Which { ChangeDealer, ChangeRoadBox, FlyDeal, Deal };
  virtual void initVIPBtn() {}
  // How a locked or unlocked button looks.
  virtual void showLock(framework::ButtonEx& button, Which which, bool unlockedNow);

  std::shared_ptr<framework::ButtonEx> changeDealerBtn_, changeRoadBoxBtn_, flyBtn_, dealBtn_;

 private:
  void unlock(const std::shared_ptr<framework::ButtonEx>& button, Which which, bool flag);
  void onPress(Which which);
  static void place(const std::shared_ptr<framework::ButtonEx>& b, double x, double y) {
    if (b) b->setPosition(x, y);
  }

  std::array<std::unique_ptr<framework::PanelTimer>, 4> timers_;
  bool built_ = false;
  std::unique_ptr<framework::Tip> tip_;
  std::vector<platform::core::Subscription> presses_;
};

// The table's master buttons: fly-deal ("FlyBtn") and deal ("DealBtn") on one spot; a lock shows
// the frame "no" (on the change buttons, of their child "background"); no tips.
class VIPSpecialBtnUI : public VIPSpecialBtnPanel {
 public:
  static std::shared_ptr<VIPSpecialBtnUI> create();
  void loadDict() override {}

 protected:
  void initVIPBtn() override;
  void showLock(framework::ButtonEx& button, Which which, bool unlockedNow) override;
};

}  // namespace table
