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
  // The same, only when the tree changed since the last draw; returns whether it drew.
  bool renderIfChanged(display::Stage& stage);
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
  // Draws a leaf (a shape or a text field), or a container cached as a bitmap, from an image made
  // the first time it was drawn, or once it was drawn twice alike (content, scale, turn and
  // colour) after a change; false when it must be drawn directly: it changed since the last
  // frame, or it is too large to keep.
  bool drawCachedLeaf(cairo_t* cr, display::DisplayObject& o, const display::Matrix& m, const display::ColorTransform& ct);

  int width_, height_;
  cairo_surface_t* surface_ = nullptr;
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
    cairo_surface_t* surface = nullptr;
    int dx = 0, dy = 0;  // the image's corner from the object's whole-pixel origin
    int lastUsed = 0;
  };
  std::map<const void*, RasterEntry> rasters_;
  std::map<const void*, BitmapEntry> bitmaps_;
  std::map<const void*, TextEntry> texts_;
};

}  // namespace platform::render
