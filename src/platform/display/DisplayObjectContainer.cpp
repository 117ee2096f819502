/*
 * Keeps an ordered list of children, drawn back to front, and carries parent and stage links
 * through every change to it. Adding links the child before its events go out, while removing
 * sends the events first and unlinks afterwards, so listeners see the child in place both times.
 * Because listeners may change the tree, the code checks the links again after dispatching and
 * works on held snapshots of a subtree. Bounds and hit tests go down recursively with the matrix
 * built up so far, and pointer targeting decides whether a child, the container or nothing takes
 * the event. Dragging a sprite leaves its state on the stage.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/display/Stage.h"

namespace platform::display {
namespace {
// Lists an object before its descendants. `out` keeps them alive while listeners run, and `raw` is
// the list to walk, including an object that no shared_ptr owns.
void collectSubtree(DisplayObject* obj, std::vector<std::shared_ptr<DisplayObject>>& out,
                    std::vector<DisplayObject*>& raw) {
  if (auto sp = obj->self()) out.push_back(std::move(sp));
  raw.push_back(obj);
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(obj))
    for (const auto& ch : c->children()) collectSubtree(ch.get(), out, raw);
}
}  // namespace

// Children held elsewhere outlive the container and must not keep a pointer to it.
DisplayObjectContainer::~DisplayObjectContainer() {
  for (auto& c : children_) {
    c->parent_ = nullptr;
    c->stage_ = nullptr;
  }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
  int index = numChildren();
  // A child already here leaves its old place first, so the last index is one lower: with 3
  // children it is 2, not 3.
  if (child && child->parent_ == this) --index;
  return addChildAt(std::move(child), index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
  if (!child) throw std::invalid_argument("addChild: the child is null");
  if (child.get() == this) throw std::invalid_argument("addChild: an object cannot be its own child");
  // Such a link would close a loop, and walks along the parents would never end.
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && c->contains(this))
    throw std::invalid_argument("addChild: an ancestor cannot become a child");
  if (dynamic_cast<Stage*>(child.get())) throw std::invalid_argument("addChild: the stage cannot be a child");
  // Within the same parent this is a mere reordering: no added or removed events are sent.
  if (child->parent_ == this) {
    int limit = numChildren() - 1;
    if (index < 0 || index > limit) throw std::out_of_range("addChildAt: index out of range");
    setChildIndex(child.get(), index);
    return child;
  }
  if (index < 0 || index > numChildren()) throw std::out_of_range("addChildAt: index out of range");
  if (child->parent_) {
    child->parent_->removeChild(child.get());
    // Listeners to the removal may have taken children out of this container, so an index that was
    // valid above could now lie past the end.
    index = std::min(index, numChildren());
  }
  insertChild(child, index);
  return child;
}

void DisplayObjectContainer::insertChild(std::shared_ptr<DisplayObject> child, int index) {
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  contentChanged();
  Event added(Event::ADDED, true);
  child->dispatchEvent(added);
  // The container is off the stage, or a listener to ADDED has already moved the child away; then
  // there is no stage to announce.
  if (!stage_ || child->parent_ != this) return;
  std::vector<std::shared_ptr<DisplayObject>> hold;
  std::vector<DisplayObject*> subtree;
  collectSubtree(child.get(), hold, subtree);
  Stage* st = stage_;
  // The whole subtree gets its stage before the first event goes out, so a listener on a parent
  // already finds its descendants on the stage.
  for (DisplayObject* o : subtree) o->stage_ = st;
  for (DisplayObject* o : subtree) {
    if (o->stage_ != st) continue;  // an earlier listener took it off the stage again
    Event e(Event::ADDED_TO_STAGE);
    o->dispatchEvent(e);
  }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
  int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // This copy keeps the child alive through the listeners and after the erase, whoever else lets
  // go of it.
  std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];
  Event removed(Event::REMOVED, true);
  child->dispatchEvent(removed);
  if (child->stage_) {
    std::vector<std::shared_ptr<DisplayObject>> hold;
    std::vector<DisplayObject*> subtree;
    collectSubtree(child.get(), hold, subtree);
    for (DisplayObject* o : subtree) {
      // An earlier listener may have taken this object off the stage, in which case it has had its
      // event.
      if (!o->stage_) continue;
      Event e(Event::REMOVED_FROM_STAGE);
      o->dispatchEvent(e);
    }
  }
  // A listener may have moved the child already.
  auto it = std::find(children_.begin(), children_.end(), child);
  // The search is by object, since the index may be stale by now. If the child is gone from the
  // list, its links belong to whoever moved it and are left alone.
  if (it == children_.end()) return child;
  children_.erase(it);
  child->parent_ = nullptr;
  {
    std::vector<std::shared_ptr<DisplayObject>> hold;
    std::vector<DisplayObject*> subtree;
    // Collected afresh because listeners may have added or removed descendants since the first
    // snapshot.
    collectSubtree(child.get(), hold, subtree);
    for (DisplayObject* o : subtree) o->stage_ = nullptr;
  }
  contentChanged();
  childRemoved(child.get());
  return child;
}

void DisplayObjectContainer::removeChildren() {
  while (!children_.empty()) removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

// `index` is the place the child has afterwards: moving A to 2 in A, B, C gives B, C, A.
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
  int from = getChildIndex(child);
  if (from < 0) throw std::invalid_argument("setChildIndex: not a child");
  if (index < 0 || index >= numChildren()) throw std::out_of_range("setChildIndex: index out of range");
  if (from == index) return;
  auto sp = children_[static_cast<std::size_t>(from)];
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, std::move(sp));
  contentChanged();
}

// Both indexes are checked before anything moves, so a throw leaves the order as it was.
void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
  int ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) throw std::invalid_argument("swapChildren: not a child");
  std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
  contentChanged();
}

// Climbs from `obj` through its parents, so an object contains itself, and null is contained
// nowhere.
bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
  for (const DisplayObject* p = obj; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c;
  return nullptr;
}

Rectangle DisplayObjectContainer::boundsIn(const Matrix& m) const {
  Rectangle r;
  if (const Graphics* g = ownGraphics()) r = g->boundsIn(m);
  for (const auto& c : children_) {
    if (c->isMask()) continue;
    // Each child is measured directly in the target space. Boxing it here first and then mapping
    // that box would give too large a result under rotation. Invisible children count as well.
    r = r.united(c->boundsIn(m * c->matrix()));
  }
  return r;
}

bool DisplayObjectContainer::hitShape(Point global, const Matrix& parentToGlobal, bool ignoreVisible) const {
  if (!visible() && !ignoreVisible) return false;
  if (!passesMask(global, parentToGlobal)) return false;
  Matrix m = parentToGlobal * matrix();
  // The container's own drawing needs an inverse matrix to be tested.
  if (const Graphics* g = ownGraphics(); g && m.invertible() && g->contains(m.inverted().apply(global))) return true;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const auto& c = *it;
    if (c->isMask()) continue;
    // `ignoreVisible` is not handed down: a hidden mask still works, but its hidden children cut
    // nothing out.
    if (c->hitShape(global, m, false)) return true;
  }
  return false;
}

HitResult DisplayObjectContainer::hitInput(Point global, const Matrix& parentToGlobal) {
  if (!visible() || isMask()) return {};
  if (!passesMask(global, parentToGlobal)) return {};
  Matrix m = parentToGlobal * matrix();
  // Null when the container takes no pointer input itself; the tests below use it both as the
  // target and as that condition.
  DisplayObject* self = mouseEnabled() ? this : nullptr;
  if (const auto& area = hitArea()) {
    const DisplayObject& a = *area;
    // A hit area in the tree is placed by its own parent, a detached one by this container's
    // coordinates. Either way the children are not asked.
    Matrix areaParent = a.parent() ? a.parent()->concatenatedMatrix() : m;
    if (a.hitShape(global, areaParent, true)) return {true, self};
    return {};
  }
  // Drawing that belongs to a container with pointer input off (its own graphics, or children
  // that cannot take the pointer themselves) is transparent: the pointer reaches what lies
  // beneath, as an overlay expects.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    std::shared_ptr<DisplayObject> c = *it;
    if (c->isMask()) continue;
    // Topmost child first. Take a container with its own input off and a bitmap lying over a
    // button: the bitmap reports a hit without a target, the loop goes on, and the button beneath
    // is returned.
    HitResult r = c->hitInput(global, m);
    if (!r.hit) continue;
    if (mouseChildren() && r.target) return r;
    if (self) return {true, self};
    // With both the container and its children closed to the pointer, no later child or drawing
    // could supply a target.
    if (!mouseChildren()) return {};
  }
  // The container's own graphics lie beneath its children, so they are tested last.
  if (const Graphics* g = ownGraphics(); self && g && m.invertible() && g->contains(m.inverted().apply(global)))
    return {true, self};
  return {};
}

// Maps the drawing itself instead of a box around it, as the base class does.
Rectangle Shape::boundsIn(const Matrix& m) const { return graphics_.boundsIn(m); }

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
  Stage* st = stage();
  if (!st) return;
  // The stage holds the dragged sprite weakly, so one that no shared_ptr owns cannot be dragged.
  auto me = std::dynamic_pointer_cast<Sprite>(self());
  if (!me) return;
  st->drag_ = me;
  st->dragBounds_ = bounds;
  // x and y are in the parent's space, so the pointer has to be brought there before the two are
  // compared.
  Point inParent = parent() ? parent()->globalToLocal({st->stageMouseX(), st->stageMouseY()})
                            : Point{st->stageMouseX(), st->stageMouseY()};
  // Records where the sprite was gripped: x 100 with the pointer at 130 gives -30. With
  // `lockCenter` the offset is zero, and the sprite is sent to the pointer at once.
  st->dragOffset_ = lockCenter ? Point{0, 0} : Point{x() - inParent.x, y() - inParent.y};
  if (lockCenter) st->dragTo({st->stageMouseX(), st->stageMouseY()});
}

void Sprite::stopDrag() {
  Stage* st = stage();
  if (!st) return;
  // Another sprite's drag is left running.
  if (st->drag_.lock().get() == this) st->drag_.reset();
}

}  // namespace platform::display
