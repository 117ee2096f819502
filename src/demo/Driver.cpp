#include "demo/Driver.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace demo {

namespace {

double clockMs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds since boot at which this process started, so the first figure counts everything
// the process did before its first frame (loading the art, building the stage).
double processStartMs() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are plain.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return clockMs(CLOCK_BOOTTIME);
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // starttime is field 22; the text after ')' begins with field 3.
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return clockMs(CLOCK_BOOTTIME);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

double residentMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

Driver::Driver(platform::core::Runtime& runtime, platform::display::Stage& stage, std::vector<Step> steps,
               Options options)
    : runtime_(runtime), stage_(stage), steps_(std::move(steps)), options_(std::move(options)) {
  frameId_ = runtime_.onFrame([this] { frame(); });
  if (!options_.outDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.outDir, ec);
    if (ec) platform::core::log::error("demo: cannot make " + options_.outDir + ": " + ec.message());
  }
}

Driver::~Driver() {
  if (!finished_) runtime_.removeFrame(frameId_);
}

const std::string& Driver::current() const {
  static const std::string none;
  return index_ < steps_.size() ? steps_[index_].name : none;
}

void Driver::say(const std::string& line) {
  lines_.push_back(line);
  if (options_.print) {
    options_.print(line);
  } else {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
}

void Driver::snapshot(const std::string& file) {
  if (options_.outDir.empty() || file.empty()) return;
  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  renderer.render(stage_);
  const std::string path = options_.outDir + "/" + file;
  if (auto r = renderer.writePng(path); !r.ok()) platform::core::log::error("demo: " + r.error().describe());
}

void Driver::fail(const std::string& why) {
  if (finished_) return;
  failure_ = "demo: step \"" + current() + "\" did not happen: " + why;
  say(failure_);
  snapshot("failed.png");
  finish();
  if (options_.quitOnFailure) runtime_.requestQuit();
}

void Driver::finish() {
  finished_ = true;
  runtime_.removeFrame(frameId_);
  frameId_ = 0;
}

void Driver::frame() {
  // The screen of the last step, drawn a frame after it held: what it set off (hints hidden,
  // a view faded in) is laid out by then.
  if (!pendingSnapshot_.empty()) {
    snapshot(pendingSnapshot_);
    pendingSnapshot_.clear();
  }
  if (finished_) return;
  if (index_ >= steps_.size()) {
    finish();
    say("demo: every step happened");
    std::string times = "demo: times (wall, cpu, resident):";
    char buf[200];
    for (const Figure& f : figures_) {
      std::snprintf(buf, sizeof buf, " %s %.0f ms, %.0f ms, %.0f MB;", f.step.c_str(), f.wallMs, f.cpuMs, f.residentMb);
      times += buf;
    }
    say(times);
    if (options_.quitWhenDone) runtime_.requestQuit();
    return;
  }
  Step& step = steps_[index_];
  if (!begun_) {
    begun_ = true;
    begunAt_ = runtime_.now();
    wallAt_ = index_ == 0 ? processStartMs() : clockMs(CLOCK_BOOTTIME);
    cpuAt_ = index_ == 0 ? 0 : clockMs(CLOCK_PROCESS_CPUTIME_ID);
    if (step.act) {
      step.act(*this);
      // What it did shows from the next frame on.
      return;
    }
  }
  if (step.done && !step.done(*this)) {
    if (finished_) return;
    if (runtime_.now() - begunAt_ > step.limitMs)
      fail(step.awaited + " not seen within " + std::to_string(step.limitMs) + " ms");
    return;
  }
  figures_.push_back(
      {step.name, clockMs(CLOCK_BOOTTIME) - wallAt_, clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuAt_, residentMb()});
  say(step.name + ": " + (step.report ? step.report(*this) : "done"));
  // The next step begins on the next frame, so the screen it acts on has been laid out.
  pendingSnapshot_ = step.snapshot;
  ++index_;
  begun_ = false;
}

}  // namespace demo
