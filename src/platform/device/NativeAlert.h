#pragma once
// The native system alert dialog: given a message and a title, it either shows them or fails.
//
// This system offers no native dialog that leaves the loop running (a blocking dialog would stop
// every frame, timer and connection), so the call fails everywhere unless a device facility is
// installed; the caller then keeps using its in-app alert box. Tests install a handler to play a
// device whose dialog works.
//
// Program-wide; the loop's thread only.

#include <functional>
#include <string>

#include "platform/core/Result.h"

namespace platform::device {

using NativeAlertHandler = std::function<core::Result<void>(const std::string& message, const std::string& title)>;

// Error "unsupported" (desktop, headless, or no facility) unless a handler is installed.
core::Result<void> showNativeAlert(const std::string& message, const std::string& title);
// nullptr removes the handler.
void setNativeAlertHandler(NativeAlertHandler handler);

}  // namespace platform::device
