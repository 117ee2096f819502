#pragma once
// Draws the display tree into an RGBA image with cairo (text with pango, as plain text):
// transforms, alpha and colour transforms, masks, even-odd fills, lines, nine-slice scaling,
// bitmaps, video surfaces and the glow and shadow filters.
//
// Ownership: the renderer owns its image and its caches (decoded bitmaps, text layouts); it keeps
// only weak references to display objects. Threading: the loop's thread only.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/display/Display.h"

namespace platform::render {

class Renderer {
 public:
  // The image, in pixels (the screen or window size).
  Renderer(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the stage fitted into the image by its scale mode and alignment, with black bars
  // around it in show-all mode. The stage's screen size should be the image's size (the
  // backends keep them equal); otherwise the screen is scaled to the image.
  void render(display::Stage& stage);
  // The same, only when the tree changed since the last draw, and then only the part of the
  // image that changed, over the picture kept from the last draw; returns whether it drew.
  // The image is the same as a full render would make.
  bool renderIfChanged(display::Stage& stage);
  // A box of the image, in pixels.
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
  };
  // The boxes the last render painted (the whole image after a full redraw), apart from each
  // other; what a window must upload. Empty when the last call drew nothing.
  const std::vector<Area>& changedAreas() const { return areas_; }
  // Draws one object and its children over the image, with `m` from the object's parent's
  // coordinates to pixels.
  void renderObject(display::DisplayObject& obj, const display::Matrix& m);
  void clear(std::uint32_t argb);

  // The image: cairo's 32-bit premultiplied ARGB words in native byte order, stride() bytes a row.
  const std::uint8_t* data() const;
  int stride() const;
  // One pixel as straight 0xAARRGGBB (0 outside the image).
  std::uint32_t pixel(int x, int y) const;
  core::Result<void> writePng(const std::string& path) const;

  // Drawing statistics of the last render.
  int objectsDrawn() const { return drawn_; }
  // Whether the last render drew the whole image.
  bool lastWasFull() const { return lastFull_; }
  // Bytes held by the images the renderer keeps (leaves, cached containers, bitmaps, video).
  std::size_t cacheBytes() const;

 private:
  void drawObject(cairo_t* cr, display::DisplayObject& o, const display::Matrix& parent,
                  const display::ColorTransform& ct, bool maskMode);
  void drawContent(cairo_t* cr, display::DisplayObject& o, const display::Matrix& m,
                   const display::ColorTransform& ct, bool maskMode);
  void drawLayered(cairo_t* cr, display::DisplayObject& o, const display::Matrix& parent,
                   const display::ColorTransform& ct, bool maskMode);
  void drawScale9(cairo_t* cr, display::DisplayObject& o, const display::Matrix& parent,
                  const display::ColorTransform& ct, bool maskMode);
  void drawGraphics(cairo_t* cr, const display::Graphics& g, const display::Matrix& m,
                    const display::ColorTransform& ct, bool maskMode);
  void drawText(cairo_t* cr, display::TextField& t, const display::Matrix& m, const display::ColorTransform& ct);
  void drawImage(cairo_t* cr, cairo_surface_t* img, double w, double h, bool smooth, const display::Matrix& m,
                 const display::ColorTransform& ct, bool maskMode);
  // Whether the mask could be applied as a clip path (a single filled shape); sets the clip.
  bool clipToMask(cairo_t* cr, const display::DisplayObject& mask, const display::Matrix& maskToDevice);
  display::Matrix maskMatrix(const display::DisplayObject& owner, const display::Matrix& ownerParent) const;
  cairo_surface_t* bitmapSurface(const std::shared_ptr<display::BitmapData>& d);
  cairo_surface_t* videoSurface(display::VideoSurface& v);
  void drawBody(cairo_t* cr, display::DisplayObject& o, const display::Matrix& parent,
                const display::ColorTransform& ct, bool maskMode);
  void prune();
  void paint(display::Stage& stage, bool whole);

