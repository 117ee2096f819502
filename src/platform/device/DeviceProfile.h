#pragma once
// What the program runs on, as the application's rules read it: the OS text, the runtime kind,
// the screen resolution and the screen's dots per inch.
//
// The facts come from a profile chosen by the setting "device" ("desktop", "phone" or
// "tablet"), so that a Debian desktop takes the desktop branches of the application and a test
// or a demo can be a phone or a tablet. A resolution or a DPI of 0 means "unknown"; readers must
// not divide by it.
//
// Program-wide; the loop's thread only. Backends that learn the real window size may replace
// the profile with setProfile.

#include <string>
#include <string_view>

namespace platform::device {

struct DeviceProfile {
  std::string name;                        // "desktop", "phone" or "tablet"
  std::string os;                          // the OS text
  std::string runtimeKind = "application";  // always the stand-alone application here
  int screenResolutionX = 0;               // pixels; 0 = unknown
  int screenResolutionY = 0;
  double screenDPI = 0;                    // 0 = unknown

  bool isDesktop() const { return name == "desktop"; }
};

// The built-in profile of that name; an unknown name gives the desktop profile.
DeviceProfile profileNamed(std::string_view name);
// The profile in use: the setting "device" read on first use (desktop when unset; an unknown
// value is logged once and taken as desktop), or the one given to setProfile.
const DeviceProfile& profile();
void setProfile(DeviceProfile profile);
// Forgets the profile in use, so the setting is read again on next use.
void resetProfile();

// Whether the program runs without a window: the flag "headless", a loop on a manual clock
// (tests and fixed-tick runs), or no display server to show anything on.
bool headless();

}  // namespace platform::device
