/*
 * Sends a page load to the installed engine, which all views share, or else to the system browser.
 */
#include "platform/device/InAppWebView.h"

#include "platform/core/Log.h"
#include "platform/device/Browser.h"

namespace platform::device {

namespace {
InAppWebView::Engine& engine() {
  static InAppWebView::Engine e;
  return e;
}
}  // namespace

void InAppWebView::setEngine(Engine e) { engine() = std::move(e); }

InAppWebView::Outcome InAppWebView::loadURL(const std::string& url) {
  if (url != BLANK && !isWebAddress(url)) {
    core::log::warn("web view: refused an address that is not http or https: " + addressForLog(url));
    return Outcome::Refused;
  }
  // Stored before the page is shown, so a failed browser start still leaves the new address as the
  // location and in the history.
  location_ = url;
  history_.push_back(url);
  if (engine()) {
    engine()(url, viewPort_);
    return url == BLANK ? Outcome::Blank : Outcome::InFrame;
  }
  if (url == BLANK) return Outcome::Blank;
  return Browser::open(url, "_blank") ? Outcome::SystemBrowser : Outcome::BrowserFailed;
}

}  // namespace platform::device
