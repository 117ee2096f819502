#include "exchange/Widget.h"

#include "platform/art/ArtLibrary.h"
#include "platform/core/Settings.h"
#include "platform/tween/Tween.h"

namespace exchange {

namespace tween = platform::tween;

void sendOnPanel(const PanelRef& panel, const InnerEvent& e) {
  if (auto p = panel.lock()) {
    auto copy = e.clone();
    p->dispatchEvent(*copy);
  }
}

void tintDark(const std::shared_ptr<platform::display::DisplayObject>& obj, bool dark) {
  const double m = dark ? 0.5 : 1.0;
  tween::to(obj, 0.25,
            {{tween::Property::RedMultiplier, m}, {tween::Property::GreenMultiplier, m}, {tween::Property::BlueMultiplier, m}});
}

void loadExchangeArt() {
  auto& lib = platform::art::ArtLibrary::shared();
  if (lib.has("$OpenBg")) return;
  // Art is read where the rest of the client's art is (setting "art-dir"); "assets-dir" names
  // where sounds are found, which may be another folder.
  const std::string dir = platform::core::Settings::instance().get("art-dir", "assets/art");
  (void)lib.load(dir + "/exchange");  // a failure is logged; missing symbols build empty
}

}  // namespace exchange
