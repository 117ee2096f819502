#include <algorithm>
#include <cmath>

#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace platform::backend {

RunOptions RunOptions::fromSettings(const core::Settings& s) {
  RunOptions o;
  o.headless = s.flag("headless");
  o.frames = std::max(0LL, s.getInt("frames", 0));
  o.snapshot = s.get("snapshot");
  if (s.has("window-scale")) {
    double v = std::atof(s.get("window-scale").c_str());
    if (v > 0.05 && v <= 8) o.windowScale = v;
    else core::log::warn("backend: window-scale " + s.get("window-scale") + " ignored");
  }
  return o;
}

namespace {
int screenSide(int design, double scale) { return std::max(1, static_cast<int>(std::lround(design * scale))); }
}  // namespace

int writeSnapshot(display::Stage& stage, const std::string& path) {
  render::Renderer r(stage.screenWidth(), stage.screenHeight());
  r.render(stage);
  auto w = r.writePng(path);
  if (!w.ok()) {
    core::log::error("backend: snapshot: " + w.error().describe());
    return 1;
  }
  core::log::info("backend: snapshot written to " + path);
  return 0;
}

int runHeadless(core::Runtime& runtime, display::Stage& stage, const RunOptions& options) {
  render::installTextMeasurer();
  stage.setScreenSize(screenSide(stage.designWidth(), options.windowScale), screenSide(stage.designHeight(), options.windowScale));
  const long long frames = options.frames > 0 ? options.frames : 90;
  const std::uint64_t start = runtime.frameCount();
  if (!runtime.manualClock()) core::log::warn("backend: headless run without a manual clock: the clock stands still");
  while (runtime.frameCount() - start < static_cast<std::uint64_t>(frames) && !runtime.quitRequested()) {
    if (runtime.manualClock()) runtime.advance(std::max<std::int64_t>(1, runtime.nextFrameAt() - runtime.now()));
    else runtime.runFrame();
  }
  return options.snapshot.empty() ? 0 : writeSnapshot(stage, options.snapshot);
}

int run(core::Runtime& runtime, display::Stage& stage, const RunOptions& options) {
  return options.headless ? runHeadless(runtime, stage, options) : runWindow(runtime, stage, options);
}

}  // namespace platform::backend
