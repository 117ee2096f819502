/*
 * Builds a column of small white text fields and keeps them filled with stream figures and a
 * time-stamped log. Data comes in two ways: the owner pushes picture and stream state through
 * setVideoData and setData, while messages from the server reach the log through the handlers that
 * clientMethods returns. Two results go back to the owner beside the text: the FPS and defaultFPS
 * numbers, and the onPlayComplete call.
 */
#include "video/StreamStatusMonitor.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/display/Bitmap.h"
#include "platform/net/rtmp/NetStream.h"

namespace video {

using platform::core::Value;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;

namespace {

std::shared_ptr<TextField> whiteText(double size, const std::string& text) {
  auto t = TextField::create();
  platform::display::TextFormat f;
  f.font = "Arial";
  f.size = size;
  f.color = 0xFFFFFF;
  t->setDefaultTextFormat(f);
  // Auto-size fits the field to its text, and the constructor stacks the lines by the resulting
  // height.
  t->setAutoSize(TextFieldAutoSize::Left);
  t->setSelectable(false);
  t->setText(text);
  return t;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string num(double v) { return platform::core::numberToText(v); }

}  // namespace

StreamStatusMonitor::StreamStatusMonitor(platform::core::Runtime& runtime) : runtime_(runtime) {
  double y = 0;
  for (const char* first : {"video resolution", "- - -", "buffer length", "buffer time", "- - -", "- - -", "- - -"}) {
    auto line = whiteText(9, first);
    line->setY(y);
    y += line->height();
    addChild(line);
    figures_.push_back(line);
  }
  y += 3;
  const auto shadow = platform::display::Filter::dropShadow(1, 45, 0x000000, 1, 2, 2, 5);
  counter_ = whiteText(8, "Lines: none");
  counter_->setY(y);
  counter_->setFilters({shadow});
  y += counter_->height();
  addChild(counter_);

  trace_ = TextField::create();
  platform::display::TextFormat f;
  f.font = "Arial";
  f.size = 9;
  f.color = 0xFFFFFF;
  trace_->setDefaultTextFormat(f);
  trace_->setMultiline(true);
  trace_->setWordWrap(true);
  trace_->setSelectable(true);
  trace_->setWidth(TRACE_WIDTH);
  trace_->setHeight(TRACE_HEIGHT);
  trace_->setY(y);
  trace_->setFilters({shadow});
  addChild(trace_);
  wheel_ = trace_->subscribe(platform::display::MouseEvent::MOUSE_WHEEL, [this](platform::core::Event&) { refreshCounter(); });
}

void StreamStatusMonitor::appendTrace(const std::string& text) {
  const std::int64_t wall = runtime_.wallMs();
  const std::time_t secs = static_cast<std::time_t>(wall / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  char stamp[32];
  // The stamp takes whole seconds and the rest apart: 61234 ms gives second 61 and ".234". The
  // double modulo keeps the last part within 0 to 999 even for a negative clock value.
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d  ", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(((wall % 1000) + 1000) % 1000));
  lines_.push_back(text);
  trace_->appendText(stamp + text + "\n");
  refreshCounter();
}

// The box always shows its last lines; the counter says how far down that is.
void StreamStatusMonitor::refreshCounter() {
  const int lines = std::max(1, trace_->numLines());
  const double lineHeight = trace_->textHeight() / lines;
  // With 20 lines of height 12 the box holds 12 (145 / 12, cut down), so the last scroll position
  // is 20 - 12 + 1 = 9. A line height of 0 counts all lines as visible, which gives 1.
  const int visible = lineHeight > 0 ? std::max(1, static_cast<int>(TRACE_HEIGHT / lineHeight)) : lines;
  const int maxScroll = std::max(1, lines - visible + 1);
  counter_->setText("Lines: " + std::to_string(maxScroll) + " / " + std::to_string(maxScroll));
}

void StreamStatusMonitor::setVideoData(const platform::display::VideoSurface& video) {
  figures_[0]->setText(std::to_string(video.videoWidth()) + "x" + std::to_string(video.videoHeight()) +
                       (video.smoothing() ? " smoothing" : ""));
}

void StreamStatusMonitor::setData(const platform::net::rtmp::NetStream& s) {
  // Cut down to one decimal, so 24.97 becomes 24.9. The owner's meter reads this rounded value,
  // not the stream's own.
  FPS = std::floor(s.currentFPS() * 10) / 10;
  figures_[1]->setText("FPS: " + num(FPS));
  figures_[2]->setText("buffer length: " + num(s.bufferLength()));
  figures_[3]->setText("buffer time: " + num(s.bufferTime()));
  double unit = 1;
  std::string unitText = " bytes";
  // One unit serves both numbers. The total alone decides on MB, so 524288 of 2097152 reads "0.50
  // / 2.00 MB"; with a total of 0, 5120 loaded bytes read "5.00 / 0.00 kB".
  if (s.bytesTotal() > 1048576) {
    unit = 1048576;
    unitText = " MB";
  } else if (s.bytesLoaded() > 1024) {
    unit = 1024;
    unitText = " kB";
  }
  figures_[4]->setText("bytes loaded: " + fixed(s.bytesLoaded() / unit, 2) + " / " + fixed(s.bytesTotal() / unit, 2) +
                       unitText);
  figures_[5]->setText("live delay: " + num(s.liveDelay()));
  const double t = s.time();
  // Splits seconds into minutes and the rest: 125.5 shows as 2'5.500".
  const double minutes = std::floor(t / 60);
  figures_[6]->setText("time: " + num(minutes) + "'" + fixed(t - minutes * 60, 3) + "\"");
}

void StreamStatusMonitor::dumpEntries(const Value& v, const std::string& separator) {
  for (const auto& [key, value] : v.entries()) appendTrace(key + separator + value.toText());
}

// The handlers capture this, so whoever holds the returned object must let go of it before the
// monitor is destroyed.
platform::net::rtmp::ClientObject StreamStatusMonitor::clientMethods() {
  using Args = std::vector<Value>;
  auto first = [](const Args& a) -> const Value& {
    // Static, because the lambda returns a reference that must stay valid when a message comes
    // without arguments.
    static const Value none;
    return a.empty() ? none : a[0];
  };
  platform::net::rtmp::ClientObject c;
  auto metadata = [this, first](const Args& a) {
    // The leading newline leaves the time stamp alone on its line and starts the heading on the
    // next.
    appendTrace("\n------ metadata ------");
    dumpEntries(first(a), ": ");
    appendTrace("------ end metadata ------");
  };
  c["onMetaData"] = metadata;
  c["onMetadata"] = metadata;
  c["onCuePoint"] = [this, first](const Args& a) {
    const Value& p = first(a);
    appendTrace("cuepoint: time=" + p.get("time").toText() + " name=" + p.get("name").toText() +
                " type=" + p.get("type").toText());
  };
  c["onImageData"] = [this](const Args&) { appendTrace("onImageData"); };
  c["onPlayStatus"] = [this, first](const Args& a) {
    appendTrace("onPlayStatus");
    dumpEntries(first(a), " > ");
    // Comes after the dump, so the log already holds the message when the owner's callback runs.
    if (first(a).get("code").toText() == "NetStream.Play.Complete" && onPlayComplete) onPlayComplete();
  };
  c["onStatus"] = [this, first](const Args& a) {
    appendTrace("onStatus");
    dumpEntries(first(a), " > ");
  };
  c["onTextData"] = [this](const Args&) { appendTrace("onTextData"); };
  c["onXMPData"] = [this, first](const Args& a) {
    appendTrace("onXMP");
    dumpEntries(first(a), " > ");
  };
  c["onGetFPS"] = [this, first](const Args& a) {
    appendTrace("onGetFPS " + first(a).toText());
    defaultFPS = first(a).toNumber();
  };
  return c;
}

}  // namespace video
