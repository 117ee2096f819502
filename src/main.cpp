// The client: builds the runtime and a sample screen of the framework's widgets, and runs it in
// a window or headless.
#include <cstdio>
#include <memory>
#include <string>

#include "framework/utils/ButtonEx.h"
#include "framework/utils/Tip.h"
#include "framework/utils/effect/ListEx.h"
#include "platform/art/ArtLibrary.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/display/Display.h"
#include "platform/render/TextLayout.h"

using namespace platform;
using framework::ButtonEx;

namespace {

// Buttons that follow the pointer and touch, a drop-down list and tooltips, all from art symbols.
struct SampleScreen {
  std::shared_ptr<display::MovieClip> root;
  std::shared_ptr<ButtonEx> ok, lang, round, trigger;
  std::shared_ptr<framework::ListEx> list;
  std::unique_ptr<framework::Tip> tip;
  std::vector<core::ListenerId> clicks;

  explicit SampleScreen(display::Stage& stage) {
    root = art::ArtLibrary::shared().create("WidgetSampleScreen");
    stage.addChild(root);
    auto place = [&](const char* symbol, double x, double y) {
      auto b = ButtonEx::fromArt(symbol);
      b->setPosition(x, y);
      root->addChild(b);
      return b;
    };
    ok = place("WidgetButton", 80, 170);
    lang = place("WidgetLangButton", 80, 240);
    round = place("WidgetRoundButton", 300, 160);
    trigger = place("WidgetButton", 640, 160);
    trigger->setName("trigger");
    art::child<display::TextField>(*trigger, "caption")->setText("曲目 Tracks ▼");

    list = framework::ListEx::create([] { return ButtonEx::fromArt("WidgetListItem"); });
    list->setPosition(640, 214);
    root->addChild(list);
    for (int i = 1; i <= 5; ++i) list->addItem("第" + std::to_string(i) + "首 Track " + std::to_string(i), core::Value("live0" + std::to_string(i)), 0xFFFFFF);

    // The language button walks through the three languages; the round button latches, its
    // frozen look marking it selected; the trigger opens and closes the list.
    lang->addEventListener(display::MouseEvent::CLICK, [](core::Event&) {
      const std::string& now = ButtonEx::lang();
      ButtonEx::setLang(now == "tw" ? "cn" : now == "cn" ? "us" : "tw");
    });
    round->addEventListener(display::MouseEvent::CLICK, [this](core::Event&) {
      if (round->autoMouseStatus()) {
        round->setAutoMouseStatus(false);
        round->setButtonStatus(ButtonEx::DOWN);
      } else {
        round->setAutoMouseStatus(true);
      }
    });
    trigger->addEventListener(display::MouseEvent::CLICK, [this](core::Event&) {
      if (list->status() == framework::ListEx::Open) list->closeList();
      else list->openList();
    });
    list->addEventListener(framework::ListExEvent::SELECT_LIST, [this](core::Event& e) {
      auto* picked = e.as<framework::ListExEvent>();
      art::child<display::TextField>(*root, "picked")->setText("已选 Picked: " + picked->label() + " (" + picked->data().toText() + ")");
      list->closeList();
    });

    tip = std::make_unique<framework::Tip>(root);
    tip->addTip(ok, "确定 Confirm");
    tip->addTip(lang, "切换语言 Switch the language");
    tip->addTip(round, "选中或取消 Select or release");
    tip->addTip(trigger, "打开曲目列表 Open the track list");
  }

  // Without a window nobody points: a short script shows every widget in use by the end.
  void script(core::Runtime& runtime, display::Stage& stage) {
    auto click = [&stage](double x, double y) {
      stage.pointerMove(x, y);
      stage.pointerDown(x, y);
      stage.pointerUp(x, y);
    };
    runtime.setTimeout(100, [=] { click(160, 262); });   // language: cn
    runtime.setTimeout(200, [=] { click(332, 192); });   // latch the round button
    runtime.setTimeout(300, [=] { click(720, 182); });   // open the list
    runtime.setTimeout(1000, [=] { click(740, 289); });  // pick the third track
    runtime.setTimeout(1200, [=] { click(720, 182); });  // open it again
    runtime.setTimeout(1500, [&stage] { stage.pointerMove(160, 192); });  // rest on a button: over, then its tip
  }
};

}  // namespace

int main(int argc, char** argv) {
  core::Settings& settings = core::Settings::instance();
  settings.parseArgs(argc, argv);
  if (settings.has("settings")) {
    if (auto r = settings.loadFile(settings.get("settings")); !r.ok()) core::log::error(r.error().describe());
  }
  const backend::RunOptions options = backend::RunOptions::fromSettings(settings);
  // Headless runs on fixed ticks of program time; a window on the real clock.
  std::shared_ptr<core::Clock> clock;
  if (options.headless) clock = std::make_shared<core::ManualClock>();
  else clock = std::make_shared<core::RealClock>();
  core::Runtime runtime(clock, 30);
  render::installTextMeasurer();
  auto stage = display::Stage::create(runtime);

  const std::string artDir = settings.get("art-dir", "assets/art");
  if (auto r = art::ArtLibrary::shared().load(artDir + "/widgets"); !r.ok()) core::log::error(r.error().describe());
  SampleScreen screen(*stage);
  if (options.headless) screen.script(runtime, *stage);

  const int status = backend::run(runtime, *stage, options);
  if (options.headless)
    std::printf("vipbac: ran %llu frames headless, %lld ms of program time at %.0f fps\n",
                static_cast<unsigned long long>(runtime.frameCount()), static_cast<long long>(runtime.now()),
                runtime.frameRate());
  return status;
}
