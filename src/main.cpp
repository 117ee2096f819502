// The client: settings, the runtime and its stage, the main object, and the loop in a window or
// headless. `--headless` runs without a window on fixed ticks of program time; `--headless
// --realtime` paces those frames on the real clock, as runs against real servers need.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClientSettings.h"
#include "demo/PlayerRoad.h"
#include "platform/art/ArtLibrary.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/NetworkWatch.h"
#include "platform/display/Stage.h"
#include "platform/net/rtmp/NetConnection.h"
#include "platform/render/TextLayout.h"
#include "exchange/ExchangePanel.h"
#include "music/MusicPanel.h"
#include "lobby/VIPBacAppDemo.h"
#include "shell/LoginProcess.h"
#include "shell/Main.h"

using namespace platform;

namespace {

// Scripted input for headless runs (the demo's typed login): "MS=click X Y" presses and releases
// at a stage point, "MS=wheel X Y DY" turns the wheel DY notches there (positive: away from the
// user), "MS=type TEXT" types into the focused field. Typed text is never logged.
std::vector<core::TimerId> scheduleInput(core::Runtime& runtime, display::Stage& stage,
                                         const std::vector<std::string>& steps) {
  std::vector<core::TimerId> ids;
  for (const std::string& step : steps) {
    const auto eq = step.find('=');
    const auto space = step.find(' ', eq == std::string::npos ? 0 : eq);
    long long at = -1;
    if (eq != std::string::npos) {
      try {
        at = std::stoll(step.substr(0, eq));
      } catch (...) {
        at = -1;
      }
    }
    if (at < 0 || space == std::string::npos) {
      core::log::error("input-at: expected MS=click X Y, MS=wheel X Y DY or MS=type TEXT");
      continue;
    }
    const std::string verb = step.substr(eq + 1, space - eq - 1);
    const std::string rest = step.substr(space + 1);
    if (verb == "click") {
      double x = 0, y = 0;
      if (std::sscanf(rest.c_str(), "%lf %lf", &x, &y) != 2) {
        core::log::error("input-at: click needs X Y");
        continue;
      }
      ids.push_back(runtime.setTimeout(at, [&stage, x, y] {
        stage.pointerMove(x, y);
        stage.pointerDown(x, y);
        stage.pointerUp(x, y);
      }));
    } else if (verb == "wheel") {
      double x = 0, y = 0;
      int dy = 0;
      char extra = 0;
      if (std::sscanf(rest.c_str(), "%lf %lf %d %c", &x, &y, &dy, &extra) != 3 || dy == 0) {
        core::log::error("input-at: wheel needs X Y and a whole number of notches other than 0");
        continue;
      }
      ids.push_back(runtime.setTimeout(at, [&stage, x, y, dy] {
        stage.pointerMove(x, y);
        stage.pointerWheel(x, y, dy);
      }));
    } else if (verb == "type") {
      ids.push_back(runtime.setTimeout(at, [&stage, rest] { stage.textInput(rest); }));
    } else {
      core::log::error("input-at: unknown action " + verb);
    }
  }
  return ids;
}

// Exit statuses of a run that never started: bad settings, and nowhere to show a window.
constexpr int EXIT_BAD_SETTINGS = 2;
constexpr int EXIT_NO_DISPLAY = 1;

int refuse(int status, const std::string& why) {
  std::fprintf(stderr, "vipbac: %s\n", why.c_str());
  return status;
}

bool displayReachable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A video driver chosen by hand (offscreen, kmsdrm) needs no display server.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return (x && *x) || (w && *w) || (driver && *driver);
}

