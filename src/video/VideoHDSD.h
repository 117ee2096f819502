#pragma once
// The table's video panel as the application builds it: a main view of 1000 x 572 at the
// panel's origin and a hidden small view; the stream is chosen by the panel's status ("HD",
// "SD", "APP", "ZoomIn"), its size and the game type. Nothing retries: a server that cannot be
// reached leaves the view without a new picture until the next playVideo.

#include <memory>
#include <string>

#include "video/VideoPanel.h"

namespace video {

class VideoHDSD : public VideoPanel {
 public:
  explicit VideoHDSD(platform::core::Runtime& runtime);
  static std::shared_ptr<VideoHDSD> create(platform::core::Runtime& runtime) {
    auto p = std::make_shared<VideoHDSD>(runtime);
    p->build();
    return p;
  }
  void build();

  std::string size = "big";
  std::string videoStatus = "SD";
  double bufferNum = 0;

  void setHDSD(const std::string& status) override { videoStatus = status; }
  std::string getVideoStatus() const override { return videoStatus; }
  void setSize(const std::string& size) override;
  void playVideo(const std::string& address, const std::string& name, const std::string& side = "") override;
  void pauseVideo() override;
  void resumeVideo() override;
  void stopVideo() override;
  // A route picked in the chooser: the table's video again, from that server (the video name of
  // the last playVideo). Nothing before the first playVideo.
  void switchRoute(const std::string& address);
  const std::string& lastVideoName() const { return lastName_; }

  // The stream the main view plays in size "big".
  std::string bigStreamName() const;

 private:
  std::string lastName_;
  bool played_ = false;
  template <class F>
  void eachView(F&& f) {
    for (const auto& v : {video0, video1, video2}) {
      if (v) f(*v);
    }
  }
};

}  // namespace video
