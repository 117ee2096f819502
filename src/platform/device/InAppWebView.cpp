/*
 * Filters the address, notes it as location and history, and passes everything but the blank page
 * on to the browser.
 */
#include "platform/device/InAppWebView.h"

#include "platform/core/Log.h"
#include "platform/device/Browser.h"

namespace platform::device {

void InAppWebView::loadURL(const std::string& url) {
  if (url != BLANK && !isWebAddress(url)) {
    core::log::warn("web view: refused an address that is not http or https: " + addressForLog(url));
    return;
  }
  location_ = url;
  history_.push_back(url);
  // The result is dropped, so the location stays even when the browser fails to start.
  if (url != BLANK) (void)Browser::open(url, "_blank");
}

}  // namespace platform::device
