#include "platform/device/DeviceProfile.h"

#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace platform::device {

namespace {

std::optional<DeviceProfile>& current() {
  static std::optional<DeviceProfile> p;
  return p;
}

}  // namespace

DeviceProfile profileNamed(std::string_view name) {
  DeviceProfile p;
  if (name == "phone") {
    // An Android-like handset with the design's own screen (4 inches at 326 dpi).
    p.name = "phone";
    p.os = "Linux 6.1 (phone profile)";
    p.screenResolutionX = 1136;
    p.screenResolutionY = 640;
    p.screenDPI = 326;
  } else if (name == "tablet") {
    // An Android-like tablet (9.7 inches at 264 dpi).
    p.name = "tablet";
    p.os = "Linux 6.1 (tablet profile)";
    p.screenResolutionX = 2048;
    p.screenResolutionY = 1536;
    p.screenDPI = 264;
  } else {
    // The application reads a desktop from the word "Windows" in the OS text (it then forces
    // the phone class and the free orientation); the desktop profile carries that word so that a
    // Debian desktop behaves as the application's desktop.
    p.name = "desktop";
    p.os = "Windows 10 (desktop profile)";
    p.screenResolutionX = 1920;
    p.screenResolutionY = 1080;
    p.screenDPI = 96;
  }
  return p;
}

const DeviceProfile& profile() {
  auto& p = current();
  if (!p) {
    const std::string name = core::Settings::instance().get("device", "desktop");
    if (name != "desktop" && name != "phone" && name != "tablet")
      core::log::warn("device: unknown profile '" + name + "', using desktop");
    p = profileNamed(name);
  }
  return *p;
}

void setProfile(DeviceProfile profile) { current() = std::move(profile); }

void resetProfile() { current().reset(); }

bool headless() {
  if (core::Settings::instance().flag("headless")) return true;
  if (auto* rt = core::Runtime::current(); rt && rt->manualClock()) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(w && *w);
}

}  // namespace platform::device
