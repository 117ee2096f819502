/*
 * Joins server address and application name into a URL, then connects a view before playing a
 * stream on it. Absent views are skipped, and a refused URL clears a view instead of connecting
 * it.
 */
#include "video/VideoPanel.h"

#include "video/VideoName.h"

namespace video {

void VideoPanel::notHDVideo(const std::string& address, const std::string& name) {
  const auto url = videoUrl(address, name);
  if (!url) {
    // Only the small view is cleared here; the focus views keep what they had.
    if (video1) video1->clear();
    return;
  }
  struct Slot {
    const std::shared_ptr<LiveVideo>& view;
    const char* stream;
  };
  for (const Slot& s : {Slot{video1, "video0"}, Slot{video2, "video1"}, Slot{video3, "video2"}}) {
    if (!s.view) continue;
    s.view->connect(*url);
    s.view->play(std::string(s.stream));
  }
}

void VideoPanel::playmainvideo(const std::string& address, const std::string& name, const std::string& mode,
                               const std::string& venueMode) {
  std::string app;
  std::string streamName;
  if (mode == "env_right" || mode == "env_left") {
    app = venueMode == "tovMode" ? "envTov" : venueMode == "jqMode" ? "envZv" : "environment";
    // "xjMode" plays "video2" of "environment" for both sides. Otherwise the left side is
    // "video0", and the right side differs, as "video1", only in "environment".
    if (venueMode == "xjMode") streamName = "video2";
    else if (mode == "env_left") streamName = "video0";
    else streamName = (venueMode == "tovMode" || venueMode == "jqMode") ? "video0" : "video1";
  } else if (mode == "mainvideo") {
    app = name;
    streamName = "video0";
  } else {
    return;
  }
  if (!mainVideo) return;
  const auto url = videoUrl(address, app);
  if (!url) {
    mainVideo->clear();
    return;
  }
  mainVideo->connect(*url);
  mainVideo->play(streamName);
}

std::shared_ptr<LiveVideo> VideoPanel::initFocus(std::shared_ptr<LiveVideo> view) {
  // Null is passed through, so handing in no view drops the panel's focus view.
  if (!view) return view;
  view->setPosition(4, 73);
  view->setWidth(256);
  view->setHeight(192);
  view->setFPSMeter(VideoMeter::create());
  view->setBufferTime(0);
  return view;
}

}  // namespace video