// The settings of the command line and of its settings file, checked before anything starts; a
// run that is not to go on (help, version, a bad setting) gets its exit status.
std::optional<int> readSettings(core::Settings& settings, int argc, char** argv) {
  if (auto r = settings.parseArgs(argc, argv, vipbac::clientSettings()); !r.ok())
    return refuse(EXIT_BAD_SETTINGS, r.error().message);
  if (settings.flag("help")) {
    std::printf("usage: vipbac [--name VALUE | --name=VALUE | --flag] ...\n"
                "Settings, on the command line or as \"name = value\" lines in the file that --settings names:\n%s",
                core::settingsHelp(vipbac::clientSettings()).c_str());
    return 0;
  }
  if (settings.flag("version")) {
    std::printf("vipbac %s\n", shell::LoginProcess::APP_VERSION);
    return 0;
  }
  if (settings.has("settings")) {
    if (auto r = settings.loadFile(settings.get("settings"), vipbac::clientSettings()); !r.ok())
      return refuse(EXIT_BAD_SETTINGS, r.error().message);
  }
  // "debug" shows the start-up chain step by step.
  if (settings.has("log-level")) {
    const auto level = core::log::levelFromName(settings.get("log-level"));
    if (!level)
      return refuse(EXIT_BAD_SETTINGS, "log-level " + settings.get("log-level") + " is none of debug, info, warn, error, off");
    core::log::setLevel(*level);
  }
  return std::nullopt;
}

int runClient(int argc, char** argv) {
  core::Settings& settings = core::Settings::instance();
  if (const auto done = readSettings(settings, argc, argv)) return *done;
  const backend::RunOptions options = backend::RunOptions::fromSettings(settings);
  if (!options.headless && !displayReachable())
    return refuse(EXIT_NO_DISPLAY, "no display to open a window on (DISPLAY is not set); --headless runs without one");
  render::installTextMeasurer();
  const std::string artDir = settings.get("art-dir", "assets/art");
  for (const char* folder : {"/widgets", "/panels", "/shell", "/roads", "/cards", "/video", "/table"}) {
    if (auto r = art::ArtLibrary::shared().load(artDir + folder); !r.ok()) core::log::error(r.error().describe());
  }
  lobby::install(artDir);

  std::shared_ptr<core::Clock> clock;
  if (options.headless && !options.realtime) clock = std::make_shared<core::ManualClock>();
  else clock = std::make_shared<core::RealClock>();
  core::Runtime runtime(clock, 30);
  // Media-server connections hear of a change of network at once, not at their next time-out.
  device::NetworkWatch network(runtime, [] { net::rtmp::NetConnection::notifyNetworkChangeAll(); });
  auto stage = display::Stage::create(runtime);
  // What no view covers (the strip the table leaves above its screen, the bars of a fitted
  // window) shows the table's dark green rather than a blank white.
  stage->setColor(0x0B2A1B);
  // The music and exchange windows live above the framework, which builds them only through
  // these factories: installed before the start-up chain builds the panel host.
  music::install();
  exchange::install();
  auto entry = shell::Entry::create();
  stage->addChild(entry);
  const auto script = scheduleInput(runtime, *stage, settings.getAll("input-at"));
  // The player's road, played on the screen step by step (scripts/demo).
  std::unique_ptr<demo::Driver> road;
  if (settings.flag("demo-script")) road = demo::startFromSettings(runtime, *stage, *entry, settings, options.headless);

  int status = backend::run(runtime, *stage, options);
  if (road && demo::exitStatus(*road) != 0) status = 1;
  std::printf("vipbac: %s\n", entry->main()->summary().c_str());
  if (options.headless)
    std::printf("vipbac: ran %llu frames headless%s, %lld ms of program time\n",
                static_cast<unsigned long long>(runtime.frameCount()), options.realtime ? " in real time" : "",
                static_cast<long long>(runtime.now()));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The loop outlives a failing frame; this is for a failure before or after it (setting up the
  // main object, the summary), which is logged rather than left to abort the process.
  try {
    return runClient(argc, argv);
  } catch (const std::exception& e) {
    core::log::error(std::string("vipbac: stopped by an error: ") + e.what());
  } catch (...) {
    core::log::error("vipbac: stopped by an unknown error");
  }
  return 1;
}
