/*
 * Moves properties of display objects, or values behind a getter and setter, from where they stand
 * to an end value over time. Adding a tween first takes the properties it names away from older
 * tweens with the same key. From then on the frame callback drives it: start values are read once
 * the delay has passed, eased values are written on later frames, and the finished tween leaves
 * tweens_ before its completion callback runs. Callbacks may add or kill tweens, so the frame loop
 * looks tweens up again by id. Times are whole milliseconds on the runtime's clock.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::tween {
namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double BACK = 1.70158;

double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
double elasticOut(double t, double period) {
  // The ends are given outright because the decaying sine has not died out at 1: with a period of
  // 0.3 the formula would leave about 1.0005 there.
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  return std::pow(2, -10 * t) * std::sin((t - period / 4) * (2 * PI) / period) + 1;
}
// In from out: f_in(t) = 1 - f_out(1 - t); in-out: the in half then the out half.
template <class F>
double inOf(F out, double t) { return 1 - out(1 - t); }
template <class F>
double inOutOf(F out, double t) { return t < 0.5 ? (1 - out(1 - 2 * t)) / 2 : (1 + out(2 * t - 1)) / 2; }

// Tells whether two properties write the same state of an object, in either order, so that two
// tweens do not fight over it. The relation does not carry over: AutoAlpha overlaps both Alpha and
// Visible, yet those two can run side by side.
bool overlaps(Property a, Property b) {
  if (a == b) return true;
  auto pair = [&](Property x, Property y) { return (a == x && b == y) || (a == y && b == x); };
  return pair(Property::AutoAlpha, Property::Alpha) || pair(Property::AutoAlpha, Property::Visible) ||
         pair(Property::Scale, Property::ScaleX) || pair(Property::Scale, Property::ScaleY) ||
         pair(Property::Width, Property::ScaleX) || pair(Property::Height, Property::ScaleY) ||
         pair(Property::Width, Property::Scale) || pair(Property::Height, Property::Scale);
}
}  // namespace

// Maps progress to eased progress. Input is clamped to 0..1, but the result may leave that range
// for the back and elastic curves. Only the out form of each curve is written down; inOf and
// inOutOf derive the others.
double ease(Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto powOut = [](double n) { return [n](double x) { return 1 - std::pow(1 - x, n); }; };
  auto sineOut = [](double x) { return std::sin(x * PI / 2); };
  // Without the case for 1 the curve would stop at 1 - 2^-10, about 0.999, short of its end.
  auto expoOut = [](double x) { return x >= 1 ? 1.0 : 1 - std::pow(2, -10 * x); };
  auto circOut = [](double x) { return std::sqrt(std::max(0.0, 1 - (x - 1) * (x - 1))); };
  // Overshoots by about a tenth: the curve peaks near 1.1 at x = 0.58, then settles back to 1.
  auto backOut = [](double x) {
    double u = x - 1;
    return u * u * ((BACK + 1) * u + BACK) + 1;
  };
  auto elastic = [](double x) { return elasticOut(x, 0.3); };
  switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return inOf(powOut(2), t);
    case Ease::QuadOut: return powOut(2)(t);
    case Ease::QuadInOut: return inOutOf(powOut(2), t);
    case Ease::CubicIn: return inOf(powOut(3), t);
    case Ease::CubicOut: return powOut(3)(t);
    case Ease::CubicInOut: return inOutOf(powOut(3), t);
    case Ease::QuartIn: return inOf(powOut(4), t);
    case Ease::QuartOut: return powOut(4)(t);
    case Ease::QuartInOut: return inOutOf(powOut(4), t);
    case Ease::QuintIn: return inOf(powOut(5), t);
    case Ease::QuintOut: return powOut(5)(t);
    case Ease::QuintInOut: return inOutOf(powOut(5), t);
    case Ease::SineIn: return inOf(sineOut, t);
    case Ease::SineOut: return sineOut(t);
    case Ease::SineInOut: return inOutOf(sineOut, t);
    case Ease::ExpoIn: return t <= 0 ? 0 : inOf(expoOut, t);
    case Ease::ExpoOut: return expoOut(t);
    case Ease::ExpoInOut: return t <= 0 ? 0 : t >= 1 ? 1 : inOutOf(expoOut, t);
    case Ease::CircIn: return inOf(circOut, t);
    case Ease::CircOut: return circOut(t);
    case Ease::CircInOut: return inOutOf(circOut, t);
    case Ease::BackIn: return inOf(backOut, t);
    case Ease::BackOut: return backOut(t);
    case Ease::BackInOut: return inOutOf(backOut, t);
    case Ease::ElasticIn: return inOf(elastic, t);
    case Ease::ElasticOut: return elastic(t);
    case Ease::ElasticInOut: return inOutOf(elastic, t);
    case Ease::BounceIn: return inOf(bounceOut, t);
    case Ease::BounceOut: return bounceOut(t);
    case Ease::BounceInOut: return inOutOf(bounceOut, t);
  }
  return t;
}

Tweener::Tweener(core::Runtime& runtime) : runtime_(runtime) {
  frame_ = runtime_.subscribeFrame([this] { onFrame(); });
}

// The frame callback captures this, so the subscription is given up before the members go.
Tweener::~Tweener() { frame_.reset(); }

Tweener& Tweener::instance() {
  core::Runtime* rt = core::Runtime::current();
  if (!rt) throw std::logic_error("tween: no runtime");
  return rt->service<Tweener>([rt] { return new Tweener(*rt); });
}

// Reads the value a tween starts from. Scale reports the horizontal scale only, so an object with
// unequal scales starts both from that one. Filter properties refer to the first filter and read 0
// when there is none.
double Tweener::get(const display::DisplayObject& o, Property p) {
  const auto& ct = o.colorTransform();
  const display::Filter* f = o.filters().empty() ? nullptr : &o.filters().front();
  switch (p) {
    case Property::X: return o.x();
    case Property::Y: return o.y();
    case Property::ScaleX: return o.scaleX();
    case Property::ScaleY: return o.scaleY();
    case Property::Scale: return o.scaleX();
    case Property::Rotation: return o.rotation();
    case Property::Alpha:
    case Property::AutoAlpha: return o.alpha();
    case Property::Visible: return o.visible() ? 1 : 0;
    case Property::Width: return o.width();
    case Property::Height: return o.height();
    case Property::RedMultiplier: return ct.redMultiplier;
    case Property::GreenMultiplier: return ct.greenMultiplier;
    case Property::BlueMultiplier: return ct.blueMultiplier;
    case Property::AlphaMultiplier: return ct.alphaMultiplier;
    case Property::RedOffset: return ct.redOffset;
    case Property::GreenOffset: return ct.greenOffset;
    case Property::BlueOffset: return ct.blueOffset;
    case Property::AlphaOffset: return ct.alphaOffset;
    case Property::FilterAlpha: return f ? f->alpha : 0;
    case Property::FilterBlurX: return f ? f->blurX : 0;
    case Property::FilterBlurY: return f ? f->blurY : 0;
    case Property::FilterStrength: return f ? f->strength : 0;
  }
  return 0;
}

void Tweener::set(display::DisplayObject& o, Property p, double v) {
  // Copies the whole transform, changes one field and sets it back, so several colour channels of
  // one tween add up instead of undoing each other.
  auto colour = [&](double display::ColorTransform::*field) {
    display::ColorTransform ct = o.colorTransform();
    ct.*field = v;
    o.setColorTransform(ct);
  };
  auto filter = [&](double display::Filter::*field) {
    // A filter is never created here: without one, the tween runs its time and changes nothing.
    if (o.filters().empty()) return;
    auto fs = o.filters();
    fs.front().*field = v;
    o.setFilters(std::move(fs));
  };
  switch (p) {
    case Property::X: o.setX(v); break;
    case Property::Y: o.setY(v); break;
    case Property::ScaleX: o.setScaleX(v); break;
    case Property::ScaleY: o.setScaleY(v); break;
    case Property::Scale: o.setScale(v); break;
    case Property::Rotation: o.setRotation(v); break;
    case Property::Alpha:
    case Property::AutoAlpha: o.setAlpha(v); break;
    case Property::Visible: o.setVisible(v != 0); break;
    case Property::Width: o.setWidth(v); break;
    case Property::Height: o.setHeight(v); break;
    case Property::RedMultiplier: colour(&display::ColorTransform::redMultiplier); break;
    case Property::GreenMultiplier: colour(&display::ColorTransform::greenMultiplier); break;
    case Property::BlueMultiplier: colour(&display::ColorTransform::blueMultiplier); break;
    case Property::AlphaMultiplier: colour(&display::ColorTransform::alphaMultiplier); break;
    case Property::RedOffset: colour(&display::ColorTransform::redOffset); break;
    case Property::GreenOffset: colour(&display::ColorTransform::greenOffset); break;
    case Property::BlueOffset: colour(&display::ColorTransform::blueOffset); break;
    case Property::AlphaOffset: colour(&display::ColorTransform::alphaOffset); break;
    case Property::FilterAlpha: filter(&display::Filter::alpha); break;
    case Property::FilterBlurX: filter(&display::Filter::blurX); break;
    case Property::FilterBlurY: filter(&display::Filter::blurY); break;
    case Property::FilterStrength: filter(&display::Filter::strength); break;
  }
}

TweenId Tweener::to(const std::shared_ptr<display::DisplayObject>& target, double seconds,
                    std::vector<std::pair<Property, double>> properties, TweenOptions options) {
  if (!target) return 0;
  Tween t;
  t.key = target.get();
  t.target = target;
  for (const auto& entry : properties) {
    const Property p = entry.first;
    // A property named twice: the last value counts.
    std::erase_if(t.channels, [&](const Channel& c) { return overlaps(c.property, p); });
    // The start value 0 is a placeholder until begin() reads the real one. Overlap is wider than
    // equal names: Alpha followed by AutoAlpha keeps only AutoAlpha.
    t.channels.push_back(Channel{p, 0, entry.second, {}, {}});
  }
  // Negative times count as 0, and anything under half a millisecond rounds to 0, which lets add()
  // finish the tween at once if there is no delay.
  t.durationMs = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0) * 1000));
  t.startMs = runtime_.now() + static_cast<std::int64_t>(std::llround(std::max(options.delaySeconds, 0.0) * 1000));
  t.options = std::move(options);
  return add(std::move(t));
}

TweenId Tweener::toValue(const void* key, double seconds, std::function<double()> get, std::function<void(double)> set,
                         double end, TweenOptions options) {
  if (!get || !set) return 0;
  Tween t;
  t.key = key;
  t.custom = true;
  // Property::X only fills the field: custom tweens go through their getter and setter in begin()
  // and apply().
  t.channels.push_back(Channel{Property::X, 0, end, std::move(get), std::move(set)});
  t.durationMs = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0) * 1000));
  t.startMs = runtime_.now() + static_cast<std::int64_t>(std::llround(std::max(options.delaySeconds, 0.0) * 1000));
  t.options = std::move(options);
  return add(std::move(t));
}

// Takes the given properties away from older tweens with this key. A tween of X and Y that loses X
// goes on with Y; one left with no channel is erased without its completion callback. This happens
// when the new tween is added, so even a delayed one stops the old motion immediately.
void Tweener::removeOverlaps(const void* key, const std::vector<Channel>& channels, TweenId except) {
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    Tween& old = it->second;
    if (it->first == except || old.key != key) {
      ++it;
      continue;
    }
    // Custom values have one property per key; display objects lose each property named again.
    bool custom = old.custom;
    std::erase_if(old.channels, [&](const Channel& c) {
      return std::any_of(channels.begin(), channels.end(), [&](const Channel& n) { return custom || overlaps(c.property, n.property); });
    });
    if (old.channels.empty()) it = tweens_.erase(it);
    else ++it;
  }
}

TweenId Tweener::add(Tween t) {
  TweenId id = ++next_;
  removeOverlaps(t.key, t.channels, id);
  auto [it, ok] = tweens_.emplace(id, std::move(t));
  // A tween of no duration but with a delay still waits for the frame loop.
  if (it->second.durationMs == 0 && it->second.startMs <= runtime_.now()) {
    // Nothing to wait for: the end values at once.
    Tween done = std::move(it->second);
    // Erased before any callback runs, so a callback can change the map freely. The id returned
    // afterwards is no longer known to kill().
    tweens_.erase(it);
    begin(done);
    apply(done, runtime_.now());
    if (done.options.onComplete) done.options.onComplete();
  }
  return id;
}

// Start values are read here, not when the tween is made, so a delayed tween sets out from
// wherever the object is by then. Objects that are to fade or become visible are shown now; hiding
// waits for the end in apply().
void Tweener::begin(Tween& t) {
  t.started = true;
  auto target = t.target.lock();
  for (auto& c : t.channels) {
    if (t.custom) {
      c.from = c.get();
      continue;
    }
    if (!target) continue;
    c.from = get(*target, c.property);
    if (c.property == Property::AutoAlpha) target->setVisible(true);
    if (c.property == Property::Visible && c.to != 0) target->setVisible(true);
  }
}

// Writes the values for the time `now` and returns whether the tween is over. Started at 1000 ms
// for 400 ms, at 1100 ms it is a quarter through; QuadOut turns 0.25 into 0.4375, so a move from
// 10 to 50 stands at 27.5.
bool Tweener::apply(Tween& t, std::int64_t now) {
  double frac = t.durationMs > 0 ? static_cast<double>(now - t.startMs) / static_cast<double>(t.durationMs) : 1;
  frac = std::clamp(frac, 0.0, 1.0);
  bool ended = frac >= 1;
  double k = ended ? 1 : ease(t.options.ease, frac);
  auto target = t.target.lock();
  for (const auto& c : t.channels) {
    double v = c.from + (c.to - c.from) * k;
    if (t.custom) {
      c.set(v);
      continue;
    }
    // With the object gone there is nothing to write: the tween counts as over, and onUpdate is
    // not called.
    if (!target) return true;
    // Visibility has no steps between, so it switches only at the end.
    if (c.property == Property::Visible) {
      if (ended) target->setVisible(c.to != 0);
      continue;
    }
    set(*target, c.property, v);
    // Stays visible while running, and at the end only if the final alpha is above 0: a fade to 0
    // hides the object on its last step.
    if (c.property == Property::AutoAlpha) target->setVisible(!ended || c.to > 0);
  }
  if (t.options.onUpdate) t.options.onUpdate();
  return ended;
}

void Tweener::onFrame() {
  const std::int64_t now = runtime_.now();
  // The ids are copied first because callbacks may change the map during the loop. A tween added
  // by a callback is not in the copy and gets its first step on a later frame.
  std::vector<TweenId> ids;
  ids.reserve(tweens_.size());
  for (const auto& [id, t] : tweens_) ids.push_back(id);
  for (TweenId id : ids) {
    auto it = tweens_.find(id);
    if (it == tweens_.end()) continue;  // replaced or killed by an earlier callback
    Tween& t = it->second;
    // A tween whose object has died is dropped silently, even during its delay; its completion
    // callback does not run.
    if (!t.custom && t.target.expired()) {
      tweens_.erase(it);
      continue;
    }
    if (now < t.startMs) continue;
    if (!t.started) begin(t);
    if (!apply(t, now)) continue;
    it = tweens_.find(id);  // the update callback may have replaced it
    if (it == tweens_.end()) continue;
    // The callback is moved out and the tween erased before the call, so it can start a new tween
    // on the same object without meeting this one.
    auto done = std::move(it->second.options.onComplete);
    tweens_.erase(it);
    if (done) done();
  }
}

// Without `complete`, values stay where they are and no callback runs. With it, the tween jumps to
// its end and calls both onUpdate and onComplete. Returns false for an id that has finished or was
// replaced.
bool Tweener::kill(TweenId id, bool complete) {
  auto it = tweens_.find(id);
  if (it == tweens_.end()) return false;
  Tween t = std::move(it->second);
  tweens_.erase(it);
  if (complete) {
    // A tween killed during its delay has not read its start values or shown its object yet.
    if (!t.started) begin(t);
    apply(t, t.startMs + t.durationMs);
    if (t.options.onComplete) t.options.onComplete();
  }
  return true;
}

void Tweener::killTweensOf(const void* target, bool complete) {
  // Collected first, since kill() erases from the map and completion callbacks may alter it. An id
  // that has gone meanwhile is ignored by kill(), and tweens started by those callbacks survive.
  std::vector<TweenId> ids;
  for (const auto& [id, t] : tweens_)
    if (t.key == target) ids.push_back(id);
  for (TweenId id : ids) kill(id, complete);
}

// Also true for a tween still waiting out its delay.
bool Tweener::isTweening(const void* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& kv) { return kv.second.key == target; });
}

}  // namespace platform::tween
