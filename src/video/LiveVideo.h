#pragma once
// One live video view: one RTMP connection, one stream on it and the picture that shows it, with
// buffer control, a frame-rate meter and a hidden diagnostic overlay.
//
// The owner calls connect(url) and then play(name): play only records the name, and the stream
// plays it once the connection has succeeded. The view never retries, reconnects or reports a
// failure: what it learns of the connection and the stream goes into the overlay's trace, and
// the picture keeps its last frame. Create it with create() (it listens to its own frame tick
// and must live in a shared_ptr); loop thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/net/rtmp/NetConnection.h"
#include "platform/net/rtmp/NetStream.h"
#include "video/LiveVideoEvent.h"
#include "video/StreamStatusMonitor.h"
#include "video/VideoMeter.h"

namespace video {

class LiveVideo : public platform::display::Sprite {
 public:
  static constexpr double FADE_STEP = 0.067;

  explicit LiveVideo(platform::core::Runtime& runtime);
  ~LiveVideo() override;
  static std::shared_ptr<LiveVideo> create(platform::core::Runtime& runtime) { return std::make_shared<LiveVideo>(runtime); }

  std::string streamName;
  std::unique_ptr<platform::net::rtmp::NetConnection> nc;
  std::unique_ptr<platform::net::rtmp::NetStream> stream;
  std::shared_ptr<platform::display::VideoSurface> video;
  std::shared_ptr<StreamStatusMonitor> vsm;
  std::shared_ptr<VideoMeter> fpsMeter;
  double bufferTime = 0;
  double dAlpha = 0;
  bool fading = false;
  std::optional<double> bufferLimit;  // no over-use is reported until setBufferTime
  double volume = 1;

  void connect(const std::string& url);
  // A name (when given) becomes the stream name; with a stream it plays at once, otherwise it
  // waits for the stream.
  void play(std::optional<std::string> name, double start = -2, double length = -1, bool reset = true);
  void pause();
  void resume();
  void togglePause();
  void close();
  void clear();
  void checkBandWidth();
  void setVolume(double v = 1);
  void show();
  void hide();
  void fadeIn();
  void fadeOut();

  // The picture's size; the meter follows.
  double width() const override;
  double height() const override;
  void setWidth(double w) override;
  void setHeight(double h) override;

  void setFPSMeter(std::shared_ptr<VideoMeter> meter, double x = 0.05, double y = 0.9);
  // Without a meter both throw std::logic_error.
  bool showFPSMeter() const;
  void setShowFPSMeter(bool v);
  void setBufferTime(double seconds, double limit = 0.5);
  bool smoothing() const;
  void setSmoothing(bool v);
  bool showStatus() const;
  void setShowStatus(bool v);

  platform::core::Runtime& runtime() { return runtime_; }

 private:
  void onStatus(const std::string& code);
  void createStream();
  void step();
  void applySound(double v);
  void trace(const std::string& text) { vsm->appendTrace(text); }

  platform::core::Runtime& runtime_;
  platform::core::ListenerId frame_ = 0;
  double fadeLevel_ = 1;  // the opacity a fade steps, unclamped so that it can run past 0..1
};

}  // namespace video
