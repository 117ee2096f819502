/*
 * Plays a timeline over a Sprite's children: each managed child is kept with its base state, and
 * moving to a frame adds or removes children, then sets or restores their properties. The goto,
 * next, previous and advance calls change frames through showFrame, which does nothing when the
 * frame is already current. For each child, applyState weighs the new frame's state, the last
 * applied one and the base to decide what to write. timelineBusy_ is up while the timeline itself
 * changes the child list, so that childRemoved can tell those removals from others.
 */
#include "platform/display/MovieClip.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/display/TextField.h"

namespace platform::display {

ChildState captureState(const DisplayObject& o) {
  ChildState s;
  s.x = o.x();
  s.y = o.y();
  s.scaleX = o.scaleX();
  s.scaleY = o.scaleY();
  s.rotation = o.rotation();
  s.alpha = o.alpha();
  s.visible = o.visible();
  const auto& ct = o.colorTransform();
  // With all three multipliers at 0 the source colour has no effect on the result, so the
  // transform is a plain tint. Any other transform leaves tint unset.
  if (ct.redMultiplier == 0 && ct.greenMultiplier == 0 && ct.blueMultiplier == 0) s.tint = ct.color();
  if (auto* t = dynamic_cast<const TextField*>(&o)) s.text = t->text();
  return s;
}

void MovieClip::setTimeline(std::vector<TimelineFrame> frames, std::vector<std::shared_ptr<DisplayObject>> timelineChildren) {
  timelineBusy_ = true;
  for (auto& m : managed_)
    if (!m.released && m.object->parent() == this) removeChild(m.object.get());
  // Must go before frames_ is replaced: each entry's applied pointer points into the old frames'
  // sets.
  managed_.clear();
  frames_ = std::move(frames);
  // showFrame clamps to 1..totalFrames and the label getters index frames_ directly, so the list
  // must not be empty.
  if (frames_.empty()) frames_.push_back(TimelineFrame{});
  for (auto& c : timelineChildren) {
    if (!c) continue;
    // The base is captured before frame 1 touches the child; later it would record a frame's
    // values as the child's own.
    managed_.push_back(Managed{c->name(), c, captureState(*c), nullptr, false});
  }
  timelineBusy_ = false;
  // 0 is no valid frame, so showFrame(1) cannot take its early return, even if the old timeline
  // also stood on frame 1.
  current_ = 0;
  showFrame(1);
}

void MovieClip::applyState(DisplayObject& o, const ChildState& st, const ChildState& base, const ChildState* prev) {
  // Each property: the frame's value, or the child's own where the previous frame had set it.
  auto pick = [&](const auto& mine, const auto& before, const auto& own) -> decltype(&mine) {
    if (mine) return &mine;
    if (prev && before) return &own;
    return nullptr;
  };
  const ChildState empty;
  const ChildState& p = prev ? *prev : empty;
  if (auto v = pick(st.x, p.x, base.x); v && *v) o.setX(**v);
  if (auto v = pick(st.y, p.y, base.y); v && *v) o.setY(**v);
  if (auto v = pick(st.scaleX, p.scaleX, base.scaleX); v && *v) o.setScaleX(**v);
  if (auto v = pick(st.scaleY, p.scaleY, base.scaleY); v && *v) o.setScaleY(**v);
  if (auto v = pick(st.rotation, p.rotation, base.rotation); v && *v) o.setRotation(**v);
  if (auto v = pick(st.alpha, p.alpha, base.alpha); v && *v) o.setAlpha(**v);
  if (auto v = pick(st.visible, p.visible, base.visible); v && *v) o.setVisible(**v);
  if (st.tint) {
    ColorTransform ct = ColorTransform::tint(*st.tint);
    // The tint replaces the colour part only; the object's present alpha multiplier is carried
    // over.
    ct.alphaMultiplier = o.colorTransform().alphaMultiplier;
    o.setColorTransform(ct);
  } else if (p.tint) {
    o.setColorTransform(ColorTransform{});
  }
  if (auto* t = dynamic_cast<TextField*>(&o)) {
    if (auto v = pick(st.text, p.text, base.text); v && *v) t->setText(**v);
  }
}

void MovieClip::showFrame(int frame) {
  frame = std::clamp(frame, 1, totalFrames());
  // Asking for the current frame writes nothing, so changes made by code since then stay. In a
  // clip of 5 frames, nextFrame on the last asks for 6, which clamps to 5 and ends here.
  if (frame == current_) return;
  const TimelineFrame& f = frames_[static_cast<std::size_t>(frame - 1)];
  current_ = frame;
  timelineBusy_ = true;
  static const ChildState none;
  // Presence first (in depth order), then the properties of the children present.
  DisplayObject* below = nullptr;  // the nearest present timeline child so far
  for (auto& m : managed_) {
    if (m.released) continue;
    bool present = !f.children || std::find(f.children->begin(), f.children->end(), m.name) != f.children->end();
    bool isChild = m.object->parent() == this;
    if (present && !isChild) {
      // For children a, b, c with a at index 0 and c at 1, a returning b finds a below it and goes
      // in at 1, which moves c to 2. With no timeline child below, it goes to the bottom.
      int at = below ? getChildIndex(below) + 1 : 0;
      addChildAt(m.object, std::clamp(at, 0, numChildren()));
    } else if (!present && isChild) {
      removeChild(m.object.get());
    }
    if (m.released) continue;  // a listener of the change took the child
    if (present) below = m.object.get();
  }
  for (auto& m : managed_) {
    if (m.released) {
      m.applied = nullptr;
      continue;
    }
    // An absent child keeps what the last frame set, so that it is put back when it returns.
    if (m.object->parent() != this) continue;
    auto it = f.sets.find(m.name);
    // A child without an entry still goes through applyState, with an empty state, to undo what
    // the last frame set.
    const ChildState& st = it != f.sets.end() ? it->second : none;
    applyState(*m.object, st, m.base, m.applied);
    // Points into the map inside frames_, so it holds only while frames_ is left unchanged.
    m.applied = it != f.sets.end() ? &it->second : nullptr;
  }
  timelineBusy_ = false;
}

void MovieClip::childRemoved(DisplayObject* child) {
  // A release lasts until the next setTimeline: showFrame skips the child from then on, even if it
  // is added again.
  if (timelineBusy_) return;
  for (auto& m : managed_)
    if (m.object.get() == child) m.released = true;
}

std::string MovieClip::currentLabel() const {
  for (int i = current_; i >= 1; --i)
    if (!frames_[static_cast<std::size_t>(i - 1)].label.empty()) return frames_[static_cast<std::size_t>(i - 1)].label;
  return {};
}

std::string MovieClip::currentFrameLabel() const { return frames_[static_cast<std::size_t>(current_ - 1)].label; }

std::vector<FrameLabel> MovieClip::currentLabels() const {
  std::vector<FrameLabel> out;
  for (std::size_t i = 0; i < frames_.size(); ++i)
    if (!frames_[i].label.empty()) out.push_back({frames_[i].label, static_cast<int>(i + 1)});
  return out;
}

int MovieClip::frameOfLabel(std::string_view label) const {
  // Unlabelled frames store "", so an empty label would otherwise match the first of them. Of
  // frames with the same label, the first wins.
  if (label.empty()) return 0;
  for (std::size_t i = 0; i < frames_.size(); ++i)
    if (frames_[i].label == label) return static_cast<int>(i + 1);
  return 0;
}

bool MovieClip::hasLabel(std::string_view label) const { return frameOfLabel(label) != 0; }

void MovieClip::gotoAndStop(int frame) {
  playing_ = false;
  showFrame(frame);
}

void MovieClip::gotoAndStop(std::string_view label) {
  int f = frameOfLabel(label);
  // 0 must not reach the int overload, which would clamp it to frame 1.
  if (!f) {
    core::log::warn("MovieClip '" + name() + "': no frame labelled '" + std::string(label) + "'");
    return;
  }
  gotoAndStop(f);
}

void MovieClip::gotoAndPlay(int frame) {
  showFrame(frame);
  playing_ = true;
}

void MovieClip::gotoAndPlay(std::string_view label) {
  int f = frameOfLabel(label);
  if (!f) {
    core::log::warn("MovieClip '" + name() + "': no frame labelled '" + std::string(label) + "'");
    return;
  }
  gotoAndPlay(f);
}

void MovieClip::nextFrame() {
  playing_ = false;
  showFrame(current_ + 1);
}

void MovieClip::prevFrame() {
  playing_ = false;
  showFrame(current_ - 1);
}

void MovieClip::advanceFrame() {
  if (!playing_ || totalFrames() <= 1) return;
  // In a clip of 5 frames, 4 goes to 5 and 5 goes to 1.
  showFrame(current_ >= totalFrames() ? 1 : current_ + 1);
}

}  // namespace platform::display
