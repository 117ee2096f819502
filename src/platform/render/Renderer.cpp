#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/TextLayout.h"

namespace platform::render {
using namespace platform::display;

namespace {
constexpr int PRUNE_EVERY = 60;   // frames between cache clean-ups
constexpr int FORGET_AFTER = 120; // frames a cache entry may stay unused
constexpr double MAX_CACHED_AREA = 512.0 * 512.0;  // larger leaves are drawn directly

// Replaces the context's matrix and does not combine with it, so callers pass the full
// local-to-device matrix each time.
void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cr, &cm);
}

// Returns false when the transformed alpha is zero or less, and the caller then skips the item. In
// mask mode the source is opaque black whatever the item's colour or alpha, because only coverage
// counts there: a fill with alpha 0.1 masks as fully as a solid one.
bool sourceColour(cairo_t* cr, std::uint32_t rgb, double alpha, const ColorTransform& ct, bool maskMode) {
  if (maskMode) {
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    return true;
  }
  double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF, a = alpha;
  ct.apply(r, g, b, a);
  if (a <= 0) return false;
  cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
  return true;
}

// cairo transforms each point by the matrix in force when it is added, so the matrix must be set
// before this call. Changing it afterwards leaves the path where it is and affects only the pen.
void appendPath(cairo_t* cr, const std::vector<PathOp>& ops) {
  for (const auto& op : ops) {
    switch (op.kind) {
      case PathOp::Kind::Move: cairo_move_to(cr, op.p1.x, op.p1.y); break;
      case PathOp::Kind::Line: cairo_line_to(cr, op.p1.x, op.p1.y); break;
      case PathOp::Kind::Cubic: cairo_curve_to(cr, op.p1.x, op.p1.y, op.p2.x, op.p2.y, op.p3.x, op.p3.y); break;
      case PathOp::Kind::Close: cairo_close_path(cr); break;
    }
  }
}

// Clamping comes before the rounding, so 255 becomes 255.5 and truncates to 255 instead of
// wrapping; 178.8 becomes 179.
std::uint8_t clamp8(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); }

// A box blur of one alpha plane along x and then y, `passes` times (three come close to a
// gaussian).
void boxBlur(std::vector<float>& a, int w, int h, double rx, double ry, int passes) {
  std::vector<float> tmp(a.size());
  // One pass over `lines` rows or columns, where `step` leads to the next sample and `lineStep` to
  // the next line. A running sum over 2r+1 samples makes the cost independent of the radius.
  // Samples outside the image count as zero while the divisor stays the same, so the result fades
  // at the borders. With r = 1 and samples 3, 0, 0, 0 the sum starts at 3 and the output is 1, 1,
  // 0, 0.
  auto pass1d = [&](int len, int lines, int step, int lineStep, int r) {
    if (r <= 0) return;
    float norm = 1.0f / static_cast<float>(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
      float* src = a.data() + static_cast<std::ptrdiff_t>(l) * lineStep;
      float* dst = tmp.data() + static_cast<std::ptrdiff_t>(l) * lineStep;
      float sum = 0;
      for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < len) sum += src[static_cast<std::ptrdiff_t>(i) * step];
      for (int i = 0; i < len; ++i) {
        dst[static_cast<std::ptrdiff_t>(i) * step] = sum * norm;
        int out = i - r, in = i + r + 1;
        if (out >= 0) sum -= src[static_cast<std::ptrdiff_t>(out) * step];
        if (in < len) sum += src[static_cast<std::ptrdiff_t>(in) * step];
      }
      // The results are copied back only when the line is done, because the running sum still
      // subtracts original samples behind the current one.
      for (int i = 0; i < len; ++i) src[static_cast<std::ptrdiff_t>(i) * step] = dst[static_cast<std::ptrdiff_t>(i) * step];
    }
  };
  // Radii are rounded to whole pixels, and a radius of 0 skips that axis: a blur of 4 at scale 1
  // gives 4/6, so radius 1, while a blur of 2 gives 2/6 and no blur.
  int irx = static_cast<int>(std::lround(rx)), iry = static_cast<int>(std::lround(ry));
  for (int p = 0; p < passes; ++p) {
    pass1d(w, h, 1, w, irx);
    pass1d(h, w, w, 1, iry);
  }
}

// Draws the filter's glow or shadow under the image (or alone, knocked out), in place.
void applyFilter(cairo_surface_t* surf, const Filter& f, double scale) {
  // cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards, or
  // it may work from stale data.
  cairo_surface_flush(surf);
  int w = cairo_image_surface_get_width(surf), h = cairo_image_surface_get_height(surf);
  int stride = cairo_image_surface_get_stride(surf);
  std::uint8_t* data = cairo_image_surface_get_data(surf);
  std::vector<float> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) a[static_cast<std::size_t>(y * w + x)] = static_cast<float>(row[x] >> 24) / 255.0f;
  }
  // The blur below overwrites `a`, but the compositing loop also needs the sharp alpha to know
  // where the content covers the shadow.
  std::vector<float> content = a;
  // Three passes of a box of this radius spread about as far as the blur's size.
  boxBlur(a, w, h, f.blurX * scale / 6, f.blurY * scale / 6, 3);
  int dx = 0, dy = 0;
  if (f.kind == Filter::Kind::DropShadow) {
    double rad = f.angle * M_PI / 180.0;
    // Whole-pixel offset of the shadow, with y pointing down: distance 4 at 45 degrees and scale 1
    // gives 2.83 on both axes, so 3 right and 3 down.
    dx = static_cast<int>(std::lround(f.distance * scale * std::cos(rad)));
    dy = static_cast<int>(std::lround(f.distance * scale * std::sin(rad)));
  }
  double cr = (f.color >> 16) & 0xFF, cg = (f.color >> 8) & 0xFF, cb = f.color & 0xFF;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      int sx = x - dx, sy = y - dy;
      double sa = 0;
      // Reading at x - dx moves the shadow by +dx, and positions outside the image give no shadow.
      // Strength is applied and capped before alpha: a blurred 0.5 with strength 3 is capped at 1,
      // then alpha 0.4 gives 0.4.
      if (sx >= 0 && sy >= 0 && sx < w && sy < h) sa = std::min(1.0, a[static_cast<std::size_t>(sy * w + sx)] * f.strength) * f.alpha;
      double ca = content[static_cast<std::size_t>(y * w + x)];
      std::uint32_t px = row[x];
      double pr = (px >> 16) & 0xFF, pg = (px >> 8) & 0xFF, pb = px & 0xFF, pa = px >> 24;
      double keep = f.knockout ? 0 : 1;
      // Premultiplied: the content over the shadow, or the shadow outside the content.
      double outA = keep * pa + sa * 255 * (1 - ca);
      double outR = keep * pr + cr * sa * (1 - ca);
      double outG = keep * pg + cg * sa * (1 - ca);
      double outB = keep * pb + cb * sa * (1 - ca);
      row[x] = (static_cast<std::uint32_t>(clamp8(outA)) << 24) | (static_cast<std::uint32_t>(clamp8(outR)) << 16) |
               (static_cast<std::uint32_t>(clamp8(outG)) << 8) | clamp8(outB);
    }
  }
  cairo_surface_mark_dirty(surf);
}

