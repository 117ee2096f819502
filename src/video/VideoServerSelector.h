#pragma once
// The route lists of the chooser. Both raise SELECT_VIDEO_IP (a VideoGameEvent with
// `videoIp`, on the list itself) when a route is picked, and hide themselves.
//   VideoServerSelector: the base list; its rows sorted by the number at characters 5 and 6 of
//     the route name ("line-02" before "line-10", "route7" is 7; anything else counts 0).
//   VideoServerSelectorApp: the app's list, drawn by MyComboBox, rows in the route object's order.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "video/MyComboBox.h"

namespace video {

class VideoServerSelector : public platform::display::Sprite {
 public:
  struct Item {
    std::string label;  // the route name
    std::string data;   // the video server address
  };

  VideoServerSelector() = default;
  static std::shared_ptr<VideoServerSelector> create();

  // Route name -> address, as the table's route object holds them.
  virtual void setVideoIP(const platform::core::Value& routes);
  // What the list control's selection change does: the row's route is picked.
  void selectIndex(std::size_t row);

  const std::string& selectedIP() const { return selectedIP_; }
  const std::vector<Item>& rows() const { return items_; }

  // The sort key of a route name.
  static int sortKey(const std::string& label);

 protected:
  void picked(const std::string& address);

 private:
  void draw();
  std::vector<Item> items_;
  std::vector<std::shared_ptr<platform::display::TextField>> labels_;
  std::vector<platform::core::Subscription> subs_;
  std::string selectedIP_;
};

class VideoServerSelectorApp : public VideoServerSelector {
 public:
  static constexpr double TEXT_SIZE = 35;

  VideoServerSelectorApp() = default;
  static std::shared_ptr<VideoServerSelectorApp> create();

  void setVideoIP(const platform::core::Value& routes) override;

  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::string>& addresses() const { return addresses_; }
  const std::shared_ptr<MyComboBox>& comboBox() const { return box_; }

 private:
  void onPick(const std::string& name);
  std::shared_ptr<MyComboBox> box_;
  std::vector<std::string> names_;
  std::vector<std::string> addresses_;
};

}  // namespace video
