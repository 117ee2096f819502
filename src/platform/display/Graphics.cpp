/*
 * Turns drawing calls into a list of fill and stroke items and answers bounds and hit queries from
 * it. Segments go to the open fill and the current stroke at once; ending the fill commits it
 * first and then the strokes held back while it was open, so they lie above it. Queries walk
 * committed and still open items through forEachItem and reduce curves to polygons with
 * flattenPath. Every call that adds or drops geometry ends in changed(), which discards the cached
 * local bounds that contains() relies on.
 */
#include "platform/display/Graphics.h"

#include <algorithm>

#include "platform/display/DisplayObject.h"

namespace platform::display {
namespace {
// A quarter circle as one cubic: control points at this fraction of the radius.
constexpr double KAPPA = 0.5522847498307936;
// Fixed for all curves, whatever their size or transform. A quarter circle cut into 16 chords
// strays from the true arc by roughly 0.1% of its radius.
constexpr int CURVE_STEPS = 16;

// The four weights sum to 1; t = 0 gives p0 and t = 1 gives exactly p3, so consecutive segments
// join without a gap.
Point cubicAt(Point p0, Point c1, Point c2, Point p3, double t) {
  double u = 1 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

// Squared distance, which spares the caller a root. Clamping t makes points beyond an end measure
// to that end, and a zero-length segment counts as the point a. For p (5,3) and a segment from
// (0,0) to (10,0), t is 0.5 and the result 9.
double segmentDistance2(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return qx * qx + qy * qy;
}

void ellipseOps(std::vector<PathOp>& ops, double cx, double cy, double rx, double ry) {
  double kx = rx * KAPPA, ky = ry * KAPPA;
  using K = PathOp::Kind;
  ops.push_back({K::Move, {cx + rx, cy}, {}, {}});
  ops.push_back({K::Cubic, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}});
  ops.push_back({K::Cubic, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}});
  ops.push_back({K::Cubic, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}});
  ops.push_back({K::Cubic, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}});
  ops.push_back({K::Close, {}, {}, {}});
}
}  // namespace

// The pen stays in untransformed coordinates and points are mapped only when stored, so `m` is
// never applied twice. Close adds no point; it only returns the pen to the start. Move (0,0), Line
// (10,0), Close, Line (5,5) gives two polygons: (0,0),(10,0) and (0,0),(5,5).
std::vector<std::vector<Point>> flattenPath(const std::vector<PathOp>& ops, const Matrix* m) {
  std::vector<std::vector<Point>> polys;
  Point pen{}, start{};
  bool fresh = true;  // the next segment starts a new polygon
  auto tr = [&](Point p) { return m ? m->apply(p) : p; };
  for (const auto& op : ops) {
    switch (op.kind) {
      case PathOp::Kind::Move:
        polys.push_back({tr(op.p1)});
        pen = start = op.p1;
        fresh = false;
        break;
      case PathOp::Kind::Line:
        if (fresh) polys.push_back({tr(pen)});
        fresh = false;
        polys.back().push_back(tr(op.p1));
        pen = op.p1;
        break;
      case PathOp::Kind::Cubic:
        if (fresh) polys.push_back({tr(pen)});
        fresh = false;
        // Starts at 1 because the pen position is already the polygon's last point.
        for (int i = 1; i <= CURVE_STEPS; ++i)
          polys.back().push_back(tr(cubicAt(pen, op.p1, op.p2, op.p3, static_cast<double>(i) / CURVE_STEPS)));
        pen = op.p3;
        break;
      case PathOp::Kind::Close:
        pen = start;
        fresh = true;
        break;
    }
  }
  return polys;
}

void Graphics::changed() {
  ++version_;
  bounds_.reset();
  if (owner_) owner_->invalidate();
}

void Graphics::closeFillSubpath() {
  if (fill_ && fillHasSubpath_) {
    fill_->ops.push_back({PathOp::Kind::Close, {}, {}, {}});
    fillHasSubpath_ = false;
  }
}