  // Change tracking: each object drawn in the last frame, with what its pixels depended on and
  // where they landed. A walk before each frame compares the tree with these, and the screen boxes
  // of whatever differs (before and after) are what gets redrawn.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    Box united(const Box& o) const;
    bool meets(const Box& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  // How an object takes part: on its own, as a whole (filters, masks, nine slices, a cached
  // container: any change inside repaints all of it), or inside such a whole.
  enum class Role : std::uint8_t { Own, Whole, Inside };
  struct Seen {
    std::weak_ptr<display::DisplayObject> owner;
    std::uint64_t version = 0;
    std::uint64_t content = 0;     // a bitmap's data or a container's own drawing
    const void* data = nullptr;    // a bitmap's data
    display::Matrix m;
    display::ColorTransform ct;
    const void* mask = nullptr;
    std::uint64_t maskVersion = 0;
    display::Matrix maskM;
    Box box;   // what a change repaints (its own drawing; all of it for a whole)
    Box tree;  // with everything below it, to pass over when it misses the region
    Role role = Role::Own;
    int walk = 0;
    bool before = false;  // on screen in the walk before this one
  };
  // Walks the tree as drawing would, comparing with the last walk and adding what changed to
  // the region; returns whether anything of `o` changed, and its box with what is below.
  bool track(display::DisplayObject& o, const display::Matrix& parent, const display::ColorTransform& parentCt,
             bool inside, bool direct, Box& tree);
  void damage(const Box& b);
  // Whether the kept picture may be used: same size, same fit, same stage colour.
  bool sameFrameAsLast(const display::Stage& stage) const;
  Box toBox(const display::Rectangle& r) const;
  bool culled(const display::DisplayObject& o) const;
  // A mask drawn as a clip path (one filled shape, no lines).
  static bool isClipMask(const display::DisplayObject& mask);

  std::unordered_map<const display::DisplayObject*, Seen> seen_;
  std::vector<Box> region_;
  std::vector<Area> areas_;
  int walk_ = 0;
  bool anyPending_ = false;  // a leaf drawn directly waits for its image (it will look a bit different)
  bool lastFull_ = false;
  bool cull_ = false;
  bool tracking_ = false;  // drawing the stage after a walk (not a single object)
  int layered_ = 0;  // inside a layer, drawn in its own coordinates: nothing is passed over
  bool haveLast_ = false;
  display::Matrix lastScreen_;
  std::uint32_t lastColor_ = 0;
  // Draws a leaf (a shape or a text field), or a container cached as a bitmap, from an image made
  // the first time it was drawn, or once it was drawn twice alike (content, scale, turn and
  // colour) after a change; false when it must be drawn directly: it changed since the last
  // frame, or it is too large to keep.
  bool drawCachedLeaf(cairo_t* cr, display::DisplayObject& o, const display::Matrix& m, const display::ColorTransform& ct);
  // Whether the leaf is drawn from its image this frame (`known`: it was on screen the frame
  // before); keeps the matrix the image is to be made with.
  bool decideImage(display::DisplayObject& o, const display::Matrix& m, const display::ColorTransform& ct, bool known);

  int width_, height_;
  cairo_surface_t* surface_ = nullptr;
  // Where a part of the picture is drawn before its boxes are copied over surface_.
  cairo_surface_t* scratch_ = nullptr;
  std::uint64_t drawnVersion_ = 0;
  int drawnW_ = 0, drawnH_ = 0;
  int drawn_ = 0;
  int frames_ = 0;
  // Above 0 while drawing a nine-slice object (one object at nine scales) or filling a cached
  // image: the parts are drawn directly.
  int inScale9_ = 0;
  // The stage's screen matrix for the present render (maps global coordinates to pixels).
  display::Matrix screen_;

  struct BitmapEntry {
    std::weak_ptr<void> alive;
    std::uint64_t version = 0;
    cairo_surface_t* surface = nullptr;
    int lastUsed = 0;
  };
  struct TextEntry {
    std::weak_ptr<display::DisplayObject> owner;
    std::uint64_t version = 0;
    void* measurer = nullptr;
    struct _PangoLayout* layout = nullptr;
    int lastUsed = 0;
  };
  struct RasterEntry {
    std::weak_ptr<display::DisplayObject> owner;
    std::uint64_t version = 0;
    double a = 0, b = 0, c = 0, d = 0;
    display::ColorTransform ct;
    cairo_surface_t* surface = nullptr;  // made when first drawn after `ready`
    bool ready = false;                  // drawn from its image (made with `made`)
    display::Matrix made;
    int dx = 0, dy = 0;  // the image's corner from the object's whole-pixel origin
    int lastUsed = 0;
  };
  std::map<const void*, RasterEntry> rasters_;
  std::map<const void*, BitmapEntry> bitmaps_;
  std::map<const void*, TextEntry> texts_;
};

}  // namespace platform::render
