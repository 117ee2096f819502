// The client: builds the runtime and runs it, in a window or headless.
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

using namespace platform::core;

int main(int argc, char** argv) {
  Settings& settings = Settings::instance();
  settings.parseArgs(argc, argv);
  if (settings.has("settings")) {
    if (auto r = settings.loadFile(settings.get("settings")); !r.ok()) log::error(r.error().describe());
  }
  const long long frames = settings.getInt("frames", 90);
  auto clock = std::make_shared<ManualClock>();
  Runtime runtime(clock, 30);
  long long ticks = 0;
  runtime.onFrame([&] { ++ticks; });
  // Headless runs on fixed ticks: each frame is one frame interval of program time.
  while (ticks < frames && !runtime.quitRequested()) runtime.advance(static_cast<std::int64_t>(runtime.frameIntervalMs()) + 1);
  std::printf("vipbac: ran %lld frames headless, %lld ms of program time at %.0f fps\n", ticks,
              static_cast<long long>(runtime.now()), runtime.frameRate());
  return 0;
}