// The stroke opens with a single Move at the pen, so more than one op is the sign, tested wherever
// strokes are stored or visited, that something follows it. The style is copied, so later style
// changes leave this stroke alone.
void Graphics::startStroke() {
  stroke_.reset();
  if (!lineStyle_) return;
  GraphicsItem s{GraphicsItem::Kind::Stroke, {}, *lineStyle_, {}};
  s.ops.push_back({PathOp::Kind::Move, pen_, {}, {}});
  stroke_ = std::move(s);
}

void Graphics::finishStroke() {
  if (stroke_ && stroke_->ops.size() > 1) (fill_ ? fillStrokes_ : items_).push_back(std::move(*stroke_));
  stroke_.reset();
}

// Takes Line and Cubic ops only. The fill's opening Move is added with the first segment, and pen_
// must still hold the old position at that point.
void Graphics::addOp(const PathOp& op) {
  if (fill_) {
    if (!fillHasSubpath_) {
      fill_->ops.push_back({PathOp::Kind::Move, pen_, {}, {}});
      subpathStart_ = pen_;
      fillHasSubpath_ = true;
    }
    fill_->ops.push_back(op);
  }
  if (stroke_) stroke_->ops.push_back(op);
  pen_ = op.kind == PathOp::Kind::Cubic ? op.p3 : op.p1;
  changed();
}

// At most one fill is open, so a previous one is committed first. Bits above the low 24 of the
// colour are dropped: 0xFF336699 becomes 0x336699.
void Graphics::beginFill(std::uint32_t color, double alpha, FillRule rule) {
  if (fill_) endFill();
  GraphicsItem f{GraphicsItem::Kind::Fill, FillStyle{color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0), rule}, {}, {}};
  fill_ = std::move(f);
  fillHasSubpath_ = false;
  // Lines drawn so far lie under the new fill.
  finishStroke();
  startStroke();
  changed();
}

void Graphics::endFill() {
  if (!fill_) return;
  // An open subpath is closed back to its start, as the fill would be.
  if (fillHasSubpath_) {
    // The closing line goes to the fill alone; the stroke along an open outline stays open.
    if (!(pen_ == subpathStart_)) fill_->ops.push_back({PathOp::Kind::Line, subpathStart_, {}, {}});
    closeFillSubpath();
  }
  // Remembered before the reset, so that line drawing resumes at the pen as a separate item after
  // the fill.
  bool hadStroke = stroke_.has_value();
  if (stroke_ && stroke_->ops.size() > 1) fillStrokes_.push_back(std::move(*stroke_));
  stroke_.reset();
  if (!fill_->ops.empty()) items_.push_back(std::move(*fill_));
  fill_.reset();
  for (auto& s : fillStrokes_) items_.push_back(std::move(s));
  fillStrokes_.clear();
  if (hadStroke) startStroke();
  changed();
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
  // Must run before the style changes, so segments already drawn keep the old one.
  finishStroke();
  if (std::isnan(thickness)) {
    lineStyle_.reset();
  } else {
    lineStyle_ = LineStyle{std::clamp(thickness, 0.0, 255.0), color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0)};
  }
  startStroke();
  changed();
}

// Ends the fill's current subpath, so the next segment begins another. Successive moves overwrite
// the stroke's last Move instead of piling up.
void Graphics::moveTo(double x, double y) {
  closeFillSubpath();
  pen_ = {x, y};
  if (stroke_) {
    // A move between drawn segments starts a new part of the same line.
    if (!stroke_->ops.empty() && stroke_->ops.back().kind == PathOp::Kind::Move) stroke_->ops.back().p1 = pen_;
    else stroke_->ops.push_back({PathOp::Kind::Move, pen_, {}, {}});
  }
}

