#include "framework/kel/panels/PanelCentre.h"

#include <memory>

#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Settings.h"
#include "platform/core/Value.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tween.h"

namespace framework {

namespace display = platform::display;

void centrePanel(display::DisplayObject& panel, double width, double height) {
  display::Stage* stage = panel.stage();
  if (!stage) return;
  switch (stage->scaleMode()) {
    case display::StageScaleMode::ShowAll:
      panel.setPosition((1000 - width) / 2, (700 - height) / 2);
      break;
    case display::StageScaleMode::NoScale: {
      const double s = Kel::getPanelsScale();
      panel.setPosition((stage->stageWidth() - width * s) / 2, (stage->stageHeight() - height * s) / 2);
      break;
    }
    default:
      break;
  }
}

void fadePanel(const std::shared_ptr<display::DisplayObject>& panel, double seconds, double alpha) {
  namespace tween = platform::tween;
  if (alpha > 0) panel->setVisible(true);  // at once, not on the tween's first frame
  tween::to(panel, seconds, {{tween::Property::Alpha, alpha}, {tween::Property::Visible, alpha > 0 ? 1.0 : 0.0}});
}

platform::core::Subscription whenOnStage(display::DisplayObject& obj, std::function<void()> fn) {
  if (obj.stage()) {
    fn();
    return {};
  }
  auto pending = std::make_shared<std::function<void()>>(std::move(fn));
  return obj.subscribe(display::Event::ADDED_TO_STAGE, [pending](platform::core::Event&) {
    if (!*pending) return;
    auto run = std::move(*pending);
    *pending = nullptr;
    run();
  });
}

void loadPanelsArt() {
  auto& lib = platform::art::ArtLibrary::shared();
  if (lib.has("$AlertPanel")) return;
  // Art is read where the rest of the client's art is (setting "art-dir"); "assets-dir" names
  // where sounds are found, which may be another folder.
  const std::string dir = platform::core::Settings::instance().get("art-dir", "assets/art");
  (void)lib.load(dir + "/panels");  // a failure is logged; missing symbols build empty
}

std::string amountText(double v) { return platform::core::numberToText(v); }

}  // namespace framework
