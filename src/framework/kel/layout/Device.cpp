/*
 * Answers questions about the device by searching the profile's OS text, falling back on the
 * screen's diagonal for Linux. The profile is read anew on each call, so the only state kept here
 * is the override, the stage and the main object, all in one function-local static. A Linux
 * diagonal is measured from the stage, so setStage has to come before a Linux device can be
 * classed as a tablet.
 */
#include "framework/kel/layout/Device.h"

#include <cmath>

#include "platform/device/DeviceProfile.h"

namespace framework {

namespace display = platform::display;

namespace {

struct DeviceState {
  std::string customizeOS;
  std::weak_ptr<display::Stage> stage;
  std::weak_ptr<display::DisplayObject> main;
};

DeviceState& st() {
  static DeviceState s;
  return s;
}

// Position 9 is just past "iPhone OS"; a text shorter than that finds nothing, as find returns
// npos.
bool hasModelWord(const std::string& os, const char* word) {
  return os.find(word, Device::MODEL_POSITION) != std::string::npos;
}

bool isLinux(const std::string& os) { return os.find("Linux") != std::string::npos; }

}  // namespace

std::string Device::os() { return platform::device::profile().os; }
int Device::screenResolutionX() { return platform::device::profile().screenResolutionX; }
int Device::screenResolutionY() { return platform::device::profile().screenResolutionY; }
double Device::screenDPI() { return platform::device::profile().screenDPI; }

double Device::screenSize() {
  double w = 0, h = 0;
  const std::string text = os();
  if (isLinux(text)) {
    if (auto s = stage()) {
      w = s->stageWidth();
      h = s->stageHeight();
    }
  } else {
    w = screenResolutionX();
    h = screenResolutionY();
  }
  const double dpi = screenDPI();
  // Written as a negation so that a NaN is refused along with zero and negative values. For
  // example, 1024 x 768 at 132 DPI gives 1280 / 132, about 9.7 inches.
  if (!(dpi > 0)) return 0;
  return std::sqrt(w * w + h * h) / dpi;
}

std::string Device::device() {
  if (!st().customizeOS.empty()) return st().customizeOS;
  const std::string text = os();
  if (hasModelWord(text, "iPhone") || hasModelWord(text, "iPod")) return phone;
  if (hasModelWord(text, "iPad")) return tablet;
  // Without a stage the diagonal is 0, which makes the answer phone.
  if (isLinux(text)) return screenSize() > TABLET_INCHES ? tablet : phone;
  return "";
}

std::string Device::deviceName() {
  const std::string text = os();
  if (isLinux(text)) return screenSize() > TABLET_INCHES ? "antab" : "anfone";
  // The order of this list decides, not the order in the text; the name runs from the word to the
  // end.
  for (const char* word : {"iPod", "iPad", "iPhone"}) {
    auto at = text.find(word, MODEL_POSITION);
    if (at != std::string::npos) return text.substr(at);
  }
  return "";
}

void Device::setCustomizeOS(const std::string& os) { st().customizeOS = os; }
std::string Device::customizeOS() { return st().customizeOS; }

void Device::setStage(const std::shared_ptr<display::Stage>& stage) { st().stage = stage; }
std::shared_ptr<display::Stage> Device::stage() { return st().stage.lock(); }
void Device::setMain(const std::shared_ptr<display::DisplayObject>& main) { st().main = main; }
std::shared_ptr<display::DisplayObject> Device::main() { return st().main.lock(); }

void Device::resetForTests() { st() = DeviceState{}; }

}  // namespace framework
