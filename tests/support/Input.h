#pragma once
// Pointer and touch input for tests, in stage coordinates, straight into the stage.

#include "platform/display/Stage.h"

namespace testsupport {

void pointerDown(platform::display::Stage& stage, double x, double y, int touchId = 0);
void pointerMove(platform::display::Stage& stage, double x, double y, int touchId = 0);
void pointerUp(platform::display::Stage& stage, double x, double y, int touchId = 0);
// The wheel turned `delta` notches (positive: away from the user) with the pointer at (x, y),
// as the window delivers it: the pointer moves there first.
void wheel(platform::display::Stage& stage, double x, double y, int delta);
// A press and a release at one point.
void click(platform::display::Stage& stage, double x, double y);
// A touch from (x0, y0) to (x1, y1) in `steps` moves, then lifted, with no program time between.
void touchSwipe(platform::display::Stage& stage, double x0, double y0, double x1, double y1, int touchId = 1,
                int steps = 4);

}  // namespace testsupport
