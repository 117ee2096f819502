/*
 * Shows a table's video either in one large view or in a smaller centred one, and picks the stream
 * that the large view plays. setSize decides which view is mainVideo, and playVideo then acts on
 * that choice, so a change of size needs a playVideo after it to start the new view. build must
 * run before either, since it creates the views.
 */
#include "video/VideoHDSD.h"

#include "video/VideoName.h"

namespace video {

VideoHDSD::VideoHDSD(platform::core::Runtime& runtime) : VideoPanel(runtime) {}

void VideoHDSD::build() {
  video0 = LiveVideo::create(runtime_);
  video0->setPosition(0, 0);
  video0->setWidth(1000);
  video0->setHeight(572);
  addChild(video0);
  video0->setFPSMeter(VideoMeter::create());
  mainVideo = video0;

  video1 = LiveVideo::create(runtime_);
  // Centres the view under the large one's width: (1000 - 474) / 2 = 263.
  video1->setX(263);
  video1->setWidth(474);
  video1->setHeight(267);
  addChild(video1);
  video1->setVisible(false);
  video1->setFPSMeter(VideoMeter::create());

  // Giving a buffer time also sets the default limit of 0.5, which turns on the views' over-use
  // events.
  for (const auto& v : {mainVideo, video0, video1}) v->setBufferTime(bufferNum);
  video0->setShowStatus(false);
}

void VideoHDSD::setSize(const std::string& s) {
  size = s;
  if (s == "big") {
    mainVideo = video0;
    video0->setVisible(true);
    video1->setVisible(false);
    if (video2) {
      video2->setVisible(false);
      video2->close();
    }
  } else {
    mainVideo = video1;
    video0->setVisible(false);
    video1->setVisible(true);
    if (video2) video2->setVisible(true);
  }
}

// The order of the tests matters: "HD" wins over the game type, and the game type over "ZoomIn",
// so "3007" with "ZoomIn" gives "video0".
std::string VideoHDSD::bigStreamName() const {
  if (videoStatus == "HD") return "videohd";
  if (tmpGameType == "3007" || tmpGameType == "3002" || tmpGameType == "3006") return "video0";
  if (videoStatus == "APP") return "video0";
  if (videoStatus == "ZoomIn") return "video1";
  return "videosd";
}

void VideoHDSD::playVideo(const std::string& address, const std::string& name, const std::string& side) {
  lastName_ = name;
  played_ = true;
  if (size != "big") {
    notHDVideo(address, name);
    return;
  }
  // A non-empty side keeps the current connection and only changes the stream on it.
  if (side.empty()) {
    const auto url = videoUrl(address, name);
    if (!url) {
      // Nothing of this table can show, and the last table's dealer must not stay on screen.
      mainVideo->clear();
      return;
    }
    mainVideo->connect(*url);
  }
  mainVideo->play(bigStreamName());
}

void VideoHDSD::switchRoute(const std::string& address) {
  if (played_) playVideo(address, lastName_);
}

void VideoHDSD::pauseVideo() {
  eachView([](LiveVideo& v) { v.pause(); });
}

void VideoHDSD::resumeVideo() {
  eachView([](LiveVideo& v) { v.resume(); });
}

void VideoHDSD::stopVideo() {
  // Between tables: the next table must not open on this one's dealer.
  eachView([](LiveVideo& v) {
    v.close();
    v.clear();
  });
}

}  // namespace video
