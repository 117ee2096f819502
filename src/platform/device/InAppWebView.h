#pragma once
// The platform's web view: a page shown over the stage in a view port given in stage pixels.
//
// This system has no embedded browser engine, so a web page loaded here opens in the system
// browser (Browser::open, which only records it when headless) and nothing is drawn in the view
// port; "about:blank" blanks the view. Each load says where the page went, so that the in-app
// frame around the view covers the screen only for a page drawn inside it. The view keeps what
// it was asked for (location, view port, stage), which the frame and the tests read.
//
// Ownership: the caller owns it; it holds the stage weakly. The loop's thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/display/Stage.h"

namespace platform::device {

class InAppWebView {
 public:
  static constexpr const char* BLANK = "about:blank";

  void setStage(const std::shared_ptr<display::Stage>& stage) { stage_ = stage; }
  std::shared_ptr<display::Stage> stage() const { return stage_.lock(); }

  void setViewPort(const display::Rectangle& port) { viewPort_ = port; }
  const display::Rectangle& viewPort() const { return viewPort_; }

  enum class Outcome {
    Blank,           // "about:blank": the view shows nothing
    InFrame,         // drawn in the view port (a view with an engine; not this system's)
    SystemBrowser,   // handed to the system browser: the view port shows nothing
    BrowserFailed,   // no browser could be started (logged): the page shows nowhere
    Refused,         // not an http or https address (logged): the location is kept
  };
  // Shows the page: "about:blank" blanks the view, an http or https address opens; any other
  // address is refused and leaves the location as it was.
  Outcome loadURL(const std::string& url);

  // A page engine that draws pages in the view port: a device facility this system lacks. Tests
  // install one to play a device that has it; nullptr removes it. Program-wide.
  using Engine = std::function<void(const std::string& url, const display::Rectangle& port)>;
  static void setEngine(Engine engine);
  const std::string& location() const { return location_; }
  // Every address that was loaded, oldest first.
  const std::vector<std::string>& history() const { return history_; }

 private:
  std::weak_ptr<display::Stage> stage_;
  display::Rectangle viewPort_;
  std::string location_ = BLANK;
  std::vector<std::string> history_;
};

}  // namespace platform::device
