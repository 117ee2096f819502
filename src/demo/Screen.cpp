/*
 * Searches the display tree and plays pointer and keyboard input into the stage. The finders share
 * one recursive walk and differ in their test and in whether hidden branches are skipped. The
 * input functions first check that their target shows, then work out a point in stage coordinates
 * and send the events there. Text entry builds on the tap, because the tap is what moves the
 * focus.
 */
#include "demo/Screen.h"

#include <algorithm>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Events.h"
#include "platform/display/TextField.h"

namespace demo {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

namespace {

// Depth first from `root`'s children. With `shownOnly`, a hidden or transparent object and all
// under it are passed over (nothing under it can show), which keeps a search of the screen cheap
// enough to run every frame.
template <typename Visit>
std::shared_ptr<DisplayObject> walk(const DisplayObject& root, const Visit& visit, bool shownOnly = false) {
  // An object that is not a container ends the recursion. The root itself is never passed to
  // `visit`, only what lies under it.
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(&root);
  if (!container) return nullptr;
  for (int i = 0; i < container->numChildren(); ++i) {
    const auto& child = container->getChildAt(i);
    if (!child) continue;
    if (shownOnly && (!child->visible() || child->alpha() <= 0)) continue;
    // A parent is tested before its own children, and a child's whole subtree before the next
    // sibling, so the outermost match wins.
    if (visit(child)) return child;
    if (auto found = walk(*child, visit, shownOnly)) return found;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<DisplayObject> findByName(const DisplayObject& root, std::string_view name) {
  return walk(root, [name](const std::shared_ptr<DisplayObject>& o) { return o->name() == name; });
}

std::shared_ptr<DisplayObject> findIf(const DisplayObject& root, const std::function<bool(const DisplayObject&)>& match,
                                      bool shownOnly) {
  return walk(root, [&match](const std::shared_ptr<DisplayObject>& o) { return match(*o); }, shownOnly);
}

std::shared_ptr<DisplayObject> findShown(const platform::display::Stage& stage, std::string_view name) {
  // The walk skips hidden branches below the stage, but does not test the stage itself; `shown`
  // does, as it climbs the whole parent chain.
  return walk(stage, [name](const std::shared_ptr<DisplayObject>& o) { return o->name() == name && shown(*o); }, true);
}

bool shown(const DisplayObject& object) {
  if (!object.stage()) return false;
  // Starts at the object itself, so one hidden or fully transparent link at any level is enough to
  // fail.
  for (const DisplayObject* o = &object; o; o = o->parent()) {
    if (!o->visible() || o->alpha() <= 0) return false;
  }
  return true;
}

std::shared_ptr<DisplayObject> findText(const platform::display::Stage& stage, std::string_view part) {
  return walk(stage, [part](const std::shared_ptr<DisplayObject>& o) {
    auto* text = dynamic_cast<platform::display::TextField*>(o.get());
    return text && text->text().find(part) != std::string::npos && shown(*o);
  }, true);
}

bool tap(platform::display::Stage& stage, const DisplayObject& object) {
  if (!shown(object)) return false;
  // Bounds are measured in the stage's coordinates, so the middle can go straight to the pointer
  // calls: x 100 and width 40 press at 120.
  const auto box = object.getBounds(&stage);
  if (box.width <= 0 || box.height <= 0) return false;
  const double x = box.x + box.width / 2, y = box.y + box.height / 2;
  stage.pointerMove(x, y);
  stage.pointerDown(x, y);
  stage.pointerUp(x, y);
  return true;
}

bool dragPart(platform::display::Stage& stage, const DisplayObject& object, platform::display::Point from,
              platform::display::Point to, int part, int moves) {
  if (!shown(object)) return false;
  // With 4 moves from x 0 to x 100, part 1 is at 25 and part 4 at 100; part 5 would give 125, so
  // the clamp keeps the lift at 100. Zero moves must not reach the division.
  const double share = moves > 0 ? std::clamp(static_cast<double>(part) / moves, 0.0, 1.0) : 1.0;
  const auto p = object.localToGlobal({from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share});
  if (part == 0) {
    stage.pointerMove(p.x, p.y);
    stage.pointerDown(p.x, p.y);
  } else if (part <= moves) {
    stage.pointerMove(p.x, p.y);
  } else {
    stage.pointerUp(p.x, p.y);
  }
  return true;
}

bool typeInto(platform::display::Stage& stage, const DisplayObject& field, const std::string& text) {
  if (!tap(stage, field)) return false;
  // The keys carry no target of their own, so if the tap left the focus elsewhere, going on would
  // edit another object.
  if (stage.focus().get() != &field) return false;
  // What the field holds goes first, as a player empties it: to its end, then back over it.
  if (auto* tf = dynamic_cast<const platform::display::TextField*>(&field)) {
    stage.keyDown(platform::display::Keyboard::END);
    // The length is read once, before the first BACKSPACE, so the count does not shift as the text
    // shrinks.
    for (std::size_t i = tf->text().size(); i > 0; --i) stage.keyDown(platform::display::Keyboard::BACKSPACE);
  }
  stage.textInput(text);
  return true;
}

}  // namespace demo
