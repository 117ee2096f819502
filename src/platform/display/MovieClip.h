#pragma once
// A Sprite with a timeline: numbered frames (from 1), some with labels. The art library builds the
// timeline: the clip's children are made once, and each frame says which of them are present and
// which of their properties it sets. A property that one frame sets and the next does not goes
// back to the child's own value; properties that no frame sets are left to the code.
// A child that the code removes or moves elsewhere leaves the timeline's control.
// Ownership: as a Sprite. Loop thread only; a playing clip advances one frame per frame tick.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"

namespace platform::display {

// The properties one frame sets on one child.
struct ChildState {
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  std::optional<bool> visible;
  std::optional<std::uint32_t> tint;  // a colour: every pixel takes it
  std::optional<std::string> text;    // for text fields
};

// Every property a frame can set, as the object shows it now (a tint only when it is one).
ChildState captureState(const DisplayObject& o);

struct TimelineFrame {
  std::string label;  // "" for an unlabelled frame
  // The timeline children present on this frame, by name; nullopt: all of them.
  std::optional<std::vector<std::string>> children;
  std::map<std::string, ChildState, std::less<>> sets;
};

struct FrameLabel {
  std::string name;
  int frame;  // 1-based
};

class MovieClip : public Sprite {
 public:
  MovieClip() { movieClip_ = true; }
  static std::shared_ptr<MovieClip> create(std::string name = {}) {
    auto m = std::make_shared<MovieClip>();
    m->setName(std::move(name));
    return m;
  }

  // Installs the timeline and its children (in depth order), and shows frame 1. Frames listing an
  // unknown child are accepted (the name is ignored); at least one frame always exists.
  void setTimeline(std::vector<TimelineFrame> frames, std::vector<std::shared_ptr<DisplayObject>> timelineChildren);

  int currentFrame() const { return current_; }
  int totalFrames() const { return static_cast<int>(frames_.size()); }
  // The label of the current frame or of the nearest labelled frame before it ("" when none).
  std::string currentLabel() const;
  // The label of exactly the current frame ("" when it has none).
  std::string currentFrameLabel() const;
  std::vector<FrameLabel> currentLabels() const;
  bool hasLabel(std::string_view label) const;
  // 0 when no frame has that label.
  int frameOfLabel(std::string_view label) const;
  bool isPlaying() const { return playing_; }

  // Frame numbers are clamped to 1..totalFrames; an unknown label is logged and changes nothing.
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void stop() { playing_ = false; }
  void play() { playing_ = true; }
  void nextFrame();  // stops; stays on the last frame
  void prevFrame();  // stops; stays on the first frame
  // The per-frame step of a playing clip: the next frame, and frame 1 after the last.
  void advanceFrame();

 protected:
  void childRemoved(DisplayObject* child) override;

 private:
  struct Managed {
    std::string name;
    std::shared_ptr<DisplayObject> object;
    ChildState base;              // the child's own values of every property a frame may set
    const ChildState* applied = nullptr;  // what the current frame set
    bool released = false;
  };
  void showFrame(int frame);
  static void applyState(DisplayObject& obj, const ChildState& st, const ChildState& base, const ChildState* previous);

  std::vector<TimelineFrame> frames_{TimelineFrame{}};
  std::vector<Managed> managed_;
  int current_ = 1;
  bool playing_ = false;
  bool timelineBusy_ = false;
};

}  // namespace platform::display