// A copy of an image with a colour transform applied to every pixel.
cairo_surface_t* transformed(cairo_surface_t* src, const ColorTransform& ct) {
  cairo_surface_flush(src);
  int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(out);
  const std::uint8_t* sd = cairo_image_surface_get_data(src);
  std::uint8_t* dd = cairo_image_surface_get_data(out);
  for (int y = 0; y < h; ++y) {
    auto* s = reinterpret_cast<const std::uint32_t*>(sd + static_cast<std::ptrdiff_t>(y) * ss);
    auto* d = reinterpret_cast<std::uint32_t*>(dd + static_cast<std::ptrdiff_t>(y) * ds);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = s[x];
      double a = (p >> 24) / 255.0;
      double r = 0, g = 0, b = 0;
      // Stored colours are premultiplied, so they are divided by alpha before the transform and
      // multiplied by the new alpha after it. A fully transparent pixel has no colour to recover
      // and enters as black, which also avoids dividing by zero.
      if (a > 0) {
        r = ((p >> 16) & 0xFF) / a;
        g = ((p >> 8) & 0xFF) / a;
        b = (p & 0xFF) / a;
      }
      ct.apply(r, g, b, a);
      d[x] = (static_cast<std::uint32_t>(clamp8(a * 255)) << 24) | (static_cast<std::uint32_t>(clamp8(r * a)) << 16) |
             (static_cast<std::uint32_t>(clamp8(g * a)) << 8) | clamp8(b * a);
    }
  }
  cairo_surface_mark_dirty(out);
  // The caller owns the new surface and must destroy it.
  return out;
}

// The mean scale by area, used to size filters: scaling by 2 and 8 gives sqrt(16) = 4. The
// absolute value keeps mirrored matrices, whose determinant is negative, from producing NaN.
double matrixScale(const Matrix& m) { return std::sqrt(std::abs(m.determinant())); }

// Copies w x h straight-alpha RGBA pixels into an ARGB32 surface of that size, which holds
// them premultiplied.
void copyPremultiplied(const std::uint8_t* in, int w, int h, cairo_surface_t* surface) {
  int stride = cairo_image_surface_get_stride(surface);
  std::uint8_t* out = cairo_image_surface_get_data(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = in + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
      std::uint32_t a = p[3];
      // Integer rounding to the nearest step: colour 200 at alpha 128 gives (25600 + 127) / 255 =
      // 100.
      auto pm = [&](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

// Sizes below 1 are raised to 1, so the surface has at least one pixel and stage fitting never
// scales to zero width or height.
Renderer::Renderer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
}

Renderer::~Renderer() {
  for (auto& [k, e] : bitmaps_) cairo_surface_destroy(e.surface);
  for (auto& [k, e] : rasters_) cairo_surface_destroy(e.surface);
  for (auto& [k, e] : texts_) g_object_unref(reinterpret_cast<PangoLayout*>(e.layout));
  if (scratch_) cairo_surface_destroy(scratch_);
  cairo_surface_destroy(surface_);
}

void Renderer::resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  cairo_surface_destroy(surface_);
  width_ = width;
  height_ = height;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  // width_ is at least 1, so a drawn width of 0 can never match and the next renderIfChanged()
  // draws even if the stage did not change. Pointers from data() die with the old surface.
  drawnW_ = 0;
}

const std::uint8_t* Renderer::data() const {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}
int Renderer::stride() const { return cairo_image_surface_get_stride(surface_); }

// Returns straight-alpha ARGB, and 0 outside the image or for a transparent pixel. Undoing the
// premultiplication loses precision at low alpha: colour 200 at alpha 128 is stored as 100 and
// comes back as (25500 + 64) / 128 = 199.
std::uint32_t Renderer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride())[x];
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto un = [&](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

core::Result<void> Renderer::writePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) return core::makeError("io", "cannot write " + path + ": " + cairo_status_to_string(st));
  return {};
}

void Renderer::clear(std::uint32_t argb) {
  haveLast_ = false;
  cairo_t* cr = cairo_create(surface_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

namespace {
// Pixels around every box: antialiased edges, whole-pixel placement of cached images and the
// smoothing of scaled images reach that far past an object's bounds.
constexpr int MARGIN = 3;
// The region is kept as a few boxes; beyond that, the nearest are merged.
constexpr std::size_t MAX_BOXES = 12;
// Boxes closer than this (in added pixels when merged) become one.
constexpr long long MERGE_SLACK = 64 * 64;
// A region covering more than this share of the image is drawn whole.
constexpr double WHOLE_SHARE = 0.6;
}  // namespace

Renderer::Box Renderer::Box::united(const Box& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Renderer::Box Renderer::toBox(const Rectangle& r) const {
  if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
    return {};
  auto side = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi))); };
  Box b{side(std::floor(r.x) - MARGIN, 0, width_), side(std::floor(r.y) - MARGIN, 0, height_),
        side(std::ceil(r.right()) + MARGIN, 0, width_), side(std::ceil(r.bottom()) + MARGIN, 0, height_)};
  return b.empty() ? Box{} : b;
}

