#pragma once
// The diagnostic overlay of a stream view: figure lines refreshed from the stream every frame, a
// line counter and a trace box where the view writes what it learns of its connection and its
// stream. It is also the stream's client: the stream's data messages land here. Owned by its
// LiveVideo, which creates it hidden.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/net/rtmp/NetStatus.h"

namespace platform::display {
class VideoSurface;
}
namespace platform::net::rtmp {
class NetStream;
}

namespace video {

class StreamStatusMonitor : public platform::display::Sprite {
 public:
  static constexpr double TRACE_WIDTH = 300;
  static constexpr double TRACE_HEIGHT = 145;

  explicit StreamStatusMonitor(platform::core::Runtime& runtime);

  // A line of the trace, stamped with the local time ("hh:mm:ss.mmm  text").
  void appendTrace(const std::string& text);
  // The resolution line, from the picture.
  void setVideoData(const platform::display::VideoSurface& video);
  // The other figure lines, from the stream.
  void setData(const platform::net::rtmp::NetStream& stream);

  // The data messages a stream hands to its client.
  platform::net::rtmp::ClientObject clientMethods();

  // Raised on the overlay's view when the stream's play-out reached the end.
  std::function<void()> onPlayComplete;

  double FPS = 0;
  double defaultFPS = std::numeric_limits<double>::quiet_NaN();  // unset until "onGetFPS"

  // For the owner and for tests: the figure lines top to bottom, the counter and the trace.
  const std::vector<std::shared_ptr<platform::display::TextField>>& figures() const { return figures_; }
  const std::shared_ptr<platform::display::TextField>& lineCounter() const { return counter_; }
  const std::shared_ptr<platform::display::TextField>& traceBox() const { return trace_; }
  // The trace's texts without their time stamps, oldest first.
  const std::vector<std::string>& traceLines() const { return lines_; }

 private:
  void refreshCounter();
  void dumpEntries(const platform::core::Value& v, const std::string& separator);

  platform::core::Runtime& runtime_;
  std::vector<std::shared_ptr<platform::display::TextField>> figures_;
  std::shared_ptr<platform::display::TextField> counter_;
  std::shared_ptr<platform::display::TextField> trace_;
  platform::core::Subscription wheel_;  // the wheel over the trace box refreshes the counter
  std::vector<std::string> lines_;
};

}  // namespace video
