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
#include <fstream>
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
#include "tests/framework/kel/KelFakes.h"
#include "tests/game/FakeLink.h"
#include "bench/support/VideoClip.h"
#include "video/LiveVideo.h"
#include "video/VideoHDSD.h"

namespace {

using platform::core::Value;

double residentMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_PlayingTableFrame(benchmark::State& state) {
  const auto& tags = bench::videoClip();
  if (tags.size() < 10) {
    state.SkipWithError("ffmpeg with libx264 is needed to make the clip");
    return;
  }
  if (!std::filesystem::exists("assets/art/table")) {
    state.SkipWithError("run from the source folder: assets/art not found");
    return;
  }
  platform::render::installTextMeasurer();
  auto clock = std::make_shared<platform::core::ManualClock>();
  platform::core::Runtime runtime(clock, 30);
  auto stage = platform::display::Stage::create(runtime);
  stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  auto main = std::make_shared<framework::KelSuperClass>();
  stage->addChild(main);
  auto panels = std::make_shared<kelfakes::FakePanels>();
  framework::Kel::init(main, framework::parseXml("<data><bgm/><program/></data>"), {}, {}, 1136, 640, panels);
  stage->addChild(panels->host);

  gametest::FakeServer server;
  auto host = std::make_shared<table::BacVIPGameAppMain>(
      [&server](const table::EnterInfo& info, const std::string& type, const std::string& code, double delay,
                bool local) {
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
  auto& ctrl = static_cast<table::BacVIPViewModelAppVer2&>(*host->controller());
  auto surface = ctrl.videoPanel()->video0->video;

  platform::render::Renderer renderer(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  bench::ClipFeeder clip(surface);
  platform::media::Audio audio(runtime, platform::media::makeSilentBackend([&] { return clock->nowMs(); }));
  bench::SoundFeeder sound(audio);
  int countdown = 20;
  double rss = 0;
  for (auto _ : state) {
    clip.next(state);
    sound.play(state, 33);
    // The round update of this frame: the countdown moves and the road comes again.
    countdown = countdown > 1 ? countdown - 1 : 20;
    server.message("onUpdate", Value::object({{"countDown", countdown},
                                              {"roadmap", "105,213,307,108,302,201,101,105,213,301"}}));
    runtime.advance(33);
    renderer.render(*stage);
    benchmark::DoNotOptimize(renderer.pixel(600, 300));
    if (clip.pictures() == 30) rss = residentMiB();
  }
  state.counters["pictures"] = static_cast<double>(clip.pictures());
  state.counters["sound_frames"] = static_cast<double>(sound.frames());
  state.counters["resident_MiB"] = rss > 0 ? rss : residentMiB();
  host->gameStop();
  framework::Kel::resetForTests();
}
BENCHMARK(BM_PlayingTableFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
