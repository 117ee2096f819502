#include "app/SampleScreen.h"

#include <string>

#include "platform/art/ArtLibrary.h"
#include "platform/display/Display.h"

namespace app {

namespace display = platform::display;
namespace art = platform::art;
using framework::ButtonEx;

SampleScreen::SampleScreen(display::DisplayObjectContainer& parent) {
  root_ = art::ArtLibrary::shared().create("WidgetSampleScreen");
  parent.addChild(root_);
  auto place = [&](const char* symbol, double x, double y) {
    auto b = ButtonEx::fromArt(symbol);
    b->setPosition(x, y);
    root_->addChild(b);
    return b;
  };
  ok_ = place("WidgetButton", 80, 170);
  lang_ = place("WidgetLangButton", 80, 240);
  round_ = place("WidgetRoundButton", 300, 160);
  trigger_ = place("WidgetButton", 640, 160);
  trigger_->setName("trigger");
  art::child<display::TextField>(*trigger_, "caption")->setText("曲目 Tracks ▼");

  list_ = framework::ListEx::create([] { return ButtonEx::fromArt("WidgetListItem"); });
  list_->setPosition(640, 214);
  root_->addChild(list_);
  for (int i = 1; i <= 5; ++i)
    list_->addItem("第" + std::to_string(i) + "首 Track " + std::to_string(i), platform::core::Value("live0" + std::to_string(i)),
                   0xFFFFFF);

  // The language button walks through the three languages; the round button latches, its
  // frozen look marking it selected; the trigger opens and closes the list.
  lang_->addEventListener(display::MouseEvent::CLICK, [](platform::core::Event&) {
    const std::string& now = ButtonEx::lang();
    ButtonEx::setLang(now == "tw" ? "cn" : now == "cn" ? "us" : "tw");
  });
  round_->addEventListener(display::MouseEvent::CLICK, [this](platform::core::Event&) {
    if (round_->autoMouseStatus()) {
      round_->setAutoMouseStatus(false);
      round_->setButtonStatus(ButtonEx::DOWN);
    } else {
      round_->setAutoMouseStatus(true);
    }
  });
  trigger_->addEventListener(display::MouseEvent::CLICK, [this](platform::core::Event&) {
    if (list_->status() == framework::ListEx::Open) list_->closeList();
    else list_->openList();
  });
  list_->addEventListener(framework::ListExEvent::SELECT_LIST, [this](platform::core::Event& e) {
    auto* picked = e.as<framework::ListExEvent>();
    art::child<display::TextField>(*root_, "picked")
        ->setText("已选 Picked: " + picked->label() + " (" + picked->data().toText() + ")");
    list_->closeList();
  });

  tip_ = std::make_unique<framework::Tip>(root_);
  tip_->addTip(ok_, "确定 Confirm");
  tip_->addTip(lang_, "切换语言 Switch the language");
  tip_->addTip(round_, "选中或取消 Select or release");
  tip_->addTip(trigger_, "打开曲目列表 Open the track list");
}

// The widgets' listeners reach back into the screen: the root leaves the tree with it.
SampleScreen::~SampleScreen() {
  if (auto* parent = root_->parent()) parent->removeChild(root_.get());
}

std::string SampleScreen::pickedText() const { return art::child<display::TextField>(*root_, "picked")->text(); }

void SampleScreen::script(platform::core::Runtime& runtime, display::Stage& stage) {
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

}  // namespace app