void Graphics::lineTo(double x, double y) { addOp({PathOp::Kind::Line, {x, y}, {}, {}}); }

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
  // The quadratic as a cubic: controls two thirds of the way from each end to the control point.
  Point p0 = pen_;
  // From pen (0,0) with control (30,60) and anchor (60,0), the controls become (20,40) and
  // (40,40), which trace the same curve exactly.
  Point c1{p0.x + 2.0 / 3.0 * (cx - p0.x), p0.y + 2.0 / 3.0 * (cy - p0.y)};
  Point c2{ax + 2.0 / 3.0 * (cx - ax), ay + 2.0 / 3.0 * (cy - ay)};
  addOp({PathOp::Kind::Cubic, c1, c2, {ax, ay}});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
  addOp({PathOp::Kind::Cubic, {c1x, c1y}, {c2x, c2y}, {ax, ay}});
}

// `ops` must be non-empty and start with a Move, whose point becomes the new pen position. The
// shape brings its own Move and Close, so fillHasSubpath_ stays false and a following lineTo opens
// a new subpath.
void Graphics::appendClosedShape(const std::vector<PathOp>& ops) {
  closeFillSubpath();
  if (fill_) fill_->ops.insert(fill_->ops.end(), ops.begin(), ops.end());
  if (stroke_) stroke_->ops.insert(stroke_->ops.end(), ops.begin(), ops.end());
  pen_ = ops.front().p1;
  changed();
}

void Graphics::drawRect(double x, double y, double w, double h) {
  // A NaN in any argument makes the sum NaN, so one test covers all four.
  if (std::isnan(x + y + w + h)) return;
  using K = PathOp::Kind;
  // The last Line returns to the start explicitly because flattenPath adds no edge for Close;
  // without it a stroke would miss hits on the left side.
  appendClosedShape({{K::Move, {x, y}, {}, {}},
                     {K::Line, {x + w, y}, {}, {}},
                     {K::Line, {x + w, y + h}, {}, {}},
                     {K::Line, {x, y + h}, {}, {}},
                     {K::Line, {x, y}, {}, {}},
                     {K::Close, {}, {}, {}}});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  if (std::isnan(eh)) eh = ew;
  // Radii are half the given ellipse size, limited to half the side: with w = 100, ew = 30 gives
  // 15 and ew = 300 gives 50.
  double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
  if (!(rx > 0) || !(ry > 0)) return drawRect(x, y, w, h);
  double kx = rx * KAPPA, ky = ry * KAPPA;
  double r = x + w, b = y + h;
  using K = PathOp::Kind;
  appendClosedShape({{K::Move, {x + rx, y}, {}, {}},
                     {K::Line, {r - rx, y}, {}, {}},
                     {K::Cubic, {r - rx + kx, y}, {r, y + ry - ky}, {r, y + ry}},
                     {K::Line, {r, b - ry}, {}, {}},
                     {K::Cubic, {r, b - ry + ky}, {r - rx + kx, b}, {r - rx, b}},
                     {K::Line, {x + rx, b}, {}, {}},
                     {K::Cubic, {x + rx - kx, b}, {x, b - ry + ky}, {x, b - ry}},
                     {K::Line, {x, y + ry}, {}, {}},
                     {K::Cubic, {x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y}},
                     {K::Close, {}, {}, {}}});
}

void Graphics::drawCircle(double x, double y, double radius) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative radii.
  if (!(radius > 0)) return;
  std::vector<PathOp> ops;
  ellipseOps(ops, x, y, radius, radius);
  appendClosedShape(ops);
}

// x and y are the corner of the enclosing box, unlike drawCircle, which takes the centre.
void Graphics::drawEllipse(double x, double y, double w, double h) {
  if (!(w > 0) || !(h > 0)) return;
  std::vector<PathOp> ops;
  ellipseOps(ops, x + w / 2, y + h / 2, w / 2, h / 2);
  appendClosedShape(ops);
}

// The line style goes too, so lines need a new lineStyle call afterwards.
void Graphics::clear() {
  items_.clear();
  fill_.reset();
  fillStrokes_.clear();
  stroke_.reset();
  lineStyle_.reset();
  pen_ = {};
  fillHasSubpath_ = false;
  changed();
}

