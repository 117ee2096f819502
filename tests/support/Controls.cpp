#include "tests/support/Controls.h"

#include <cmath>
#include <typeinfo>

#include "tests/support/Input.h"

namespace testsupport {

namespace display = platform::display;

namespace {

bool shownOnStage(const display::DisplayObject& o) {
  for (const display::DisplayObject* p = &o; p; p = p->parent())
    if (!p->visible()) return false;
  return o.stage() != nullptr;
}

std::shared_ptr<display::DisplayObject> search(const display::DisplayObjectContainer& c, const std::string& name) {
  for (int i = 0; i < c.numChildren(); ++i) {
    auto child = c.getChildAt(i);
    if (!child || !child->visible()) continue;
    if (child->name() == name) return child;
    if (auto* inner = dynamic_cast<const display::DisplayObjectContainer*>(child.get()))
      if (auto found = search(*inner, name)) return found;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<display::DisplayObject> findShown(const display::DisplayObjectContainer& root, const std::string& name) {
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

::testing::AssertionResult pressControl(display::Stage& stage, const std::shared_ptr<display::DisplayObject>& control,
                                        Cursor cursor, display::Point at) {
  if (!control || !shownOnStage(*control))
    return ::testing::AssertionFailure() << "control " << pathOf(control.get()) << " is not shown";
  const display::Rectangle b = control->getBounds(&stage);
  if (!(b.width > 0 && b.height > 0))
    return ::testing::AssertionFailure() << "control " << pathOf(control.get()) << " has no area to press";
  const double x = b.x + b.width * at.x, y = b.y + b.height * at.y;
  auto hit = stage.hitTarget(x, y);
  auto* asContainer = dynamic_cast<display::DisplayObjectContainer*>(control.get());
  const bool reaches = hit == control || (asContainer && asContainer->contains(hit.get()));
  if (!reaches)
    return ::testing::AssertionFailure() << "a press on " << pathOf(control.get()) << " at (" << x << ", " << y
                                         << ") is taken by " << pathOf(hit.get());
  pointerMove(stage, x, y);
  if (cursor != Cursor::Any && stage.wantsHandCursor() != (cursor == Cursor::Hand))
    return ::testing::AssertionFailure() << "over " << pathOf(control.get()) << " the cursor is "
                                         << (stage.wantsHandCursor() ? "the hand" : "the arrow");
  pointerDown(stage, x, y);
  pointerUp(stage, x, y);
  return ::testing::AssertionSuccess() << pathOf(control.get());
}

}  // namespace testsupport
