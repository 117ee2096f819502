#pragma once
// Tweens of numeric properties on the frame tick: fades, slides, scales, glows and tints.
//
// A tween moves each of its properties from the value it has when the tween starts to the given
// end value, over `seconds` of the runtime's clock, along an ease. On every frame the values are
// set from the time elapsed; at the end they are set exactly and the completion callback runs.
// A new tween of a property replaces any tween of that property still running on the same
// object: the old tween loses that property, and a tween left with none is dropped without its
// callback. Property::AutoAlpha tweens alpha and shows the object at once, and hides it only when
// a fade to 0 ends; Property::Visible changes visibility at the end (false) or start (true).
//
// Ownership: the Tweener keeps weak references to display objects (a tween of an object that
// is destroyed is dropped) and owns the getter/setter pairs of custom tweens. Threading: the
// loop's thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/display/DisplayObject.h"

namespace platform::tween {

enum class Ease {
  Linear,
  QuadIn, QuadOut, QuadInOut,
  CubicIn, CubicOut, CubicInOut,
  QuartIn, QuartOut, QuartInOut,
  QuintIn, QuintOut, QuintInOut,
  SineIn, SineOut, SineInOut,
  ExpoIn, ExpoOut, ExpoInOut,
  CircIn, CircOut, CircInOut,
  BackIn, BackOut, BackInOut,
  ElasticIn, ElasticOut, ElasticInOut,
  BounceIn, BounceOut, BounceInOut,
};

// The eased fraction for t in 0..1 (0 at 0 and 1 at 1; back and elastic overshoot between).
double ease(Ease e, double t);

enum class Property {
  X, Y, ScaleX, ScaleY, Scale, Rotation, Alpha, AutoAlpha, Visible, Width, Height,
  RedMultiplier, GreenMultiplier, BlueMultiplier, AlphaMultiplier,
  RedOffset, GreenOffset, BlueOffset, AlphaOffset,
  // The first filter of the object (a glow or shadow); nothing when it has none.
  FilterAlpha, FilterBlurX, FilterBlurY, FilterStrength,
};

using TweenId = std::uint64_t;

struct TweenOptions {
  Ease ease = Ease::QuadOut;
  double delaySeconds = 0;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
};

class Tweener {
 public:
  explicit Tweener(core::Runtime& runtime);
  ~Tweener();
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

  // The tweener of the current runtime (Runtime::current()), made on first use and ended with
  // that runtime. Throws std::logic_error when there is no runtime.
  static Tweener& instance();

  TweenId to(const std::shared_ptr<display::DisplayObject>& target, double seconds,
             std::vector<std::pair<Property, double>> properties, TweenOptions options = {});
  // A value outside the tree, known by `key` for replacement (one key, one property).
  TweenId toValue(const void* key, double seconds, std::function<double()> get, std::function<void(double)> set,
                  double end, TweenOptions options = {});

  // Drops the tween without its callback; with `complete`, sets its end values and calls it.
  bool kill(TweenId id, bool complete = false);
  void killTweensOf(const void* target, bool complete = false);
  bool isTweening(const void* target) const;
  bool isRunning(TweenId id) const { return tweens_.count(id) > 0; }
  std::size_t size() const { return tweens_.size(); }

  // Reads and writes one property of a display object.
  static double get(const display::DisplayObject& o, Property p);
  static void set(display::DisplayObject& o, Property p, double v);

 private:
  struct Channel {
    Property property;
    double from = 0, to = 0;
    std::function<double()> get;       // custom values only
    std::function<void(double)> set;
  };
  struct Tween {
    const void* key;
    std::weak_ptr<display::DisplayObject> target;
    bool custom = false;
    std::vector<Channel> channels;
    std::int64_t startMs;
    std::int64_t durationMs;
    bool started = false;
    TweenOptions options;
  };
  TweenId add(Tween t);
  void removeOverlaps(const void* key, const std::vector<Channel>& channels, TweenId except);
  void begin(Tween& t);
  // Applies the tween at `now`; returns true when it has ended.
  bool apply(Tween& t, std::int64_t now);
  void onFrame();

  core::Runtime& runtime_;
  std::map<TweenId, Tween> tweens_;
  TweenId next_ = 0;
  core::Subscription frame_;  // last: the first to end
};

// Shorthands on Tweener::instance().
inline TweenId to(const std::shared_ptr<display::DisplayObject>& target, double seconds,
                  std::vector<std::pair<Property, double>> properties, TweenOptions options = {}) {
  return Tweener::instance().to(target, seconds, std::move(properties), std::move(options));
}
inline void killTweensOf(const void* target, bool complete = false) { Tweener::instance().killTweensOf(target, complete); }

}  // namespace platform::tween
