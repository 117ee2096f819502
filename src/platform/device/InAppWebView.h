#pragma once
// The platform's web view: a page shown over the stage in a view port given in stage pixels.
//
// This system has no embedded browser engine, so a web page loaded here opens in the system
// browser (Browser::open, which only records it when headless); "about:blank" blanks the view.
// The view keeps what it was asked for (location, view port, stage), which the in-app frame
// around it and the tests read.
//
// Ownership: the caller owns it; it holds the stage weakly. The loop's thread only.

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

  // Shows the page: "about:blank" blanks the view, an http or https address opens; any other
  // address is refused (logged) and leaves the location as it was.
  void loadURL(const std::string& url);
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