void Renderer::damage(const Box& b) {
  if (!b.empty()) region_.push_back(b);
}

bool Renderer::sameFrameAsLast(const Stage& stage) const {
  return haveLast_ && drawnW_ == width_ && drawnH_ == height_ && lastScreen_ == screen_ && lastColor_ == stage.color();
}

bool Renderer::track(DisplayObject& o, const Matrix& parent, const ColorTransform& parentCt, bool inside, bool direct, Box& tree) {
  // What drawing skips is not tracked: a record left unseen repaints where it was.
  if (!o.visible() || o.isMask()) return false;
  ColorTransform ct = parentCt.concat(o.colorTransform());
  ct.alphaMultiplier *= o.alpha();
  if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return false;
  const Matrix m = parent * o.matrix();
  const DisplayKind kind = o.kind();
  const bool scale9 = o.scale9Grid() && (o.scaleX() != 1 || o.scaleY() != 1);
  // A mask of one filled shape clips the drawing as a path: what lies under it is drawn as it
  // would be without it, and only a change of the mask itself repaints all of the masked object.
  const bool clipMask = o.mask() && o.filters().empty() && isClipMask(*o.mask());
  const Role role = inside ? Role::Inside
                    : ((o.mask() && !clipMask) || !o.filters().empty() || scale9 || (kind == DisplayKind::Container && o.cacheAsBitmap()))
                        ? Role::Whole
                        : Role::Own;

  // What this object's own pixels depend on, besides its place and colour.
  std::uint64_t version = o.version(), content = 0;
  const void* data = nullptr;
  Rectangle own;
  const Sprite* sprite = nullptr;
  switch (kind) {
    case DisplayKind::Container:
      // A container's version moves with its children's changes, which they answer for.
      if (role == Role::Own) version = 0;
      sprite = dynamic_cast<const Sprite*>(&o);
      if (sprite) {
        content = sprite->graphics().version();
        own = sprite->graphics().boundsIn(m);
      }
      break;
    case DisplayKind::Bitmap: {
      auto& bm = static_cast<Bitmap&>(o);
      if (bm.bitmapData()) {
        data = bm.bitmapData().get();
        content = bm.bitmapData()->version();
      }
      own = o.boundsIn(m);
      break;
    }
    case DisplayKind::Text:
      own = o.boundsIn(m).united(m.applyBounds(o.contentBounds()));
      break;
    default:
      own = o.boundsIn(m);
      break;
  }
  const void* mask = o.mask().get();
  std::uint64_t maskVersion = 0;
  Matrix maskM;
  if (mask) {
    maskVersion = o.mask()->version();
    maskM = maskMatrix(o, parent);
  }

  auto [it, fresh] = seen_.try_emplace(&o);
  Seen& s = it->second;
  const bool known = !fresh && !s.owner.expired() && s.walk == walk_ - 1;
  const bool maskMoved = s.mask != mask || s.maskVersion != maskVersion || !(s.maskM == maskM);
  bool changed = !known || s.role != role || s.version != version || s.content != content || s.data != data || !(s.m == m) ||
                 !(s.ct == ct) || maskMoved;
  // Whether a leaf is drawn from its image is settled here, for every object on screen, and not
  // when it is drawn: a partial redraw passes over most of them, and its picture must come out
  // as a full draw's would, image for image.
  bool childrenDirect = direct || scale9;
  if (!direct && !scale9 && (kind == DisplayKind::Shape || kind == DisplayKind::Text || (kind == DisplayKind::Container && o.cacheAsBitmap()))) {
    auto r = rasters_.find(&o);
    const bool wasDirect = r != rasters_.end() && !r->second.ready && !r->second.owner.expired();
    const bool image = decideImage(o, m, ct, known);
    // Drawn from an image once it holds still, a leaf may differ by a shade at its edges from
    // the frame before, drawn directly: that frame repaints it too.
    if (image && wasDirect) changed = true;
    // A cached container's children are drawn straight into its image.
    if (image && kind == DisplayKind::Container) childrenDirect = true;
  }

  Box mine = toBox(own);
  Box all = mine;
  bool below = false;
  if (kind == DisplayKind::Container) {
    for (const auto& child : static_cast<DisplayObjectContainer&>(o).children()) {
      Box childTree;
      if (track(*child, m, ct, role != Role::Own, childrenDirect, childTree)) below = true;
      all = all.united(childTree);
    }
  }
  if (!o.filters().empty()) {
    // Glows and shadows spread past the drawing.
    const double scale = matrixScale(screen_);
    int ex = 0, ey = 0;
    for (const auto& f : o.filters()) {
      const double d = f.kind == Filter::Kind::DropShadow ? f.distance * scale : 0;
      ex = std::max(ex, static_cast<int>(std::ceil(f.blurX * scale + d)) + 2);
      ey = std::max(ey, static_cast<int>(std::ceil(f.blurY * scale + d)) + 2);
    }
    if (!all.empty())
      all = {std::max(all.x0 - ex, 0), std::max(all.y0 - ey, 0), std::min(all.x1 + ex, width_), std::min(all.y1 + ey, height_)};
  }
  const Box box = role == Role::Whole ? all : mine;
  if (role == Role::Whole) changed = changed || below;
  if (changed && role != Role::Inside) {
    if (known && s.role != Role::Inside) damage(s.box);
    damage(box);
    if (clipMask && maskMoved) {
      if (known) damage(s.tree);
      damage(all);
    }
  }
  s.owner = o.self();
  s.version = version;
  s.content = content;
  s.data = data;
  s.m = m;
  s.ct = ct;
  s.mask = mask;
  s.maskVersion = maskVersion;
  s.maskM = maskM;
  s.box = box;
  s.tree = all;
  s.role = role;
  s.walk = walk_;
  s.before = known;
  tree = all;
  // Not every change inside moves a container's version (a leaf going over to its image does
  // not): what is below answers for it, up to the whole it belongs to.
  return changed || below;
}

