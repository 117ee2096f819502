#pragma once
// The base of the retained display tree.
//
// Ownership: display objects live in std::shared_ptr (create them with std::make_shared or the
// types' create helpers); a container owns its children, and a child knows its parent only by a
// plain pointer that the parent clears when it lets the child go. A mask or a hit area is owned by
// the object that uses it (and by its own parent, if it is also in the tree).
// Threading: the tree belongs to the loop's thread; nothing here is safe to touch from another.
//
// Coordinates: "global" means the stage's own coordinates (the design space, 1136 x 640 by
// default), before the stage is fitted to the window. A mask that is not itself in the tree lies
// in the coordinate space of the masked object's parent; such a hit area in its owner's space.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Events.h"
#include "platform/display/Geometry.h"

namespace platform::display {

class DisplayObjectContainer;
class Stage;

enum class DisplayKind { Object, Shape, Container, Text, Bitmap, Video };

// What a pointer finds at a point: whether anything drawn is there, and which object takes the
// event. A hit without a target (a shape, a bitmap) belongs to the nearest container above it;
// when that container's pointer input is off, the drawing is transparent and the pointer reaches
// whatever lies beneath.
struct HitResult {
  bool hit = false;
  DisplayObject* target = nullptr;
};

class DisplayObject : public core::EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;

  virtual DisplayKind kind() const { return DisplayKind::Object; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v);  // both axes
  // Degrees, clockwise; kept within (-180, 180].
  double rotation() const { return rotation_; }
  void setRotation(double degrees);
  // 0..1, clamped.
  double alpha() const { return alpha_; }
  void setAlpha(double v);
  bool visible() const { return visible_; }
  void setVisible(bool v);

  // The size of the object's bounds in its parent's space; setting one scales the object.
  virtual double width() const;
  virtual double height() const;
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  const ColorTransform& colorTransform() const { return colorTransform_; }
  void setColorTransform(const ColorTransform& ct);

  // Only the parts of this object under the mask's filled shapes are drawn and take the pointer.
  // The mask itself is not drawn.
  const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
  void setMask(std::shared_ptr<DisplayObject> mask);
  // Where a container takes the pointer, in place of its own drawing and its children's: the
  // hit area's filled shapes, whether or not the hit area is visible.
  const std::shared_ptr<DisplayObject>& hitArea() const { return hitArea_; }
  void setHitArea(std::shared_ptr<DisplayObject> area);
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }

  // A hint to the renderer that this subtree changes rarely and may be drawn from a cached image.
  bool cacheAsBitmap() const { return cacheAsBitmap_; }
  void setCacheAsBitmap(bool v);
  const std::vector<Filter>& filters() const { return filters_; }
  void setFilters(std::vector<Filter> f);
  // Nine-slice scaling: when the object is scaled, the parts of its drawing outside this
  // rectangle (in its own coordinates) keep their size, and only the centre stretches.
  const std::optional<Rectangle>& scale9Grid() const { return scale9Grid_; }
  void setScale9Grid(std::optional<Rectangle> grid);

  // This object's transform within its parent.
  Matrix matrix() const;
  // From this object's coordinates to global (stage) coordinates.
  Matrix concatenatedMatrix() const;
  // From its parent's coordinates to global ones (a detached mask's or hit area's owner space).
  Matrix parentMatrix() const;
  // The bounds of this object (and its children) in the coordinates of `space`
  // (nullptr: this object's own coordinates).
  Rectangle getBounds(const DisplayObject* space) const;
  // Bounds of the drawing in the space that `m` maps this object's coordinates to.
  virtual Rectangle boundsIn(const Matrix& m) const;
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  // Whether the global point lies on this object: within its bounds, or with `shapeFlag` on its
  // actual drawing (masks honoured).
  bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
  // The pointer's last position in this object's coordinates (0 when not on a stage).
  double mouseX() const;
  double mouseY() const;

  DisplayObjectContainer* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  // The topmost ancestor (itself when it has no parent).
  DisplayObject* root() const;
  std::shared_ptr<DisplayObject> self() { return weak_from_this().lock(); }

  // With capture and bubble phases along the object's ancestors.
  bool dispatchEvent(core::Event& e) override;

  // Changes whenever this object's drawing or anything below it changes.
  std::uint64_t version() const { return version_; }
  // Marks the drawing as changed (after changing a Bitmap's pixels in place, for instance).
  void invalidate() { contentChanged(); }
  // Used as another object's mask or hit area: not drawn as ordinary content.
  bool isMask() const { return maskOwner_ != nullptr; }
  bool isHitArea() const { return hitAreaOwner_ != nullptr; }
  DisplayObject* maskOwner() const { return maskOwner_; }

  // The object's own drawing (without children) in its own coordinates.
  virtual Rectangle contentBounds() const { return {}; }
  // Whether the object's own drawing covers the local point.
  virtual bool contentContains(Point /*local*/) const { return false; }
  // Whether anything drawn by this object or its children covers the global point, with
  // `parentToGlobal` the concatenated matrix of its parent. Masks are honoured; invisible
  // objects count only when `ignoreVisible` (a hidden mask or hit area still works).
  virtual bool hitShape(Point global, const Matrix& parentToGlobal, bool ignoreVisible = false) const;
  // Pointer targeting (see HitResult).
  virtual HitResult hitInput(Point global, const Matrix& parentToGlobal);
  // Whether a pointer over this object may take it as a target (containers and text fields).
  virtual bool isInteractive() const { return false; }

  // For the renderer and the frame loop.
  static std::uint64_t liveCount();

 protected:
  // This object's drawing changed.
  void contentChanged();
  // Its place in the parent changed (position, scale, alpha, visibility...).
  void transformChanged();
  // Whether the global point passes this object's mask (true without a mask).
  bool passesMask(Point global, const Matrix& parentToGlobal) const;
  // The coordinate space of a detached mask or hit area: its owner's parent.
  Matrix ownerSpace() const;

  // Set by a movie clip, so that the frame walk finds clips without a cast of every object.
  bool movieClip_ = false;

 private:
  friend class DisplayObjectContainer;
  friend class Stage;
  DisplayObject* up() const;

  std::string name_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool mouseEnabled_ = true;
  bool cacheAsBitmap_ = false;
  ColorTransform colorTransform_;
  std::shared_ptr<DisplayObject> mask_;
  std::shared_ptr<DisplayObject> hitArea_;
  std::vector<Filter> filters_;
  std::optional<Rectangle> scale9Grid_;
  DisplayObjectContainer* parent_ = nullptr;
  Stage* stage_ = nullptr;
  DisplayObject* maskOwner_ = nullptr;
  DisplayObject* hitAreaOwner_ = nullptr;
  std::uint64_t version_ = 1;
  std::size_t slot_;  // place in the registry of live objects
};

namespace detail {
// Every live display object, in order of creation (the per-frame broadcast walks it).
void forEachLiveObject(const std::function<void(DisplayObject&)>& fn);
}  // namespace detail

}  // namespace platform::display
