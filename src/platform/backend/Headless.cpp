/*
 * Runs the stage without a window and holds the run options and bookkeeping. Settings become
 * RunOptions, and RunTrack then decides after each frame which timed snapshots are due and whether
 * a bound has been reached. The headless loop either pushes a manual clock from frame to frame or
 * ticks on a real clock and waits between frames. Snapshot failures do not stop the run but turn
 * the exit status to 1.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/backend/Backend.h"
#include "platform/backend/RunTrack.h"
#include "platform/core/Log.h"
#include "platform/core/Pacer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace platform::backend {

RunOptions RunOptions::fromSettings(const core::Settings& s) {
  RunOptions o;
  o.headless = s.flag("headless");
  o.realtime = s.flag("realtime");
  o.frames = std::max(0LL, s.getInt("frames", 0));
  if (s.has("seconds")) {
    const std::string text = s.get("seconds");
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "1.5" gives 1500 ms, "1.5s" is ignored.
    if (end != text.c_str() && *end == '\0' && v > 0 && v < 1e7) o.durationMs = std::llround(v * 1000);
    else core::log::warn("backend: seconds " + text + " ignored");
  }
  o.snapshot = s.get("snapshot");
  for (const std::string& v : s.getAll("snapshot-at")) {
    const auto eq = v.find('=');
    char* end = nullptr;
    const long long at = eq == std::string::npos ? -1 : std::strtoll(v.c_str(), &end, 10);
    // The digits must end exactly at the first '='. "1500=a.png" gives 1500 and "a.png";
    // "15s=a.png", "=a.png" and "1500=" are ignored.
    if (eq == std::string::npos || eq == 0 || end != v.c_str() + eq || at < 0 || eq + 1 == v.size()) {
      core::log::warn("backend: snapshot-at \"" + v + "\" ignored (MS=FILE)");
      continue;
    }
    o.snapshotsAt.push_back({at, v.substr(eq + 1)});
  }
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

// Renders the stage as it stands, so snapshots due at the same frame show the same picture.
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

// Keeps an exception in one step from ending the loop: it is logged and the caller carries on.
void guarded(const char* step, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    core::log::error(std::string("backend: ") + step + " failed: " + e.what());
  } catch (...) {
    core::log::error(std::string("backend: ") + step + " failed: an unknown error");
  }
}

RunTrack::RunTrack(core::Runtime& runtime, const RunOptions& options, long long defaultFrames)
    : runtime_(runtime),
      startFrame_(runtime.frameCount()),
      startMs_(runtime.now()),
      frames_(options.frames > 0 || options.durationMs > 0 ? options.frames : defaultFrames),
      durationMs_(options.durationMs),
      pending_(options.snapshotsAt) {
  // Sorting lets afterFrame() stop at the first shot not yet due; equal times keep their given
  // order.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const RunOptions::TimedSnapshot& a, const RunOptions::TimedSnapshot& b) { return a.atMs < b.atMs; });
}

void RunTrack::afterFrame(display::Stage& stage) {
  std::size_t due = 0;
  // Times are compared with the runtime's clock itself, not with the start of the run. With shots
  // at 100, 200 and 500, a frame at 210 writes the first two. A failed write is not tried again.
  while (due < pending_.size() && pending_[due].atMs <= runtime_.now()) {
    if (writeSnapshot(stage, pending_[due].path) != 0) status_ = 1;
    ++due;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(due));
}

bool RunTrack::done() const {
  if (runtime_.quitRequested()) return true;
  if (frames_ > 0 && runtime_.frameCount() - startFrame_ >= static_cast<std::uint64_t>(frames_)) return true;
  return durationMs_ > 0 && runtime_.now() - startMs_ >= durationMs_;
}

// Shots still pending were never reached, and each one makes the run fail.
int RunTrack::finish() {
  for (const auto& shot : pending_) {
    core::log::error("backend: the run ended at " + std::to_string(runtime_.now()) + " ms, before the snapshot at " +
                     std::to_string(shot.atMs) + " ms (" + shot.path + ")");
    status_ = 1;
  }
  pending_.clear();
  return status_;
}

int runHeadless(core::Runtime& runtime, display::Stage& stage, const RunOptions& options) {
  render::installTextMeasurer();
  stage.setScreenSize(screenSide(stage.designWidth(), options.windowScale), screenSide(stage.designHeight(), options.windowScale));
  RunTrack track(runtime, options, 90);
  const bool manual = runtime.manualClock() != nullptr;
  if (options.realtime && manual) core::log::warn("backend: realtime needs a real clock; running fixed ticks");
  core::Pacer pacer(runtime, ioGuard);
  while (!track.done()) {
    if (manual) {
      // Steps straight to the next frame's time, but by at least 1 ms, so the clock advances even
      // when that time is already here or past.
      guarded("a frame", [&] { runtime.advance(std::max<std::int64_t>(1, runtime.nextFrameAt() - runtime.now())); });
      track.afterFrame(stage);
      continue;
    }
    bool ran = true;  // a frame that failed has run, up to its failure
    guarded("a frame", [&] { ran = runtime.tick(); });
    if (ran) {
      track.afterFrame(stage);
      continue;
    }
    // Reached when tick() ran no frame; waiting here keeps the loop from spinning.
    pacer.waitForWork();
  }
  int status = track.finish();
  // Taken after the loop, so it shows the final state; either kind of failure gives status 1.
  if (!options.snapshot.empty() && writeSnapshot(stage, options.snapshot) != 0) status = 1;
  return status;
}

int run(core::Runtime& runtime, display::Stage& stage, const RunOptions& options) {
  return options.headless ? runHeadless(runtime, stage, options) : runWindow(runtime, stage, options);
}

}  // namespace platform::backend
