/*
 * Passes pointer input straight to the stage and builds wheel turns, clicks and swipes from those
 * same calls.
 */
#include "tests/support/Input.h"

namespace testsupport {

void pointerDown(platform::display::Stage& stage, double x, double y, int touchId) { stage.pointerDown(x, y, touchId); }
void pointerMove(platform::display::Stage& stage, double x, double y, int touchId) { stage.pointerMove(x, y, touchId); }
void pointerUp(platform::display::Stage& stage, double x, double y, int touchId) { stage.pointerUp(x, y, touchId); }

void wheel(platform::display::Stage& stage, double x, double y, int delta) {
  stage.pointerMove(x, y);
  stage.pointerWheel(x, y, delta);
}

void click(platform::display::Stage& stage, double x, double y) {
  stage.pointerMove(x, y);
  stage.pointerDown(x, y);
  stage.pointerUp(x, y);
}

void touchSwipe(platform::display::Stage& stage, double x0, double y0, double x1, double y1, int touchId, int steps) {
  stage.pointerDown(x0, y0, touchId);
  // Zero or negative steps become one, which avoids dividing by zero and still moves to the end
  // point.
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    // From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100, so the release adds no
    // jump.
    double t = static_cast<double>(i) / steps;
    stage.pointerMove(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, touchId);
  }
  stage.pointerUp(x1, y1, touchId);
}

}  // namespace testsupport
