#pragma once
// Helpers shared by the platform's windows (alert box, loading prompt, music and exchange panels).

#include <functional>
#include <memory>

#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObject.h"

namespace framework {

// The name of the facade's plain notice on which every platform window re-centres.
inline constexpr const char* SET_PANELS_SCALE = "setPanelsScale";

// Centres a window of the given size on its stage: in show-all mode within a 1000 x 700 frame,
// in no-scale mode on the stage by its size times the facade's panels scale; in any other mode,
// or off the stage, the position stays.
void centrePanel(platform::display::DisplayObject& panel, double width, double height);

// Fades a window's opacity to `alpha` over `seconds`: shown at once when fading in, hidden at the
// end of a fade to 0. A window that is already hidden stays hidden while it fades out, so it never
// takes the pointer meanwhile. The fade replaces any fade of the window's opacity or visibility.
void fadePanel(const std::shared_ptr<platform::display::DisplayObject>& panel, double seconds, double alpha);

// Runs `fn` once the object is first on a stage: at once when it already is, else on its
// "addedToStage". Keep the returned subscription for as long as `fn` may run.
platform::core::Subscription whenOnStage(platform::display::DisplayObject& obj, std::function<void()> fn);

// Makes sure the shared art library holds the platform windows' symbols: loads the folder
// "panels" of the art folder (setting "art-dir", by default "assets/art") unless they are
// there already.
void loadPanelsArt();

// Text of an amount for the windows: the shortest decimal form, no grouping.
std::string amountText(double v);

}  // namespace framework
