/*
 * Runs one RTMP connection and the stream on it, and paints the stream's frames onto a picture.
 * Control is event driven: connect starts the connection, its success status makes the stream, and
 * the stream then plays whatever streamName holds. The step method does the continuous work once
 * per frame tick: overlay figures, buffer time, fades, the meter and the over-use report.
 * setBufferTime therefore only stores its values. A call of play belongs after connect, because
 * connect drops a running stream together with its name.
 */
#include "video/LiveVideo.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/Log.h"

namespace video {

using platform::core::Value;
using platform::net::rtmp::NetConnection;
using platform::net::rtmp::NetStatusEvent;
using platform::net::rtmp::NetStream;

namespace {
const char* kNoMeter = "FPSMeter not initialized. Try LiveVideo.setFPSMeter().";
}

// The overlay is made before the connection, because the connection's client borrows its
// onMetaData handler.
LiveVideo::LiveVideo(platform::core::Runtime& runtime) : runtime_(runtime) {
  video = platform::display::VideoSurface::create();
  video->setSmoothing(true);
  addChild(video);
  vsm = std::make_shared<StreamStatusMonitor>(runtime_);
  vsm->setVisible(false);
  vsm->onPlayComplete = [this] {
    LiveVideoEvent e(LiveVideoEvent::NETSTREAM_PLAY_COMPLETE);
    dispatchEvent(e);
  };
  addChild(vsm);

  nc = std::make_unique<NetConnection>(runtime_);
  // Our servers take AMF3; asked of this connection alone, not of every new one.
  nc->setObjectEncoding(3);
  nc->client["onBWCheck"] = [this](const std::vector<Value>&) {
    trace("Checking bandwidgn......");
    return Value(0);
  };
  nc->client["onBWDone"] = [this](const std::vector<Value>& a) {
    if (!a.empty()) trace("Bandwidth = " + a[0].toText() + " Kbps");
  };
  nc->client["onMetaData"] = vsm->clientMethods()["onMetaData"];
  nc->on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [this](NetStatusEvent& e) { onStatus(e.code()); });

  frame_ = runtime_.onFrame([this] {
    auto keep = weak_from_this().lock();  // a listener of our events may let the view go
    step();
  });
}

// Members are destroyed in reverse order of declaration, which would take vsm away before stream
// and nc, whose handlers point into it. Both are therefore reset by hand, the stream first because
// it was built on *nc.
LiveVideo::~LiveVideo() {
  runtime_.removeFrame(frame_);
  stream.reset();
  nc.reset();
}

void LiveVideo::connect(const std::string& url) {
  // A dropped stream takes its name along, so success without a new play starts nothing. Without a
  // stream, a name recorded earlier survives and plays on success.
  if (stream) {
    trace("Stop and Clear stream.");
    stream->close();
    stream.reset();
    streamName = "";
  }
  // Another address is another table or route: its first picture may be long in coming, or never
  // come, and the old one must not stand in for it.
  if (url != nc->uri()) clear();
  trace((nc->connected() ? "Close old connection and try connecting to: " : "Try connecting to: ") + url);
  nc->connect(url);
}

void LiveVideo::play(std::optional<std::string> name, double start, double length, bool reset) {
  if (name) streamName = *name;
  // start, length and reset count only here; createStream plays a waiting name with -2 and -1.
  if (stream && name) {
    trace("Try to play Stream: " + *name);
    stream->close();
    stream->play(*name, start, length, reset);
  }
}

void LiveVideo::pause() {
  if (stream) stream->pause();
  else trace("Pause failed.");
}

void LiveVideo::resume() {
  if (stream) stream->resume();
  else trace("Resume failed.");
}

void LiveVideo::togglePause() {
  if (stream) stream->togglePause();
  else trace("TogglePause failed.");
}

void LiveVideo::close() {
  if (stream) stream->close();
  else trace("Close failed.");
}

void LiveVideo::clear() { video->clear(); }

void LiveVideo::checkBandWidth() {
  if (nc->connected()) nc->call("checkBandWidth", std::shared_ptr<platform::net::rtmp::Responder>());
}

void LiveVideo::setVolume(double v) {
  if (!stream) return;
  trace("Set volume: " + platform::core::numberToText(v));
  volume = v;
  applySound(v);
}

// Leaves volume alone, so that a fade's passing level is not handed to the next stream, which
// starts from volume.
void LiveVideo::applySound(double v) {
  if (stream) stream->setSoundTransform({v, 0});
}

void LiveVideo::show() {
  setVisible(true);
  setAlpha(1);
  fadeLevel_ = 1;
}

void LiveVideo::hide() {
  setVisible(false);
  setAlpha(0);
  fadeLevel_ = 0;
}

void LiveVideo::fadeIn() {
  dAlpha = FADE_STEP;
  fading = true;
  fadeLevel_ = alpha();
  setVisible(true);
}

