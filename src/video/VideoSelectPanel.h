#pragma once
// The video route chooser: a toggle button and a drop-down list of the table's routes (route
// name -> video server address). It raises, on itself and not up the tree, VideoGameEvent
//   "SELECT_VIDEO_IP"        data {videoIp}: a route was picked (the list hides itself)
//   "CLICK_VIDEOLIST_PANEL"  no data: the button was tapped (the table opens or closes the list)
// VideoSelectPanel holds the behaviour and the hooks; VideoSelectAppUI is the app's skin. Built
// in two phases: construct, then build() runs the hooks (create() does both).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/utils/Tip.h"
#include "platform/core/Value.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "video/VideoServerSelector.h"

namespace video {

class VideoSelectPanel : public platform::display::Sprite {
 public:
  VideoSelectPanel() = default;
  ~VideoSelectPanel() override;
  // Makes the tooltip manager, then initSelectList, initBtnUI, initAddListen, LoadDict.
  void build();

  std::shared_ptr<VideoServerSelector> videoServerSelector;
  std::shared_ptr<platform::display::DisplayObject> videoSelectListBtn;
  bool ChangeVideoOn = false;  // the list is open
  std::unique_ptr<framework::Tip> tip;

  void setVideoSelectPos(double x, double y);
  void setVideoSelectVisible();
  // Closes the list and gives it the routes (the table's route object without "ip0").
  void setVideoIP(const platform::core::Value& routes);

 protected:
  virtual void initSelectList();
  virtual void initBtnUI() {}
  virtual void initAddListen();
  virtual void LoadDict();
  // A pick (with its address) or a tap of the button (without one).
  void onClick(const std::optional<std::string>& pickedIp);

 private:
  std::vector<platform::core::Subscription> subs_;
};

class VideoSelectAppUI : public VideoSelectPanel {
 public:
  VideoSelectAppUI() = default;
  static std::shared_ptr<VideoSelectAppUI> create() {
    auto p = std::make_shared<VideoSelectAppUI>();
    p->build();
    return p;
  }

  std::shared_ptr<VideoServerSelectorApp> appList() const {
    return std::dynamic_pointer_cast<VideoServerSelectorApp>(videoServerSelector);
  }

 protected:
  void initSelectList() override;
  void initBtnUI() override;
  void LoadDict() override {}  // the app's table shows no tooltips
};

}  // namespace video
