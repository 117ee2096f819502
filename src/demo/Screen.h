#pragma once
// What a player sees and does, in terms of the stage tree: display objects found by instance
// name, whether one is shown, a tap on its middle and typed text. The demo driver and the tests of
// the whole road act only through these, so a step that works here works for a finger.
// Loop thread only; nothing here is kept between calls.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace demo {

// The first object named `name` under `root`, depth first, shown or not; nullptr when none.
std::shared_ptr<platform::display::DisplayObject> findByName(const platform::display::DisplayObject& root,
                                                            std::string_view name);
// The first object under `root`, depth first, for which `match` holds; nullptr when none. With
// `shownOnly`, only objects that show are looked at.
std::shared_ptr<platform::display::DisplayObject> findIf(
    const platform::display::DisplayObject& root, const std::function<bool(const platform::display::DisplayObject&)>& match,
    bool shownOnly = false);
// The first such object that is shown (see `shown`); nullptr when none is.
std::shared_ptr<platform::display::DisplayObject> findShown(const platform::display::Stage& stage,
                                                           std::string_view name);
// On the stage, visible and not transparent, and so is every container above it.
bool shown(const platform::display::DisplayObject& object);
// The first shown text field whose text contains `part`; nullptr when none.
std::shared_ptr<platform::display::DisplayObject> findText(const platform::display::Stage& stage,
                                                          std::string_view part);
// A press and release on the middle of the object's bounds, with the pointer moved there first.
// False when the object is not shown or has no area.
bool tap(platform::display::Stage& stage, const platform::display::DisplayObject& object);
// A finger's drag on the object: pressed at `from`, moved to `to`, lifted there, in the object's
// own coordinates (so a turned or scaled object is dragged as it shows). One call per part, a
// frame apart, as a finger moves: `part` 0 presses, 1 .. `moves` move a share of the way each,
// moves + 1 lifts. False when the object is not shown.
bool dragPart(platform::display::Stage& stage, const platform::display::DisplayObject& object,
              platform::display::Point from, platform::display::Point to, int part, int moves);
// Taps the field (which takes the focus), empties it and types `text`. False when it could not.
bool typeInto(platform::display::Stage& stage, const platform::display::DisplayObject& field, const std::string& text);

}  // namespace demo