// The view stays visible until step gets below 0 and calls hide. From alpha 1 that takes 15 ticks,
// since 1 - 15 * 0.067 = -0.005.
void LiveVideo::fadeOut() {
  dAlpha = -FADE_STEP;
  fading = true;
  fadeLevel_ = alpha();
}

double LiveVideo::width() const { return video->width(); }
double LiveVideo::height() const { return video->height(); }

void LiveVideo::setWidth(double w) {
  video->setWidth(w);
  if (fpsMeter) fpsMeter->setX(w * fpsMeter->posX);
}

void LiveVideo::setHeight(double h) {
  video->setHeight(h);
  if (fpsMeter) fpsMeter->setY(h * fpsMeter->posY);
}

void LiveVideo::setFPSMeter(std::shared_ptr<VideoMeter> meter, double x, double y) {
  if (fpsMeter) removeChild(fpsMeter);
  fpsMeter = std::move(meter);
  if (!fpsMeter) return;
  fpsMeter->posX = x;
  fpsMeter->posY = y;
  // posX and posY are fractions of the picture, kept so that setWidth and setHeight can place the
  // meter again. At 1000 by 572 the defaults give 50 and 514, the latter cut down from 514.8.
  fpsMeter->setPosition(std::trunc(width() * x), std::trunc(height() * y));
  addChild(fpsMeter);
}

bool LiveVideo::showFPSMeter() const {
  if (!fpsMeter) throw std::logic_error(kNoMeter);
  return fpsMeter->visible();
}

void LiveVideo::setShowFPSMeter(bool v) {
  if (!fpsMeter) throw std::logic_error(kNoMeter);
  fpsMeter->setVisible(v);
}

void LiveVideo::setBufferTime(double seconds, double limit) {
  bufferTime = seconds;
  bufferLimit = limit;
}

bool LiveVideo::smoothing() const { return video->smoothing(); }
void LiveVideo::setSmoothing(bool v) { video->setSmoothing(v); }
bool LiveVideo::showStatus() const { return vsm->visible(); }
void LiveVideo::setShowStatus(bool v) { vsm->setVisible(v); }

// One handler for the connection and the stream: everything is traced, and only a connection's
// success acts (it makes the stream). A failure or a close leaves the last picture standing.
void LiveVideo::onStatus(const std::string& code) {
  trace(code);
  if (code == "NetConnection.Connect.Success") createStream();
}

void LiveVideo::createStream() {
  trace("Createing stream......");
  stream = std::make_unique<NetStream>(*nc);
  stream->on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [this](NetStatusEvent& e) { onStatus(e.code()); });
  stream->client = vsm->clientMethods();
  std::weak_ptr<platform::display::VideoSurface> picture = video;
  stream->onVideoFrame = [picture, rows = std::vector<std::uint8_t>()](int w, int h, const std::uint8_t* rgba,
                                                                        int stride) mutable {
    auto surface = picture.lock();
    if (!surface || w <= 0 || h <= 0) return;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    if (static_cast<std::size_t>(stride) == row) {
      surface->setFrame(w, h, rgba, row * static_cast<std::size_t>(h));
      return;
    }
    // Padded rows are packed first: at w = 640 a row is 2560 bytes, so a stride of 2624 leaves 64
    // bytes to skip. The buffer lives in the handler and is reused from frame to frame.
    rows.resize(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) std::copy_n(rgba + static_cast<std::ptrdiff_t>(y) * stride, row, rows.data() + y * row);
    surface->setFrame(w, h, rows);
  };
  if (!streamName.empty()) {
    trace("Playing \"" + streamName + "\"");
    stream->play(streamName, -2, -1);
  }
  setVolume(volume);
}

void LiveVideo::step() {
  // Overlay figures, refreshed whether the overlay shows or not.
  vsm->setVideoData(*video);
  if (stream) {
    vsm->setData(*stream);
    if (fading) applySound(fadeLevel_);
    if (stream->bufferTime() != bufferTime) stream->setBufferTime(bufferTime);
  }
  if (fading) {
    fadeLevel_ += dAlpha;
    setAlpha(fadeLevel_);
    if (fadeLevel_ > 1) {
      show();
      fading = false;
    } else if (fadeLevel_ < 0) {
      hide();
      fading = false;
    }
    applySound(std::clamp(fadeLevel_, 0.0, 1.0));
  }
  // defaultFPS is NaN until onGetFPS arrives, and so is this figure; afterwards 24 of 25 gives 96.
  if (fpsMeter) fpsMeter->setPercentage(vsm->FPS / vsm->defaultFPS * 100);
  // The limit is a margin on top of bufferTime: 2 seconds with 0.5 reports above 2.5, again on
  // each tick while that lasts. It stands last because a listener may call connect, which drops
  // the stream.
  if (stream && bufferLimit && stream->bufferLength() > *bufferLimit + bufferTime) {
    LiveVideoEvent e(LiveVideoEvent::NETSTREAM_BUFFER_OVERUSE);
    dispatchEvent(e);
  }
}

}  // namespace video