bool Graphics::empty() const {
  bool any = false;
  forEachItem([&](const GraphicsItem&) { any = true; });
  return !any;
}

// Visits open items in the order endFill would commit them. `fn` must not draw on this Graphics,
// as that could invalidate the iteration.
void Graphics::forEachItem(const std::function<void(const GraphicsItem&)>& fn) const {
  for (const auto& it : items_) fn(it);
  if (fill_ && !fill_->ops.empty()) fn(*fill_);
  for (const auto& s : fillStrokes_) fn(s);
  if (stroke_ && stroke_->ops.size() > 1) fn(*stroke_);
}

Rectangle Graphics::boundsIn(const Matrix& m) const {
  bool any = false;
  double l = 0, t = 0, r = 0, b = 0;
  forEachItem([&](const GraphicsItem& item) {
    // Lines widen the box by half their thickness (measured along the transformed axes).
    double pad = 0;
    if (item.kind == GraphicsItem::Kind::Stroke) {
      // Lengths of the transformed unit axes. Scaling by 2 and 3 with thickness 4 pads by 2 * 3 =
      // 6 on every side.
      double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
      pad = std::max(item.line.thickness, 1.0) / 2 * std::max(sx, sy);
    }
    for (const auto& poly : flattenPath(item.ops, &m)) {
      for (const auto& p : poly) {
        // The first point seeds all four edges; starting from zeros would stretch the box to the
        // origin.
        if (!any) {
          l = r = p.x;
          t = b = p.y;
          any = true;
        }
        l = std::min(l, p.x - pad);
        r = std::max(r, p.x + pad);
        t = std::min(t, p.y - pad);
        b = std::max(b, p.y + pad);
      }
    }
  });
  if (!any) return {};
  return {l, t, r - l, b - t};
}

Rectangle Graphics::bounds() const {
  if (!bounds_) bounds_ = boundsIn(Matrix{});
  return *bounds_;
}

bool Graphics::contains(Point p) const {
  // Most points miss the whole drawing: the bounds (lines included) answer those at once.
  if (!bounds().contains(p.x, p.y)) return false;
  bool hit = false;
  forEachItem([&](const GraphicsItem& item) {
    // forEachItem cannot be stopped early, so items after a hit return at once.
    if (hit) return;
    auto polys = flattenPath(item.ops);
    if (item.kind == GraphicsItem::Kind::Stroke) {
      double half = std::max(item.line.thickness, 1.0) / 2;
      for (const auto& poly : polys)
        for (std::size_t i = 1; i < poly.size() && !hit; ++i)
          if (segmentDistance2(p, poly[i - 1], poly[i]) <= half * half) hit = true;
      return;
    }
    // Crossings of a ray to the right: their parity (even-odd) or signed sum (non-zero).
    int winding = 0, crossings = 0;
    for (const auto& poly : polys) {
      std::size_t n = poly.size();
      if (n < 2) continue;
      // The modulo joins the last point to the first, so open subpaths are tested as closed.
      for (std::size_t i = 0; i < n; ++i) {
        Point a = poly[i], b = poly[(i + 1) % n];
        // Counting an endpoint on one side only keeps a vertex at p.y from being counted twice
        // where the outline passes through it. Horizontal edges fail the test, so the division
        // below never has a zero divisor.
        if ((a.y <= p.y) != (b.y <= p.y)) {
          double xCross = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
          if (xCross > p.x) {
            ++crossings;
            winding += b.y > a.y ? 1 : -1;
          }
        }
      }
    }
    // Inside two overlapping rectangles of one fill, drawn in the same direction, crossings is 2
    // and winding is 2 or -2: a hole under EvenOdd, filled under NonZero.
    hit = item.fill.rule == FillRule::EvenOdd ? (crossings % 2 == 1) : (winding != 0);
  });
  return hit;
}

}  // namespace platform::display
