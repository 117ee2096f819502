#pragma once
// Pressing a control as a player does: the shown instance found by its name, the pointer moved
// over its middle, pressed and released there through the stage. A control that is not shown, or
// whose middle belongs to another object, fails with both names, so a drawing that takes no
// pointer (or a panel lying over it) cannot pass for a working button.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace testsupport {

// The first instance of that name under `root` (depth first, bottom first) that is shown: it and
// every parent up to the stage visible. nullptr when none is.
std::shared_ptr<platform::display::DisplayObject> findShown(const platform::display::DisplayObjectContainer& root,
                                                            const std::string& name);
// The names from the stage down to the object, "stage/table/toolbar/exitBtn" (unnamed parts by
// their kind), for messages.
std::string pathOf(const platform::display::DisplayObject* obj);

enum class Cursor { Any, Hand, Arrow };

// Whether a press at the middle of the shown control named `name` would reach it (nothing is
// pressed): for waiting until a control is unlocked, as a player waits for it.
::testing::AssertionResult takesPress(platform::display::Stage& stage,
                                      const platform::display::DisplayObjectContainer& root, const std::string& name);

// Finds the shown control named `name` under `root`, moves the mouse to the middle of its stage
// bounds, checks that the press there reaches it (the object hit is the control or inside it)
// and, unless Any, which cursor shows over it; then presses and releases there. The release
// runs whatever the control does.
::testing::AssertionResult pressControl(platform::display::Stage& stage,
                                        const platform::display::DisplayObjectContainer& root, const std::string& name,
                                        Cursor cursor = Cursor::Any);
// The same for a control already in hand (a name shared by several instances). `at` is the
// point pressed as fractions of the control's width and height (a row of a list, say).
::testing::AssertionResult pressControl(platform::display::Stage& stage,
                                        const std::shared_ptr<platform::display::DisplayObject>& control,
                                        Cursor cursor = Cursor::Any, platform::display::Point at = {0.5, 0.5});

}  // namespace testsupport
