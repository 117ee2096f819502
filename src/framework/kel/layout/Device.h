#pragma once
// What the program runs on, in the application's terms: the device class ("phone" or "tablet"),
// a device name for the servers and the screen's diagonal in inches, read from the platform's
// OS text, screen resolution and DPI (the device profile). It also holds the stage and the
// shell's main object for the layout.
//
// Only the model part of an OS text is searched for the model words (from position 9 on, past
// the OS name), so "iPhone OS 7.0 iPad3,4" is a tablet named "iPad3,4". An OS text with "Linux"
// is classed by its diagonal: above 8.5 inches a tablet, else a phone. A DPI of 0 (unknown)
// gives a diagonal of 0.
//
// Program-wide; the loop's thread only. The stage and the main object are held weakly.

#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace framework {

class Device {
 public:
  static constexpr const char* phone = "phone";
  static constexpr const char* tablet = "tablet";
  // Where the model words are searched from.
  static constexpr std::size_t MODEL_POSITION = 9;
  static constexpr double TABLET_INCHES = 8.5;

  Device() = delete;

  static std::string device();
  static std::string deviceName();
  static double screenSize();

  // An override of the device class; "" means none.
  static void setCustomizeOS(const std::string& os);
  static std::string customizeOS();

  static void setStage(const std::shared_ptr<platform::display::Stage>& stage);
  static std::shared_ptr<platform::display::Stage> stage();
  // Set by the start-up chain.
  static void setMain(const std::shared_ptr<platform::display::DisplayObject>& main);
  static std::shared_ptr<platform::display::DisplayObject> main();

  // The platform's facts, from the device profile.
  static std::string os();
  static int screenResolutionX();
  static int screenResolutionY();
  static double screenDPI();

  static void resetForTests();
};

}  // namespace framework
