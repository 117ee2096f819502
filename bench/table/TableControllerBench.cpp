// One frame of the playing table screen as the table controller drives it: a 640 x 360 H.264
// picture of the dealer decoded into the video view, a frame's worth of the dealer's AAC sound
// decoded and mixed, a round update arriving from the game
// server that frame (read by the live model, raised to the controller, applied to the panels),
// and the whole 1136 x 640 screen rendered. Also the resident memory of the process at the table
// with the video playing. The clip is made by ffmpeg at start; run from the source folder (the
// art is read from assets/art).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/kel/KelXml.h"
#include "game/VIPModel.h"
#include "platform/core/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/media/video/H264Decoder.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/BacVIPGameAppMain.h"
#include "table/BacVIPViewModelAppVer2.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "tests/framework/kel/KelFakes.h"
#include "tests/game/FakeLink.h"
#include "bench/support/Resident.h"
#include "bench/support/VideoClip.h"
#include "video/LiveVideo.h"
#include "video/VideoHDSD.h"

namespace {

using platform::core::Value;

// The table playing, as the controller drives it, on a stage of the given screen size.
struct PlayingTable {
  std::shared_ptr<platform::core::ManualClock> clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime{clock, 30};
  std::shared_ptr<platform::display::Stage> stage;
  gametest::FakeServer server;
  std::shared_ptr<table::BacVIPGameAppMain> host;
  table::BacVIPViewModelAppVer2* ctrl = nullptr;
  int countdown = 20;

  // Empty when it could be made, else why not.
  std::string make(int width, int height) {
    if (bench::videoClip().size() < 10) return "ffmpeg with libx264 is needed to make the clip";
    if (!std::filesystem::exists("assets/art/table")) return "run from the source folder: assets/art not found";
    platform::render::installTextMeasurer();
    stage = platform::display::Stage::create(runtime);
    stage->setScreenSize(width, height);
    auto main = std::make_shared<framework::KelSuperClass>();
    stage->addChild(main);
    auto panels = std::make_shared<kelfakes::FakePanels>();
    framework::Kel::init(main, framework::parseXml("<data><bgm/><program/></data>"), {}, {}, 1136, 640, panels);
    stage->addChild(panels->host);
    host = std::make_shared<table::BacVIPGameAppMain>(
        [this](const table::EnterInfo& info, const std::string& type, const std::string& code, double delay, bool local) {
          auto m = std::make_shared<game::BacVIPModel>(info.toRole(), type, code, delay, local);
          m->setLinkFactory(server.factory());
          return m;
        },
        table::BacVIPGameAppMain::liveController());
    stage->addChild(host);
    host->gameStart("3001", "8", "seat");
    server.status("NetConnection.Connect.Success");
    server.message("onLogin");
    server.message("onUserInfo", Value::object({{"userName", "anna"}, {"credit", 50000}, {"chipList", "10,100,1000,10000"}}));
    server.message("onTableList", Value::object({{"vip", "2"}, {"min", 100}, {"max", 50000}}));
    server.message("onVideoLink", Value::object({{"ip0", "v0"}, {"ip1", "v1"}}));
    server.message("onUpdate", Value::object({{"status", "betting"}, {"roundSerial", "S1"}, {"roundNo", "2-9"},
                                              {"countDown", 20}, {"miing", "0"}, {"result", "0"},
                                              {"roadmap", "105,213,307,108,302,201,101,105,213,301"}}));
    ctrl = &static_cast<table::BacVIPViewModelAppVer2&>(*host->controller());
    return "";
  }
  ~PlayingTable() {
    if (host) host->gameStop();
    framework::Kel::resetForTests();
  }
  std::shared_ptr<platform::display::VideoSurface> surface() const { return ctrl->videoPanel()->video0->video; }

  // The round update of a frame: the countdown moves and the road comes again; then the frame.
  void frame() {
    countdown = countdown > 1 ? countdown - 1 : 20;
    server.message("onUpdate", Value::object({{"countDown", countdown},
                                              {"roadmap", "105,213,307,108,302,201,101,105,213,301"}}));
    runtime.advance(33);
  }
};

void BM_PlayingTableFrame(benchmark::State& state) {
  PlayingTable t;
  if (const std::string why = t.make(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
      !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  bench::ClipFeeder clip(t.surface());
  platform::media::Audio audio(t.runtime, platform::media::makeSilentBackend([&] { return t.clock->nowMs(); }));
  bench::SoundFeeder sound(audio);
  double rss = 0;
  for (auto _ : state) {
    clip.next(state);
    sound.play(state, 33);
    t.frame();
    renderer.render(*t.stage);
    benchmark::DoNotOptimize(renderer.pixel(600, 300));
    if (clip.pictures() == 30) rss = bench::residentMiB();
  }
  state.counters["pictures"] = static_cast<double>(clip.pictures());
  state.counters["sound_frames"] = static_cast<double>(sound.frames());
  state.counters["resident_MiB"] = rss > 0 ? rss : bench::residentMiB();
}
BENCHMARK(BM_PlayingTableFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What a window at 1920 x 1080 draws for each new picture of the dealer: only the boxes that
// changed, over the picture kept from the frame before; with the settings panel open over the
// video (argument 1) or not (0). At 30 pictures a second, 30 x the time is the share of a core.
void BM_PlayingTablePictureAt1080(benchmark::State& state) {
  PlayingTable t;
  if (const std::string why = t.make(1920, 1080); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  if (state.range(0)) t.ctrl->toolbar()->showSettingUIStatus(true);
  platform::render::Renderer renderer(1920, 1080);
  bench::ClipFeeder clip(t.surface());
  renderer.render(*t.stage);
  for (auto _ : state) {
    clip.next(state);
    t.frame();
    renderer.renderIfChanged(*t.stage);
    benchmark::DoNotOptimize(renderer.pixel(600, 300));
  }
  long long area = 0;
  for (const auto& a : renderer.changedAreas()) area += static_cast<long long>(a.width) * a.height;
  state.counters["painted_share"] = static_cast<double>(area) / (1920.0 * 1080.0);
}
BENCHMARK(BM_PlayingTablePictureAt1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
