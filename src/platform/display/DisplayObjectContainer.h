#pragma once
// Containers of the display tree: DisplayObjectContainer (ordered children) and Sprite (a
// container with its own vector drawing, drag and button flags).
// Ownership: a container holds its children by shared_ptr; removing a child drops that
// reference. Loop thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform::display {

class DisplayObjectContainer : public DisplayObject {
 public:
  DisplayObjectContainer() = default;
  ~DisplayObjectContainer() override;

  DisplayKind kind() const override { return DisplayKind::Container; }
  bool isInteractive() const override { return true; }

  // Adds on top (or at `index`, 0 at the bottom). A child of another container moves here; a
  // child of this one moves to the new place. Throws std::invalid_argument when the child is
  // null, this container itself or one of its ancestors, and std::out_of_range for a bad index.
  std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
  std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
  // Returns the removed child, or nullptr when it is not a child of this container.
  std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
  std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) { return removeChild(child.get()); }
  std::shared_ptr<DisplayObject> removeChildAt(int index);
  void removeChildren();
  // nullptr when the index is outside 0..numChildren()-1.
  std::shared_ptr<DisplayObject> getChildAt(int index) const;
  // -1 when not a child.
  int getChildIndex(const DisplayObject* child) const;
  int getChildIndex(const std::shared_ptr<DisplayObject>& child) const { return getChildIndex(child.get()); }
  // Throws std::invalid_argument when not a child, std::out_of_range for a bad index.
  void setChildIndex(const DisplayObject* child, int index);
  void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) { setChildIndex(child.get(), index); }
  void swapChildren(const DisplayObject* a, const DisplayObject* b);
  // True for this container itself and every object below it.
  bool contains(const DisplayObject* obj) const;
  bool contains(const std::shared_ptr<DisplayObject>& obj) const { return contains(obj.get()); }
  int numChildren() const { return static_cast<int>(children_.size()); }
  // The first child with that name, or nullptr.
  std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
  template <class T>
  std::shared_ptr<T> getChildByNameAs(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(getChildByName(name));
  }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

  // When false, the children never take the pointer themselves: a hit on them targets this container.
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }

  Rectangle boundsIn(const Matrix& m) const override;
  bool hitShape(Point global, const Matrix& parentToGlobal, bool ignoreVisible = false) const override;
  HitResult hitInput(Point global, const Matrix& parentToGlobal) override;

 protected:
  // Called after a child left this container; `child` is still alive.
  virtual void childRemoved(DisplayObject* /*child*/) {}
  // Own drawing of the container, if any (a Sprite's graphics).
  virtual const Graphics* ownGraphics() const { return nullptr; }

 private:
  friend class MovieClip;
  void insertChild(std::shared_ptr<DisplayObject> child, int index);
  std::vector<std::shared_ptr<DisplayObject>> children_;
  bool mouseChildren_ = true;
};

class Sprite : public DisplayObjectContainer {
 public:
  Sprite() : graphics_(this) {}
  static std::shared_ptr<Sprite> create(std::string name = {}) {
    auto s = std::make_shared<Sprite>();
    s->setName(std::move(name));
    return s;
  }

  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }

  // A hand cursor over the sprite while buttonMode and useHandCursor are both on.
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool v) { buttonMode_ = v; }
  bool useHandCursor() const { return useHandCursor_; }
  void setUseHandCursor(bool v) { useHandCursor_ = v; }

  // The sprite follows the pointer (keeping its offset unless lockCenter) until stopDrag, within
  // `bounds` (in the parent's coordinates) when given.
  void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
  void stopDrag();

  Rectangle contentBounds() const override { return graphics_.bounds(); }
  bool contentContains(Point local) const override { return graphics_.contains(local); }

 protected:
  const Graphics* ownGraphics() const override { return &graphics_; }

 private:
  Graphics graphics_;
  bool buttonMode_ = false;
  bool useHandCursor_ = true;
};

// A leaf with vector drawing. It never takes the pointer itself: a hit on it targets its container.
class Shape : public DisplayObject {
 public:
  Shape() : graphics_(this) {}
  static std::shared_ptr<Shape> create(std::string name = {}) {
    auto s = std::make_shared<Shape>();
    s->setName(std::move(name));
    return s;
  }
  DisplayKind kind() const override { return DisplayKind::Shape; }
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }
  Rectangle contentBounds() const override { return graphics_.bounds(); }
  Rectangle boundsIn(const Matrix& m) const override;
  bool contentContains(Point local) const override { return graphics_.contains(local); }

 private:
  Graphics graphics_;
};

}  // namespace platform::display
