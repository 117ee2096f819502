/*
 * Keeps each display object's place, size and look, links it to its parent, mask and hit area, and
 * answers questions about bounds and hits. Setters that change something drawn move version
 * numbers on, up through the parents or the owner of a detached mask or hit area, so a reader can
 * tell from one number that something beneath changed. Geometry runs the same way: an object's
 * matrix is joined to its parent's up to the root, and the inverse brings a global point back for
 * a hit test. Construction and destruction keep a global registry in step, which the per-frame
 * walk reads.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform::display {
namespace {
// Every live object in order of creation. An ended object leaves a hole, which a later walk
// skips; the holes are squeezed out once they are half the list, never during a walk. Every
// frame walks the list, so it is a plain array rather than a search tree.
struct Registry {
  // An object's slot_ is its index here, so whatever moves an entry must update slot_ as well.
  std::vector<DisplayObject*> slots;
  std::size_t live = 0;
  // A depth and not a flag, because a callback may start another walk inside the first.
  int walking = 0;
};
Registry& registry() {
  // Never destroyed: objects may end during the program's exit (a runtime held by a static ends
  // its services then), after the statics of this file.
  static auto* r = new Registry;
  return *r;
}
}  // namespace

namespace detail {
void forEachLiveObject(const std::function<void(DisplayObject&)>& fn) {
  // Objects created by `fn` wait for the next walk (they are appended past its end); objects
  // ended by it leave holes that are skipped.
  Registry& r = registry();
  // Counts the walk down again even when `fn` throws; otherwise the holes would never be squeezed
  // out.
  struct Walk {
    Registry& r;
    explicit Walk(Registry& reg) : r(reg) { ++r.walking; }
    ~Walk() { --r.walking; }
  } walk(r);
  const std::size_t end = r.slots.size();
  // Goes by index because `fn` may create objects, and a push_back can move the array and end any
  // iterator.
  for (std::size_t i = 0; i < end; ++i)
    if (DisplayObject* o = r.slots[i]) fn(*o);
}
}  // namespace detail

// slot_ takes the size before the push, which is exactly the index the new entry gets.
DisplayObject::DisplayObject() : slot_(registry().slots.size()) {
  registry().slots.push_back(this);
  ++registry().live;
}

DisplayObject::~DisplayObject() {
  Registry& r = registry();
  r.slots[slot_] = nullptr;
  --r.live;
  // Squeezing waits until live entries are under half: 100 slots with 49 live are squeezed, with
  // 50 they are not. Lists of 64 slots or fewer keep their holes.
  if (r.walking == 0 && r.slots.size() > 64 && r.live < r.slots.size() / 2) {
    std::size_t j = 0;
    for (DisplayObject* o : r.slots) {
      if (!o) continue;
      // The entries slide down in their old order, and each one learns its new index, or its own
      // destructor would later clear another object's slot.
      o->slot_ = j;
      r.slots[j++] = o;
    }
    r.slots.resize(j);
  }
  // The mask and the hit area may outlive this object through other owners, so their plain
  // pointers back to it must go.
  if (mask_) mask_->maskOwner_ = nullptr;
  if (hitArea_) hitArea_->hitAreaOwner_ = nullptr;
}

std::uint64_t DisplayObject::liveCount() { return registry().live; }

// The next object to tell about a change. A real parent comes first, so a mask that is also in the
// tree reports to its parent and not to the object it masks.
DisplayObject* DisplayObject::up() const {
  if (parent_) return parent_;
  if (maskOwner_) return maskOwner_;
  return hitAreaOwner_;
}

void DisplayObject::contentChanged() {
  for (DisplayObject* p = this; p; p = p->up()) ++p->version_;
}

// The object's own version stays put, since its drawing in its own coordinates is the same; only
// what contains it looks different.
void DisplayObject::transformChanged() {
  if (DisplayObject* p = up()) p->contentChanged();
}

// Here and in the setters below, an unchanged value returns early so that versions do not move for
// nothing. NaN is refused, as it would spoil every matrix built from it.
void DisplayObject::setX(double v) {
  if (v == x_ || std::isnan(v)) return;
  x_ = v;
  transformChanged();
}
void DisplayObject::setY(double v) {
  if (v == y_ || std::isnan(v)) return;
  y_ = v;
  transformChanged();
}
void DisplayObject::setPosition(double x, double y) {
  setX(x);
  setY(y);
}
void DisplayObject::setScaleX(double v) {
  if (v == scaleX_ || std::isnan(v)) return;
  scaleX_ = v;
  transformChanged();
}
void DisplayObject::setScaleY(double v) {
  if (v == scaleY_ || std::isnan(v)) return;
  scaleY_ = v;
  transformChanged();
}
void DisplayObject::setScale(double v) {
  setScaleX(v);
  setScaleY(v);
}
void DisplayObject::setRotation(double degrees) {
  if (std::isnan(degrees) || std::isinf(degrees)) return;
  // fmod keeps the sign, giving a value between -360 and 360, and one step of 360 then brings it
  // into range: 270 becomes -90, and -180 becomes 180.
  double r = std::fmod(degrees, 360.0);
  if (r > 180) r -= 360;
  if (r <= -180) r += 360;
  if (r == rotation_) return;
  rotation_ = r;
  transformChanged();
}
void DisplayObject::setAlpha(double v) {
  if (std::isnan(v)) return;
  v = std::clamp(v, 0.0, 1.0);
  if (v == alpha_) return;
  alpha_ = v;
  transformChanged();
}
void DisplayObject::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  transformChanged();
}

double DisplayObject::width() const { return boundsIn(matrix()).width; }
double DisplayObject::height() const { return boundsIn(matrix()).height; }

void DisplayObject::setWidth(double w) {
  if (std::isnan(w) || w < 0) return;
  if (rotation_ == 0) {
    // Measured without the object's own scale, so the new scale comes straight from the wanted
    // size and a mirrored object stays mirrored: natural width 50, scaleX -2 and w 200 give -4.
    // Empty drawings are left alone, which also avoids a division by zero.
    double lw = boundsIn(Matrix{}).width;
    if (lw <= 0) return;
    setScaleX((scaleX_ < 0 ? -1 : 1) * w / lw);
    return;
  }
  // With rotation the present scale is multiplied by wanted over current width, so an object whose
  // current width is 0 stays as it is.
  double cw = width();
  if (cw <= 0) return;
  setScaleX(scaleX_ * w / cw);
}

void DisplayObject::setHeight(double h) {
  if (std::isnan(h) || h < 0) return;
  if (rotation_ == 0) {
    double lh = boundsIn(Matrix{}).height;
    if (lh <= 0) return;
    setScaleY((scaleY_ < 0 ? -1 : 1) * h / lh);
    return;
  }
  double ch = height();
  if (ch <= 0) return;
  setScaleY(scaleY_ * h / ch);
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
  if (ct == colorTransform_) return;
  colorTransform_ = ct;
  transformChanged();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
  if (mask.get() == this) return;
  if (mask_ == mask) return;
  if (mask_) {
    // Cleared before up() is asked, so that up() finds the old mask's parent, which now has to
    // show it as ordinary content again.
    mask_->maskOwner_ = nullptr;
    if (DisplayObject* p = mask_->up()) p->contentChanged();
  }
  if (mask) {
    // An object masks one other object at a time.
    if (mask->maskOwner_) mask->maskOwner_->setMask(nullptr);
    // Set only after a former owner has let go, because its setMask(nullptr) clears this same
    // pointer.
    mask->maskOwner_ = this;
    mask->contentChanged();
  }
  mask_ = std::move(mask);
  contentChanged();
}

// Moves no version on, unlike setMask: a hit area changes where the pointer is taken, not what is
// drawn.
void DisplayObject::setHitArea(std::shared_ptr<DisplayObject> area) {
  if (area.get() == this || hitArea_ == area) return;
  if (hitArea_) hitArea_->hitAreaOwner_ = nullptr;
  if (area) {
    if (area->hitAreaOwner_) area->hitAreaOwner_->setHitArea(nullptr);
    area->hitAreaOwner_ = this;
  }
  hitArea_ = std::move(area);
}

void DisplayObject::setCacheAsBitmap(bool v) {
  if (v == cacheAsBitmap_) return;
  cacheAsBitmap_ = v;
  transformChanged();
}

void DisplayObject::setFilters(std::vector<Filter> f) {
  if (f == filters_) return;
  filters_ = std::move(f);
  contentChanged();
}

void DisplayObject::setScale9Grid(std::optional<Rectangle> grid) {
  if (grid == scale9Grid_) return;
  scale9Grid_ = grid;
  contentChanged();
}

// The rightmost factor acts first: scale, then rotate, then move. With x 10, scaleX 2 and no
// rotation, the local point (5, 0) lands at x 20.
Matrix DisplayObject::matrix() const {
  Matrix m = Matrix::translation(x_, y_);
  if (rotation_ != 0) m = m * Matrix::rotation(rotation_);
  if (scaleX_ != 1 || scaleY_ != 1) m = m * Matrix::scaling(scaleX_, scaleY_);
  return m;
}

Matrix DisplayObject::ownerSpace() const {
  const DisplayObject* owner = maskOwner_ ? maskOwner_ : hitAreaOwner_;
  if (!owner) return {};
  // The owner's parent space; for a hit area the owner itself is the natural frame.
  if (maskOwner_) return owner->parent_ ? owner->parent_->concatenatedMatrix() : Matrix{};
  return owner->concatenatedMatrix();
}

// A parent in the tree wins over the owner's space; an object with neither parent nor owner counts
// its parent space as global.
Matrix DisplayObject::parentMatrix() const {
  if (parent_) return parent_->concatenatedMatrix();
  if (maskOwner_ || hitAreaOwner_) return ownerSpace();
  return {};
}

Matrix DisplayObject::concatenatedMatrix() const { return parentMatrix() * matrix(); }

Rectangle DisplayObject::boundsIn(const Matrix& m) const { return m.applyBounds(contentBounds()); }

Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
  if (!space || space == this) return boundsIn(Matrix{});
  // Goes from this object's coordinates to global ones, then back down into those of `space`.
  Matrix m = space->concatenatedMatrix().inverted() * concatenatedMatrix();
  return boundsIn(m);
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
  if (!shapeFlag) {
    Rectangle b = boundsIn(concatenatedMatrix());
    return b.contains(x, y);
  }
  // Ignores this object's own visible flag, yet hidden children inside a container still do not
  // count.
  return hitShape({x, y}, parentMatrix(), true);
}

double DisplayObject::mouseX() const {
  if (!stage_) return 0;
  return globalToLocal({stage_->stageMouseX(), stage_->stageMouseY()}).x;
}
double DisplayObject::mouseY() const {
  if (!stage_) return 0;
  return globalToLocal({stage_->stageMouseX(), stage_->stageMouseY()}).y;
}

// Follows parents only, so a detached mask or hit area is its own root.
DisplayObject* DisplayObject::root() const {
  const DisplayObject* r = this;
  while (r->parent_) r = r->parent_;
  return const_cast<DisplayObject*>(r);
}

bool DisplayObject::passesMask(Point global, const Matrix& /*parentToGlobal*/) const {
  if (!mask_) return true;
  const DisplayObject& m = *mask_;
  // The mask is placed by its own parent matrix, not by the masked object's, so it may sit in
  // another branch of the tree. It works while hidden, hence the true.
  return m.hitShape(global, m.parentMatrix(), true);
}

