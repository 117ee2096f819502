/*
 * Finds a visible object by name, works out a point on it, hit-tests that point and only then
 * sends a mouse move, down and up through the stage. Pressing by name resolves the object and
 * hands it to the overload that takes one. That overload and takesPress share the same
 * reachability test, so waiting on takesPress asks what a press at the default middle point will
 * ask. Problems come back as assertion failures that carry object paths.
 */
#include "tests/support/Controls.h"

#include <cmath>
#include <typeinfo>

#include "tests/support/Input.h"

namespace testsupport {

namespace display = platform::display;

namespace {

bool shownOnStage(const display::DisplayObject& o) {
  // A visible flag covers one object only, so a child of a hidden panel is caught by walking all
  // its parents.
  for (const display::DisplayObject* p = &o; p; p = p->parent())
    if (!p->visible()) return false;
  // A tree that was never attached can be visible throughout, so being on a stage is checked
  // separately.
  return o.stage() != nullptr;
}

std::shared_ptr<display::DisplayObject> search(const display::DisplayObjectContainer& c, const std::string& name) {
  for (int i = 0; i < c.numChildren(); ++i) {
    auto child = c.getChildAt(i);
    // Skipping a hidden child skips its whole subtree, so a visible twin later in the order can
    // still be found.
    if (!child || !child->visible()) continue;
    if (child->name() == name) return child;
    if (auto* inner = dynamic_cast<const display::DisplayObjectContainer*>(child.get()))
      if (auto found = search(*inner, name)) return found;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<display::DisplayObject> findShown(const display::DisplayObjectContainer& root, const std::string& name) {
  // The search looks only below root, so root and its parents have to be checked here first.
  if (!shownOnStage(root)) return nullptr;
  return search(root, name);
}

std::string pathOf(const display::DisplayObject* obj) {
  if (!obj) return "(nothing)";
  std::string out;
  for (const display::DisplayObject* p = obj; p; p = p->parent()) {
    std::string part = p->name();
    if (dynamic_cast<const display::Stage*>(p)) part = "stage";
    else if (part.empty()) part = std::string("<") + typeid(*p).name() + ">";
    out = out.empty() ? part : part + "/" + out;
  }
  return out;
}

::testing::AssertionResult pressControl(display::Stage& stage, const display::DisplayObjectContainer& root,
                                        const std::string& name, Cursor cursor) {
  auto control = findShown(root, name);
  if (!control) return ::testing::AssertionFailure() << "control \"" << name << "\" is not shown under " << pathOf(&root);
  return pressControl(stage, control, cursor);
}

namespace {

// The stage point of the press, or a failure naming what is wrong with the control.
::testing::AssertionResult reachable(display::Stage& stage, const std::shared_ptr<display::DisplayObject>& control,
                                     display::Point at, display::Point& point) {
  if (!control || !shownOnStage(*control))
    return ::testing::AssertionFailure() << "control " << pathOf(control.get()) << " is not shown";
  const display::Rectangle b = control->getBounds(&stage);
  // Written as a negation so that a NaN size fails as well as a zero one.
  if (!(b.width > 0 && b.height > 0))
    return ::testing::AssertionFailure() << "control " << pathOf(control.get()) << " has no area to press";
  // Bounds at x 100 with width 40 and at.x 0.5 give a press at x 120.
  point = {b.x + b.width * at.x, b.y + b.height * at.y};
  auto hit = stage.hitTarget(point.x, point.y);
  // The hit is often a part inside the control, such as its label, so a container also accepts its
  // descendants.
  auto* asContainer = dynamic_cast<display::DisplayObjectContainer*>(control.get());
  if (hit != control && !(asContainer && asContainer->contains(hit.get())))
    return ::testing::AssertionFailure() << "a press on " << pathOf(control.get()) << " at (" << point.x << ", "
                                         << point.y << ") is taken by " << pathOf(hit.get());
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult takesPress(display::Stage& stage, const display::DisplayObjectContainer& root,
                                      const std::string& name) {
  auto control = findShown(root, name);
  if (!control) return ::testing::AssertionFailure() << "control \"" << name << "\" is not shown under " << pathOf(&root);
  display::Point point;
  return reachable(stage, control, {0.5, 0.5}, point);
}

::testing::AssertionResult pressControl(display::Stage& stage, const std::shared_ptr<display::DisplayObject>& control,
                                        Cursor cursor, display::Point at) {
  display::Point point;
  if (auto r = reachable(stage, control, at, point); !r) return r;
  const double x = point.x, y = point.y;
  // The move comes first so that the pointer is over the control when the cursor is asked for; a
  // wrong cursor then returns with nothing pressed.
  pointerMove(stage, x, y);
  if (cursor != Cursor::Any && stage.wantsHandCursor() != (cursor == Cursor::Hand))
    return ::testing::AssertionFailure() << "over " << pathOf(control.get()) << " the cursor is "
                                         << (stage.wantsHandCursor() ? "the hand" : "the arrow");
  pointerDown(stage, x, y);
  pointerUp(stage, x, y);
  return ::testing::AssertionSuccess() << pathOf(control.get());
}

}  // namespace testsupport
