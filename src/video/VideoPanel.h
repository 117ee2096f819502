#pragma once
// The table's video panel, base form: the stream views, the small-size addressing and the
// operations the table drives. VideoHDSD is the form the application builds. Both views live as
// long as the panel; only their connections and streams change.

#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "video/LiveVideo.h"

namespace video {

class VideoPanel : public platform::display::Sprite {
 public:
  explicit VideoPanel(platform::core::Runtime& runtime) : runtime_(runtime) {}

  std::shared_ptr<LiveVideo> mainVideo;  // video0 in size "big", video1 otherwise
  std::shared_ptr<LiveVideo> video0;     // the large view
  std::shared_ptr<LiveVideo> video1;     // the small view
  std::shared_ptr<LiveVideo> video2;     // focus views handed in from outside (none unless given)
  std::shared_ptr<LiveVideo> video3;
  std::string tmpGameType;

  virtual void setHDSD(const std::string& /*status*/) {}
  virtual std::string getVideoStatus() const { return ""; }
  virtual void setSize(const std::string& /*size*/) {}
  void setVideoName(const std::string& gameType) { tmpGameType = gameType; }

  void setVideoPosition(double x, double y) { place(video0, x, y); }
  void setVideoSize(double w, double h) { resize(video0, w, h); }
  void setVideo1Position(double x, double y) { place(video1, x, y); }
  void setVideo1Size(double w, double h) { resize(video1, w, h); }
  void setFoucsVideoPos(double x, double y) { place(video2, x, y); }
  void setFoucsVideoSize(double w, double h) { resize(video2, w, h); }
  void setFoucsVideoPos2(double x, double y) { place(video3, x, y); }
  void setFoucsVideoSize2(double w, double h) { resize(video3, w, h); }
  // Makes the view a focus view; the caller puts it on the screen.
  void initFoucsVideo(std::shared_ptr<LiveVideo> view) { video2 = initFocus(std::move(view)); }
  void initFoucsVideo2(std::shared_ptr<LiveVideo> view) { video3 = initFocus(std::move(view)); }

  virtual void playVideo(const std::string& /*address*/, const std::string& /*name*/, const std::string& /*side*/ = "") {}
  void playmainvideo(const std::string& address, const std::string& name, const std::string& mode,
                     const std::string& venueMode = "vxMode");
  virtual void pauseVideo() {}
  virtual void resumeVideo() {}
  virtual void stopVideo() {}

 protected:
  // Any size but "big": the small view and the focus views, all on one address.
  void notHDVideo(const std::string& address, const std::string& name);
  platform::core::Runtime& runtime_;

 private:
  static void place(const std::shared_ptr<LiveVideo>& v, double x, double y) {
    if (v) v->setPosition(x, y);
  }
  static void resize(const std::shared_ptr<LiveVideo>& v, double w, double h) {
    if (!v) return;
    v->setWidth(w);
    v->setHeight(h);
  }
  static std::shared_ptr<LiveVideo> initFocus(std::shared_ptr<LiveVideo> view);
};

}  // namespace video