bool DisplayObject::hitShape(Point global, const Matrix& parentToGlobal, bool ignoreVisible) const {
  if (!visible_ && !ignoreVisible) return false;
  if (!passesMask(global, parentToGlobal)) return false;
  Matrix m = parentToGlobal * matrix();
  // A scale of 0 flattens the object, leaving no way back to a local point, so nothing is hit.
  if (!m.invertible()) return false;
  return contentContains(m.inverted().apply(global));
}

HitResult DisplayObject::hitInput(Point global, const Matrix& parentToGlobal) {
  if (!visible_ || isMask()) return {};
  if (!hitShape(global, parentToGlobal, false)) return {};
  // A hit with a null target tells the container above that something is drawn here but does not
  // take the pointer itself.
  return {true, isInteractive() && mouseEnabled_ ? this : nullptr};
}

bool DisplayObject::dispatchEvent(core::Event& e) {
  // The path is fixed when the dispatch starts and held alive for its length, so a listener may
  // remove or drop any object on it.
  std::vector<std::shared_ptr<DisplayObject>> hold;
  std::vector<DisplayObject*> path;  // ancestors, nearest first
  // The lock gives null for an object that no shared_ptr owns; such an object is dispatched to but
  // not held.
  if (auto me = weak_from_this().lock()) hold.push_back(std::move(me));
  for (DisplayObject* p = parent_; p; p = p->parent_) {
    if (auto sp = p->weak_from_this().lock()) hold.push_back(std::move(sp));
    path.push_back(p);
  }
  e.setTarget(this);
  // Lets an event whose propagation was stopped in an earlier dispatch be sent again.
  e.resetPropagation();
  e.setPhase(core::EventPhase::Capturing);
  // The path is stored nearest first, so the capture phase walks it backwards, from the root down.
  // It runs for events that do not bubble, too.
  for (auto it = path.rbegin(); it != path.rend() && !e.propagationStopped(); ++it) (*it)->invokeListeners(e, true);
  if (!e.propagationStopped()) {
    e.setPhase(core::EventPhase::AtTarget);
    invokeListeners(e, false);
  }
  if (e.bubbles()) {
    e.setPhase(core::EventPhase::Bubbling);
    for (auto it = path.begin(); it != path.end() && !e.propagationStopped(); ++it) (*it)->invokeListeners(e, false);
  }
  e.setCurrentTarget(nullptr);
  // False means that a listener prevented the default action.
  return !e.isDefaultPrevented();
}

}  // namespace platform::display
