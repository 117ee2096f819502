#pragma once
// Fits the shell's main object to the design size. On a phone whose screen is exactly 960 x 640
// (or 640 x 960 upright) the design is stretched to fill the screen; everywhere else it is scaled
// uniformly and centred, the position cut toward zero. The shell re-applies the layout every
// 100 ms.
//
// The screen size is the stage's size when the device class is overridden (a desktop playing a
// phone), else the screen resolution; landscape takes the longer side across. A screen size or
// a design size of 0 is unknown: the main object then stays at (0, 0) at scale 1.
//
// Program-wide, no state of its own; the loop's thread only.

#include <cstdint>
#include <string>

#include "framework/kel/layout/Device.h"
#include "platform/display/Geometry.h"

namespace framework {

class Mobile : public Device {
 public:
  static constexpr const char* ANY = "any";
  static constexpr const char* LANDSCAPE = "landscape";
  static constexpr const char* PORTRAIT = "portrait";

  static void setLayoutLandscape(std::int32_t width, std::int32_t height);
  static void setLayoutPortrait(std::int32_t width, std::int32_t height);
  static void setLayoutAny(std::int32_t landscapeWidth, std::int32_t landscapeHeight, std::int32_t portraitWidth,
                           std::int32_t portraitHeight);
  static double getScale(const std::string& orientation, std::int32_t width, std::int32_t height);
  static platform::display::Rectangle getViewPort(const std::string& orientation, std::int32_t width,
                                                  std::int32_t height);
  static platform::display::Rectangle getWidthAndHeight(const std::string& orientation);
  static std::string getAspectRatio();

 private:
  static void layout(const std::string& orientation, std::int32_t width, std::int32_t height);
};

}  // namespace framework