bool Renderer::isClipMask(const DisplayObject& mask) {
  if (mask.kind() != DisplayKind::Shape) return false;
  int fills = 0, strokes = 0;
  static_cast<const Shape&>(mask).graphics().forEachItem([&](const GraphicsItem& it) {
    ++(it.kind == GraphicsItem::Kind::Fill ? fills : strokes);
  });
  return fills <= 1 && strokes == 0;
}

bool Renderer::culled(const DisplayObject& o) const {
  if (!cull_ || layered_ || inScale9_) return false;
  auto it = seen_.find(&o);
  if (it == seen_.end() || it->second.walk != walk_) return false;
  for (const Box& b : region_)
    if (b.meets(it->second.tree)) return false;
  return true;
}

bool Renderer::renderIfChanged(Stage& stage) {
  if (!stage.changedSince(drawnVersion_) && !anyPending_ && drawnW_ == width_ && drawnH_ == height_) {
    areas_.clear();
    return false;
  }
  paint(stage, false);
  return !areas_.empty();
}

void Renderer::render(Stage& stage) { paint(stage, true); }

void Renderer::paint(Stage& stage, bool whole) {
  Matrix fit = Matrix::scaling(static_cast<double>(width_) / stage.screenWidth(), static_cast<double>(height_) / stage.screenHeight());
  screen_ = fit * stage.screenMatrix();
  ++walk_;
  region_.clear();
  anyPending_ = false;
  {
    Box ignored;
    const Matrix top = screen_;
    for (const auto& child : stage.children()) track(*child, top, ColorTransform{}, false, false, ignored);
  }
  // Whatever was drawn last time and is not drawn now (removed, hidden, faded out) leaves.
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.walk != walk_) {
      if (it->second.role != Role::Inside) damage(it->second.box);
      it = seen_.erase(it);
    } else {
      ++it;
    }
  }
  if (!sameFrameAsLast(stage)) whole = true;
  if (!whole) {
    // A few boxes: the ones that touch or nearly so become one.
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < region_.size() && !merged; ++i)
        for (std::size_t j = i + 1; j < region_.size() && !merged; ++j) {
          const Box u = region_[i].united(region_[j]);
          if (u.area() <= region_[i].area() + region_[j].area() + MERGE_SLACK) {
            region_[i] = u;
            region_.erase(region_.begin() + static_cast<std::ptrdiff_t>(j));
            merged = true;
          }
        }
    }
    while (region_.size() > MAX_BOXES) {
      std::size_t bi = 0, bj = 1;
      long long best = -1;
      for (std::size_t i = 0; i < region_.size(); ++i)
        for (std::size_t j = i + 1; j < region_.size(); ++j) {
          const long long added = region_[i].united(region_[j]).area() - region_[i].area() - region_[j].area();
          if (best < 0 || added < best) {
            best = added;
            bi = i;
            bj = j;
          }
        }
      region_[bi] = region_[bi].united(region_[bj]);
      region_.erase(region_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    long long area = 0;
    for (const Box& b : region_) area += b.area();
    if (static_cast<double>(area) > WHOLE_SHARE * width_ * height_) whole = true;
  }
  if (whole) region_.assign(1, Box{0, 0, width_, height_});

  ++frames_;
  drawn_ = 0;
  areas_.clear();
  for (const Box& b : region_) areas_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  lastFull_ = whole;
  drawnVersion_ = stage.version();
  drawnW_ = width_;
  drawnH_ = height_;
  haveLast_ = true;
  lastScreen_ = screen_;
  lastColor_ = stage.color();
  if (!areas_.empty()) {
    // A part is drawn unclipped on a scratch image and its boxes copied over the kept picture:
    // cairo cuts every path at the clip before rasterising, and a path cut at a box's edge
    // comes out a shade apart at its antialiased edges from the same path drawn whole.
    if (!whole && (!scratch_ || cairo_image_surface_get_width(scratch_) != width_ || cairo_image_surface_get_height(scratch_) != height_)) {
      if (scratch_) cairo_surface_destroy(scratch_);
      scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    }
    cairo_t* cr = cairo_create(whole ? surface_ : scratch_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The stage's own area in its colour; the bars around it stay black.
    setMatrix(cr, screen_);
    cairo_rectangle(cr, 0, 0, stage.stageWidth(), stage.stageHeight());
    sourceColour(cr, stage.color(), 1, ColorTransform{}, false);
    cairo_fill(cr);
    // A copy: layers shift screen_ while they draw, and the children's parent matrix must not move.
    const Matrix top = screen_;
    cull_ = !whole;
    tracking_ = true;
    drawContent(cr, stage, top, ColorTransform{}, false);
    tracking_ = false;
    cull_ = false;
    cairo_destroy(cr);
    if (!whole) {
      cairo_surface_flush(scratch_);
      cairo_surface_flush(surface_);
      const int stride = cairo_image_surface_get_stride(surface_);
      const std::uint8_t* from = cairo_image_surface_get_data(scratch_);
      std::uint8_t* to = cairo_image_surface_get_data(surface_);
      for (const Box& b : region_)
        for (int y = b.y0; y < b.y1; ++y) {
          const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(b.x0) * 4;
          std::memcpy(to + at, from + at, static_cast<std::size_t>(b.x1 - b.x0) * 4);
        }
      cairo_surface_mark_dirty(surface_);
    }
  }
  if (frames_ % PRUNE_EVERY == 0) prune();
}

void Renderer::renderObject(DisplayObject& obj, const Matrix& m) {
  ++frames_;
  haveLast_ = false;  // the picture is no longer the stage's
  screen_ = obj.parent() ? m * obj.parent()->concatenatedMatrix().inverted() : m;
  cairo_t* cr = cairo_create(surface_);
  drawObject(cr, obj, m, ColorTransform{}, false);
  cairo_destroy(cr);
  if (frames_ % PRUNE_EVERY == 0) prune();
}

// Counts pixel memory of rasters, bitmaps and video frames; text layouts are not included. A 100 x
// 50 image counts 400 * 50 = 20000 bytes.
std::size_t Renderer::cacheBytes() const {
  std::size_t n = 0;
  auto add = [&](cairo_surface_t* sf) {
    if (sf) n += static_cast<std::size_t>(cairo_image_surface_get_stride(sf)) * static_cast<std::size_t>(cairo_image_surface_get_height(sf));
  };
  for (const auto& [k, e] : rasters_) add(e.surface);
  for (const auto& [k, e] : bitmaps_) add(e.surface);
  return n;
}

void Renderer::prune() {
  for (auto it = bitmaps_.begin(); it != bitmaps_.end();) {
    if (it->second.alive.expired() || frames_ - it->second.lastUsed > FORGET_AFTER) {
      cairo_surface_destroy(it->second.surface);
      it = bitmaps_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = rasters_.begin(); it != rasters_.end();) {
    // An object on screen keeps its image although a partial redraw passed over it: made again,
    // the image could land a fraction of a pixel elsewhere than the one shown.
    auto on = seen_.find(static_cast<const DisplayObject*>(it->first));
    const bool shown = on != seen_.end() && on->second.walk == walk_;
    if (it->second.owner.expired() || (frames_ - it->second.lastUsed > FORGET_AFTER && !shown)) {
      cairo_surface_destroy(it->second.surface);
      it = rasters_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.owner.expired() || frames_ - it->second.lastUsed > FORGET_AFTER) {
      g_object_unref(reinterpret_cast<PangoLayout*>(it->second.layout));
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::drawObject(cairo_t* cr, DisplayObject& o, const Matrix& parent, const ColorTransform& parentCt, bool maskMode) {
  if (!o.visible()) return;
  if (!maskMode && o.isMask()) return;
  ColorTransform ct;
  if (!maskMode) {
    ct = parentCt.concat(o.colorTransform());
    ct.alphaMultiplier *= o.alpha();
    if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;  // nothing of it can show
  }
  if (!maskMode && culled(o)) return;
  ++drawn_;
  if (!maskMode && (o.mask() || !o.filters().empty())) {
    ++layered_;
    drawLayered(cr, o, parent, ct, maskMode);
    --layered_;
    return;
  }
  drawBody(cr, o, parent, ct, maskMode);
}

void Renderer::drawBody(cairo_t* cr, DisplayObject& o, const Matrix& parent, const ColorTransform& ct, bool maskMode) {
  // At scale 1 the nine cells would all map onto themselves, so the plain path gives the same
  // picture with one draw.
  if (o.scale9Grid() && (o.scaleX() != 1 || o.scaleY() != 1)) {
    drawScale9(cr, o, parent, ct, maskMode);
    return;
  }
  drawContent(cr, o, parent * o.matrix(), ct, maskMode);
}

// `m` already includes the object's own matrix. A nonzero inScale9_ turns raster caching off for
// everything below; both drawScale9 and drawCachedLeaf raise it, the latter while filling its
// image. drawCachedLeaf returns false when it painted nothing, and the object is then drawn
// directly.
void Renderer::drawContent(cairo_t* cr, DisplayObject& o, const Matrix& m, const ColorTransform& ct, bool maskMode) {
  switch (o.kind()) {
    case DisplayKind::Shape:
      if (maskMode || inScale9_ || !drawCachedLeaf(cr, o, m, ct)) drawGraphics(cr, static_cast<Shape&>(o).graphics(), m, ct, maskMode);
      break;
    case DisplayKind::Container: {
      auto& c = static_cast<DisplayObjectContainer&>(o);
      // A container cached as a bitmap is drawn from one image until something inside changes.
      if (c.cacheAsBitmap() && !maskMode && !inScale9_ && drawCachedLeaf(cr, o, m, ct)) break;
      // A sprite's own graphics come before its children and so lie beneath them.
      if (auto* s = dynamic_cast<Sprite*>(&c)) drawGraphics(cr, s->graphics(), m, ct, maskMode);
      // Children may change the list while drawing only through listeners, which never run here.
      for (const auto& child : c.children()) drawObject(cr, *child, m, ct, maskMode);
      break;
    }
    case DisplayKind::Text:
      if (!maskMode && (inScale9_ || !drawCachedLeaf(cr, o, m, ct))) drawText(cr, static_cast<TextField&>(o), m, ct);
      break;
    case DisplayKind::Bitmap: {
      auto& b = static_cast<Bitmap&>(o);
      if (!b.bitmapData() || b.bitmapData()->width() == 0) break;
      if (cairo_surface_t* img = bitmapSurface(b.bitmapData()))
        drawImage(cr, img, b.bitmapData()->width(), b.bitmapData()->height(), b.smoothing(), m, ct, maskMode);
      break;
    }
    case DisplayKind::Video: {
      auto& v = static_cast<VideoSurface&>(o);
      if (v.videoWidth() <= 0) break;
      Rectangle box = v.contentBounds();
      // The image has one pixel per video pixel, so the matrix is scaled to the box: a 640 x 360
      // frame in a 320 x 180 box gets 0.5 on both axes. The surface belongs to the cache and must
      // not be destroyed here.
      if (cairo_surface_t* img = videoSurface(v))
        drawImage(cr, img, box.width, box.height, v.smoothing(), m * Matrix::scaling(box.width / v.videoWidth(), box.height / v.videoHeight()),
                  ct, maskMode);
      break;
    }
    case DisplayKind::Object:
      break;
  }
}

bool Renderer::decideImage(DisplayObject& o, const Matrix& m, const ColorTransform& ct, bool known) {
  RasterEntry& e = rasters_[&o];
  // An image from before the object last left the screen counts as none: whether it is still
  // kept depends on how many frames were drawn meanwhile, and the picture must not.
  known = known && !e.owner.expired();
  const bool same = known && e.version == o.version() && e.a == m.a && e.b == m.b && e.c == m.c && e.d == m.d && e.ct == ct;
  e.lastUsed = frames_;
  if (same && e.ready) return true;
  // What the object was last seen as, so the next frame can tell whether it held still.
  const auto remember = [&] {
    e.version = o.version();
    e.a = m.a;
    e.b = m.b;
    e.c = m.c;
    e.d = m.d;
    e.ct = ct;
  };
  if (e.surface) cairo_surface_destroy(e.surface);
  e.surface = nullptr;
  e.ready = false;
  if (known && !same) {
    // Changed since it was last drawn (turning, scaling, or drawn anew every frame): an image
    // would serve this one frame only, so it is drawn directly until it stays as it is for a
    // frame.
    remember();
    anyPending_ = true;  // the next frame draws it from an image, if it holds still
    return false;
  }
  Rectangle b = o.boundsIn(m);
  if (o.kind() == DisplayKind::Text) b = b.united(m.applyBounds(o.contentBounds()));
  if (b.isEmpty() || b.width * b.height > MAX_CACHED_AREA) {
    rasters_.erase(&o);
    return false;
  }
  // The image itself is made when it is first drawn, from this frame's matrix: the same pixels
  // whichever frame that is.
  e.ready = true;
  e.made = m;
  e.owner = o.self();
  remember();
  return true;
}

bool Renderer::drawCachedLeaf(cairo_t* cr, DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  if (!tracking_ && !decideImage(o, m, ct, true)) return false;
  auto it = rasters_.find(&o);
  if (it == rasters_.end() || !it->second.ready) return false;
  RasterEntry& e = it->second;
  if (!e.surface) {
    const Matrix& made = e.made;
    Rectangle b = o.boundsIn(made);
    if (o.kind() == DisplayKind::Text) b = b.united(made.applyBounds(o.contentBounds()));
    // A pixel of margin for antialiasing and round line caps.
    int x0 = static_cast<int>(std::floor(b.x)) - 1, y0 = static_cast<int>(std::floor(b.y)) - 1;
    int x1 = static_cast<int>(std::ceil(b.right())) + 1, y1 = static_cast<int>(std::ceil(b.bottom())) + 1;
    e.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    cairo_t* ic = cairo_create(e.surface);
    Matrix local = Matrix::translation(-x0, -y0) * made;
    // Drawn directly into the image: its parts need no images of their own.
    ++inScale9_;
    if (o.kind() == DisplayKind::Shape) drawGraphics(ic, static_cast<Shape&>(o).graphics(), local, e.ct, false);
    else if (o.kind() == DisplayKind::Text) drawText(ic, static_cast<TextField&>(o), local, e.ct);
    else drawContent(ic, o, local, e.ct, false);
    --inScale9_;
    cairo_destroy(ic);
    e.dx = x0 - static_cast<int>(std::floor(made.tx));
    e.dy = y0 - static_cast<int>(std::floor(made.ty));
  }
  // Moved by a fraction of a pixel since the image was made, the leaf lands on whole pixels.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, e.surface, std::floor(m.tx) + e.dx, std::floor(m.ty) + e.dy);
  cairo_paint(cr);
  return true;
}

void Renderer::drawGraphics(cairo_t* cr, const Graphics& g, const Matrix& m, const ColorTransform& ct, bool maskMode) {
  g.forEachItem([&](const GraphicsItem& item) {
    // Set anew for each item, because a hairline before it leaves the identity matrix behind.
    setMatrix(cr, m);
    if (item.kind == GraphicsItem::Kind::Fill) {
      if (!sourceColour(cr, item.fill.color, item.fill.alpha, ct, maskMode)) return;
      cairo_new_path(cr);
      appendPath(cr, item.ops);
      cairo_set_fill_rule(cr, item.fill.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr);
      return;
    }
    if (!sourceColour(cr, item.line.color, item.line.alpha, ct, maskMode)) return;
    cairo_new_path(cr);
    appendPath(cr, item.ops);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (item.line.thickness <= 0) {
      // A hairline: one pixel whatever the scale.
      cairo_identity_matrix(cr);
      cairo_set_line_width(cr, 1);
    } else {
      // The width is in the object's units and grows with the matrix: thickness 2 under a scale of
      // 3 gives 6 pixels.
      cairo_set_line_width(cr, item.line.thickness);
    }
    cairo_stroke(cr);
  });
  cairo_identity_matrix(cr);
}

namespace {
// The light blue behind selected text.
constexpr std::uint32_t SELECTION_COLOR = 0x99C9FF;

// The x of the place before code point `index` of the laid-out text, from the layout's start.
double caretX(PangoLayout* layout, const std::string& text, int index) {
  std::size_t byte = 0;
  for (int i = 0; i < index && byte < text.size(); ++i) {
    ++byte;
    while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) ++byte;
  }
  PangoRectangle pos;
  pango_layout_index_to_pos(layout, static_cast<int>(byte), &pos);
  return static_cast<double>(pos.x) / PANGO_SCALE;
}
}  // namespace

void Renderer::drawText(cairo_t* cr, TextField& t, const Matrix& m, const ColorTransform& ct) {
  Rectangle box = t.contentBounds();
  setMatrix(cr, m);
  if (t.background() && sourceColour(cr, t.backgroundColor(), 1, ct, false)) {
    cairo_rectangle(cr, 0, 0, box.width, box.height);
    cairo_fill(cr);
  }
  std::string shown = t.displayText();
  // Where the text starts in the box; the caret of an empty field stands there too.
  double x = TextField::GUTTER;
  PangoLayout* layout = nullptr;
  if (!shown.empty()) {
    TextEntry& e = texts_[&t];
    if (!e.layout || e.version != t.layoutVersion() || e.owner.expired()) {
      if (e.layout) g_object_unref(reinterpret_cast<PangoLayout*>(e.layout));
      double wrap = t.wordWrap() ? std::max(box.width - 2 * TextField::GUTTER, 1.0) : 0;
      e.layout = reinterpret_cast<struct _PangoLayout*>(makeLayout(shown, t.format(), wrap));
      e.version = t.layoutVersion();
      e.owner = t.self();
    }
    e.lastUsed = frames_;
    layout = reinterpret_cast<PangoLayout*>(e.layout);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double lx = static_cast<double>(logical.x) / PANGO_SCALE, lw = static_cast<double>(logical.width) / PANGO_SCALE;
    if (!t.wordWrap()) {
      // Without wrapping the layout is as wide as its text: place it in the box by the alignment.
      double inner = box.width - 2 * TextField::GUTTER;
      if (t.format().align == TextAlign::Center) x += (inner - lw) / 2;
      else if (t.format().align == TextAlign::Right) x += inner - lw;
      x -= lx;
    }
    if (t.selectionBeginIndex() != t.selectionEndIndex() && sourceColour(cr, SELECTION_COLOR, 1, ct, false)) {
      const double x0 = x + caretX(layout, shown, t.selectionBeginIndex());
      const double x1 = x + caretX(layout, shown, t.selectionEndIndex());
      cairo_rectangle(cr, x0, TextField::GUTTER, x1 - x0, t.format().size * 1.25);
      cairo_fill(cr);
    }
    if (sourceColour(cr, t.format().color, 1, ct, false)) {
      cairo_save(cr);
      cairo_rectangle(cr, 0, 0, box.width, box.height);
      cairo_clip(cr);
      cairo_move_to(cr, x, TextField::GUTTER);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
  } else if (!t.wordWrap() && t.format().align != TextAlign::Left) {
    const double inner = box.width - 2 * TextField::GUTTER;
    x += t.format().align == TextAlign::Center ? inner / 2 : inner;
  }
  if (t.caretShown() && sourceColour(cr, t.format().color, 1, ct, false)) {
    const double cx = std::round(x + (layout ? caretX(layout, shown, t.caretIndex()) : 0)) + 0.5;
    cairo_move_to(cr, cx, TextField::GUTTER);
    cairo_line_to(cr, cx, std::min(box.height - TextField::GUTTER, TextField::GUTTER + t.format().size * 1.25));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  if (t.border() && sourceColour(cr, t.borderColor(), 1, ct, false)) {
    setMatrix(cr, m);
    cairo_rectangle(cr, 0.5, 0.5, std::max(box.width - 1, 0.0), std::max(box.height - 1, 0.0));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  cairo_identity_matrix(cr);
}

void Renderer::drawImage(cairo_t* cr, cairo_surface_t* img, double /*w*/, double /*h*/, bool smooth, const Matrix& m,
                         const ColorTransform& ct, bool maskMode) {
  cairo_surface_t* src = img;
  bool own = false;
  // A change of alpha alone can be done while painting. Other transforms need a temporary copy,
  // which already contains the new alpha, so it is painted without a further factor.
  if (!maskMode && !ct.isAlphaOnly()) {
    src = transformed(img, ct);
    own = true;
  }
  setMatrix(cr, m);
  cairo_set_source_surface(cr, src, 0, 0);
  // The filter belongs to the source pattern, so it has to be set after the source is chosen.
  cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  if (maskMode || own) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, std::clamp(ct.alphaMultiplier, 0.0, 1.0));
  cairo_identity_matrix(cr);
  if (own) cairo_surface_destroy(src);
}

// The owner must have a mask; it is dereferenced unchecked.
Matrix Renderer::maskMatrix(const DisplayObject& owner, const Matrix& ownerParent) const {
  const DisplayObject& mask = *owner.mask();
  // In the tree, the mask stands where it is; off the tree, in the masked object's parent space.
  Matrix parent = mask.parent() ? screen_ * mask.parent()->concatenatedMatrix() : ownerParent;
  return parent * mask.matrix();
}

bool Renderer::clipToMask(cairo_t* cr, const DisplayObject& mask, const Matrix& maskToDevice) {
  if (!isClipMask(mask)) return false;
  const GraphicsItem* only = nullptr;
  static_cast<const Shape&>(mask).graphics().forEachItem([&](const GraphicsItem& it) {
    if (it.kind == GraphicsItem::Kind::Fill) only = &it;
  });
  cairo_new_path(cr);
  if (only) {
    setMatrix(cr, maskToDevice);
    appendPath(cr, only->ops);
    cairo_set_fill_rule(cr, only->fill.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  } else {
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, 0, 0, 0, 0);  // an empty mask shows nothing
  }
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  return true;
}

void Renderer::drawLayered(cairo_t* cr, DisplayObject& o, const Matrix& parent, const ColorTransform& ct, bool maskMode) {
  const Matrix m = parent * o.matrix();
  const auto& filters = o.filters();
  if (o.mask() && filters.empty()) {
    cairo_save(cr);
    if (clipToMask(cr, *o.mask(), maskMatrix(o, parent))) {
      drawBody(cr, o, parent, ct, maskMode);
      cairo_restore(cr);
      return;
    }
    cairo_restore(cr);
  }
  // The region of the screen the object may cover, filters included.
  Rectangle b = o.boundsIn(m);
  double scale = matrixScale(screen_);
  // Each filter works on the result of the one before, so the margins add up. A drop shadow with
  // blur 6 and distance 4 at scale 1 adds 12 on each side, making the region 24 wider.
  for (const auto& f : filters) {
    double ex = f.blurX * scale + (f.kind == Filter::Kind::DropShadow ? f.distance * scale : 0) + 2;
    double ey = f.blurY * scale + (f.kind == Filter::Kind::DropShadow ? f.distance * scale : 0) + 2;
    b = {b.x - ex, b.y - ey, b.width + 2 * ex, b.height + 2 * ey};
  }
  const Matrix maskM = o.mask() ? maskMatrix(o, parent) : Matrix{};
  if (o.mask()) b = b.intersected(o.mask()->boundsIn(maskM));
  b = b.intersected({0, 0, static_cast<double>(width_), static_cast<double>(height_)});
  if (b.isEmpty()) return;
  int bx = static_cast<int>(std::floor(b.x)), by = static_cast<int>(std::floor(b.y));
  int bw = static_cast<int>(std::ceil(b.right())) - bx, bh = static_cast<int>(std::ceil(b.bottom())) - by;
  if (bw <= 0 || bh <= 0) return;
  const Matrix shift = Matrix::translation(-bx, -by);
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
  cairo_t* lc = cairo_create(layer);
  Matrix savedScreen = screen_;
  // The layer's origin is at (bx, by), so screen_ moves along and masks of objects inside the
  // layer stay aligned: with bx = 100, device x 130 becomes 30. It must be restored before
  // returning, as later siblings draw with it.
  screen_ = shift * screen_;
  drawBody(lc, o, shift * parent, ct, maskMode);
  cairo_destroy(lc);
  // Filters run before the mask is applied, so the mask also cuts off the glow or shadow.
  for (const auto& f : filters) applyFilter(layer, f, scale);
  cairo_surface_t* maskLayer = nullptr;
  if (o.mask()) {
    maskLayer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
    cairo_t* mc = cairo_create(maskLayer);
    DisplayObject& mk = *o.mask();
    // maskM was computed before screen_ was shifted, so the shift is applied here, exactly once.
    Matrix mm = shift * maskM;
    // drawContent is called directly because the matrix already includes the mask's own; this also
    // passes over the mask's visible flag.
    drawContent(mc, mk, mm, ColorTransform{}, true);
    cairo_destroy(mc);
  }
  screen_ = savedScreen;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, layer, bx, by);
  if (maskLayer) cairo_mask_surface(cr, maskLayer, bx, by);
  else cairo_paint(cr);
  cairo_restore(cr);
  if (maskLayer) cairo_surface_destroy(maskLayer);
  cairo_surface_destroy(layer);
}

void Renderer::drawScale9(cairo_t* cr, DisplayObject& o, const Matrix& parent, const ColorTransform& ct, bool maskMode) {
  const Rectangle B = o.boundsIn(Matrix{});
  const Rectangle g = o.scale9Grid()->intersected(B);
  if (g.isEmpty() || B.isEmpty()) {
    drawContent(cr, o, parent * o.matrix(), ct, maskMode);
    return;
  }
  const double sx = o.scaleX(), sy = o.scaleY();
  // The object's frame without its scale: the nine cells are laid out in it.
  Matrix mu = parent * Matrix::translation(o.x(), o.y());
  if (o.rotation() != 0) mu = mu * Matrix::rotation(o.rotation());
  // Places the four cell borders of one axis. The outer cells keep their size and the middle takes
  // the rest: for 0 to 100 with a grid from 10 to 90 and scale 2, the borders land at 0, 10, 190
  // and 200. If the outer cells do not fit they shrink together: at scale 0.1 the total is 10,
  // both become 5 and the middle vanishes. A negative scale runs the borders the other way.
  auto axis = [](double lo, double glo, double ghi, double hi, double s, double out[4], double src[4]) {
    double total = (hi - lo) * s;
    double a = glo - lo, c = hi - ghi;
    double sign = total < 0 ? -1 : 1;
    total = std::abs(total);
    if (a + c > total && a + c > 0) {
      double k = total / (a + c);
      a *= k;
      c *= k;
    }
    double start = lo * s;
    out[0] = start;
    out[1] = start + sign * a;
    out[2] = start + sign * (total - c);
    out[3] = start + sign * total;
    src[0] = lo;
    src[1] = glo;
    src[2] = ghi;
    src[3] = hi;
  };
  double dx[4], sxs[4], dy[4], sys[4];
  axis(B.x, g.x, g.right(), B.right(), sx, dx, sxs);
  axis(B.y, g.y, g.bottom(), B.bottom(), sy, dy, sys);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sw = sxs[i + 1] - sxs[i], sh = sys[j + 1] - sys[j];
      double dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
      // Cells without source or target size are skipped, which also keeps the division below from
      // dividing by zero.
      if (sw <= 0 || sh <= 0 || dw == 0 || dh == 0) continue;
      // Read from the right: move the source cell to the origin, stretch it, move it to its
      // target. In the scale 2 example the middle stretches by 180 / 80 = 2.25, so x = 50 goes to
      // (50 - 10) * 2.25 + 10 = 100.
      Matrix cell = Matrix::translation(dx[i], dy[j]) * Matrix::scaling(dw / sw, dh / sh) * Matrix::translation(-sxs[i], -sys[j]);
      cairo_save(cr);
      setMatrix(cr, mu);
      cairo_new_path(cr);
      // A mirrored cell has a negative width or height, so the clip takes the smaller border and
      // the absolute size.
      cairo_rectangle(cr, std::min(dx[i], dx[i + 1]), std::min(dy[j], dy[j + 1]), std::abs(dw), std::abs(dh));
      cairo_clip(cr);
      ++inScale9_;
      // The whole object is drawn once per cell and the clip keeps only that cell's part. Caching
      // must be off, as one entry per object cannot serve the cells' different matrices.
      drawContent(cr, o, mu * cell, ct, maskMode);
      --inScale9_;
      cairo_restore(cr);
    }
  }
}

// Returns a premultiplied copy owned by the cache, converted again only when the data's version
// changes or the address has been reused.
cairo_surface_t* Renderer::bitmapSurface(const std::shared_ptr<BitmapData>& d) {
  BitmapEntry& e = bitmaps_[d.get()];
  e.lastUsed = frames_;
  if (e.surface && e.version == d->version() && !e.alive.expired()) return e.surface;
  if (e.surface) cairo_surface_destroy(e.surface);
  int w = d->width(), h = d->height();
  e.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  e.version = d->version();
  e.alive = d;
  copyPremultiplied(d->rgba().data(), w, h, e.surface);
  return e.surface;
}

cairo_surface_t* Renderer::videoSurface(VideoSurface& v) {
  BitmapEntry& e = bitmaps_[&v];
  e.lastUsed = frames_;
  if (e.surface && e.version == v.frameVersion() && !e.alive.expired()) return e.surface;
  int w = v.videoWidth(), h = v.videoHeight();
  // Frames of unchanged size overwrite the existing surface, so steady playback allocates nothing
  // per frame here.
  if (!e.surface || cairo_image_surface_get_width(e.surface) != w || cairo_image_surface_get_height(e.surface) != h) {
    if (e.surface) cairo_surface_destroy(e.surface);
    e.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  }
  e.version = v.frameVersion();
  e.alive = v.self();
  // The reused surface may have been drawn from before, so cairo must finish with it before its
  // memory is overwritten.
  cairo_surface_flush(e.surface);
  copyPremultiplied(v.frame().data(), w, h, e.surface);
  return e.surface;
}

}  // namespace platform::render
