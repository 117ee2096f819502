#pragma once
// Vector drawing: fills (even-odd by default, as overlapping shapes of one fill cut holes),
// lines, rectangles, rounded rectangles, circles, ellipses and curved paths.
// A Graphics belongs to one Shape or Sprite and reports its changes to it. Loop thread only.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform::display {

class DisplayObject;

enum class FillRule { EvenOdd, NonZero };

struct PathOp {
  enum class Kind : std::uint8_t { Move, Line, Cubic, Close };
  Kind kind;
  Point p1, p2, p3;  // Move/Line: p1; Cubic: control 1, control 2, end
};

struct FillStyle {
  std::uint32_t color = 0;
  double alpha = 1;
  FillRule rule = FillRule::EvenOdd;
};

struct LineStyle {
  double thickness = 1;
  std::uint32_t color = 0;
  double alpha = 1;
};

// One drawing step in order: a filled area or a stroked line.
struct GraphicsItem {
  enum class Kind : std::uint8_t { Fill, Stroke };
  Kind kind;
  FillStyle fill;
  LineStyle line;
  std::vector<PathOp> ops;
};

class Graphics {
 public:
  explicit Graphics(DisplayObject* owner = nullptr) : owner_(owner) {}

  void beginFill(std::uint32_t color, double alpha = 1, FillRule rule = FillRule::EvenOdd);
  void endFill();
  // A thickness of NaN (the default) turns lines off. A thickness of 0 draws a hairline.
  void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), std::uint32_t color = 0, double alpha = 1);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  // A quadratic curve through the control point to the anchor.
  void curveTo(double controlX, double controlY, double anchorX, double anchorY);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);
  void drawRect(double x, double y, double width, double height);
  // Corners of ellipseWidth x ellipseHeight (height NaN: the same as the width).
  void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                     double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double width, double height);
  void clear();

  bool empty() const;
  // Every drawing step, the open fill and lines included, in drawing order.
  void forEachItem(const std::function<void(const GraphicsItem&)>& fn) const;
  // Bounds of the drawing in local coordinates (lines add half their thickness).
  Rectangle bounds() const;
  // Bounds of the drawing under the transform `m`, from the transformed outline.
  Rectangle boundsIn(const Matrix& m) const;
  // Whether a fill or a line covers the local point.
  bool contains(Point p) const;
  std::uint64_t version() const { return version_; }

 private:
  void changed();
  void closeFillSubpath();
  void addOp(const PathOp& op);
  void finishStroke();
  void startStroke();
  void appendClosedShape(const std::vector<PathOp>& ops);

  DisplayObject* owner_;
  std::vector<GraphicsItem> items_;
  std::optional<GraphicsItem> fill_;
  std::vector<GraphicsItem> fillStrokes_;  // lines drawn while the fill is open: drawn above it
  std::optional<LineStyle> lineStyle_;
  std::optional<GraphicsItem> stroke_;
  Point pen_;
  Point subpathStart_;
  bool fillHasSubpath_ = false;
  std::uint64_t version_ = 1;
  mutable std::optional<Rectangle> bounds_;  // local bounds, until the next change
};

// Flattens a path into polygons (one per subpath), for hit tests and bounds.
std::vector<std::vector<Point>> flattenPath(const std::vector<PathOp>& ops, const Matrix* m = nullptr);

}  // namespace platform::display
