/*
 * Passes the alert to the installed handler and returns its result; with no handler it fails as
 * "unsupported", with a message for the first reason that applies: desktop profile, no window, or
 * no dialog that spares the loop.
 */
#include "platform/device/NativeAlert.h"

#include "platform/device/DeviceProfile.h"

namespace platform::device {

namespace {

NativeAlertHandler& handler() {
  static NativeAlertHandler h;
  return h;
}

}  // namespace

core::Result<void> showNativeAlert(const std::string& message, const std::string& title) {
  if (auto& h = handler()) return h(message, title);
  if (profile().isDesktop()) return core::makeError("unsupported", "the desktop has no native alert dialog");
  if (headless()) return core::makeError("unsupported", "no native alert dialog without a window");
  return core::makeError("unsupported", "no native alert dialog that leaves the loop running");
}

void setNativeAlertHandler(NativeAlertHandler h) { handler() = std::move(h); }

}  // namespace platform::device
