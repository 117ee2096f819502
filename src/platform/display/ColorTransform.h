#pragma once
// Colour transforms (per-channel multiplier and offset) and the simple filters of the tree.
// Values only; no ownership, no threads.

#include <algorithm>
#include <cstdint>

namespace platform::display {

// channel' = channel * multiplier + offset, each channel 0..255 (alpha too), clamped.
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  // Tint: every pixel takes `rgb` (multipliers 0, offsets the colour); alpha is kept.
  static ColorTransform tint(std::uint32_t rgb) {
    ColorTransform t;
    t.setColor(rgb);
    return t;
  }
  void setColor(std::uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
  }
  std::uint32_t color() const {
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return (c(redOffset) << 16) | (c(greenOffset) << 8) | c(blueOffset);
  }
  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 && redOffset == 0 &&
           greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  // Only the alpha multiplier differs from identity: drawing can use plain opacity.
  bool isAlphaOnly() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 && greenOffset == 0 &&
           blueOffset == 0 && alphaOffset == 0;
  }
  // `inner` applied first, then this (a parent's transform over a child's).
  ColorTransform concat(const ColorTransform& inner) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * inner.redMultiplier;
    r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
    r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
    r.redOffset = redOffset + redMultiplier * inner.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * inner.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * inner.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * inner.alphaOffset;
    return r;
  }
  // Applies to one straight (not premultiplied) colour with alpha 0..1; returns rgb and alpha.
  void apply(double& r, double& g, double& b, double& a) const {
    r = std::clamp(r * redMultiplier + redOffset, 0.0, 255.0);
    g = std::clamp(g * greenMultiplier + greenOffset, 0.0, 255.0);
    b = std::clamp(b * blueMultiplier + blueOffset, 0.0, 255.0);
    a = std::clamp(a * alphaMultiplier + alphaOffset / 255.0, 0.0, 1.0);
  }
  bool operator==(const ColorTransform&) const = default;
};

// A blurred copy of the object's outline drawn under it (outer glow), or offset from it (drop
// shadow). `knockout` leaves only the glow or shadow.
struct Filter {
  enum class Kind { Glow, DropShadow };
  Kind kind = Kind::Glow;
  std::uint32_t color = 0xFF0000;
  double alpha = 1;
  double blurX = 6;
  double blurY = 6;
  double strength = 2;
  double distance = 4;  // drop shadow only
  double angle = 45;    // degrees, drop shadow only
  bool knockout = false;

  static Filter glow(std::uint32_t color, double alpha = 1, double blurX = 6, double blurY = 6, double strength = 2) {
    Filter f;
    f.color = color;
    f.alpha = alpha;
    f.blurX = blurX;
    f.blurY = blurY;
    f.strength = strength;
    return f;
  }
  static Filter dropShadow(double distance = 4, double angle = 45, std::uint32_t color = 0, double alpha = 1,
                           double blurX = 4, double blurY = 4, double strength = 1) {
    Filter f;
    f.kind = Kind::DropShadow;
    f.distance = distance;
    f.angle = angle;
    f.color = color;
    f.alpha = alpha;
    f.blurX = blurX;
    f.blurY = blurY;
    f.strength = strength;
    return f;
  }
  bool operator==(const Filter&) const = default;
};

}  // namespace platform::display
