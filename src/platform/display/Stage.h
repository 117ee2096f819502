#pragma once
// The root of the display tree, and where input enters.
//
// Ownership: create the stage with Stage::create (it must be shared-held); it holds the tree.
// The runtime given to it must outlive it. Threading: the loop's thread only; backends and tests
// call pointerDown/pointerMove/pointerUp and the key calls between frames.
//
// Sizes: the design size (1136 x 640) is the stage's size in show-all, exact-fit and no-border
// modes, fitted into the screen (the window) by the scale mode and alignment; in no-scale mode
// the stage is the screen's size in pixels, one to one. Pointer calls take stage coordinates;
// screenToStage converts window pixels.
//
// Input: the object under the pointer (the topmost hit, honouring visibility, mouseEnabled,
// mouseChildren, hit areas and masks) receives mouseDown; while the pointer is pressed, moves and
// the release go to the pressed object (and bubble to the stage), or to the stage itself if that
// object left the stage; a click follows when the release is over the pressed object. Touches
// (touchId > 0) send touch events in touch-point mode; the first touch also drives the mouse
// events; in gesture mode a quick straight touch track becomes a swipe, and so does a mouse
// drag (a desktop has no touch): a drag that a swipe listener hears is not also a click.
//
// Keys: the focused input field takes typing and editing keys, with its caret blinking while it
// has the focus; Tab and Shift+Tab move the focus through the input fields shown on the stage in
// the order of the display tree, selecting the text of the field reached; Ctrl+A selects all.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Events.h"

namespace platform::display {

class Sprite;
class TextField;

enum class StageScaleMode { ShowAll, NoScale, ExactFit, NoBorder };
enum class StageDisplayState { Normal, FullScreen, FullScreenInteractive };
enum class InputMode { None, TouchPoint, Gesture };

// The names the application's code uses ("showAll", "noScale", "exactFit", "noBorder"; "normal",
// "fullScreen", "fullScreenInteractive"); unknown names read as the first value.
const char* scaleModeName(StageScaleMode m);
StageScaleMode scaleModeFromName(const std::string& name);
const char* displayStateName(StageDisplayState s);
StageDisplayState displayStateFromName(const std::string& name);

class Stage : public DisplayObjectContainer {
 public:
  static constexpr int DESIGN_WIDTH = 1136;
  static constexpr int DESIGN_HEIGHT = 640;
  // A swipe: at least this far (stage pixels) along one axis, twice as far as along the other,
  // within SWIPE_MAX_MS.
  static constexpr double SWIPE_MIN_DISTANCE = 30;
  static constexpr std::int64_t SWIPE_MAX_MS = 1000;
  // The caret is shown, then hidden, this long each.
  static constexpr std::int64_t CARET_BLINK_MS = 530;

  static std::shared_ptr<Stage> create(core::Runtime& runtime, int designWidth = DESIGN_WIDTH,
                                       int designHeight = DESIGN_HEIGHT);
  Stage(core::Runtime& runtime, int designWidth, int designHeight);
  ~Stage() override;

  core::Runtime& runtime() { return runtime_; }

  StageScaleMode scaleMode() const { return scaleMode_; }
  void setScaleMode(StageScaleMode m);
  // "" centres; otherwise any of the letters T, B, L, R ("TL" is the top-left corner).
  const std::string& align() const { return align_; }
  void setAlign(std::string a);
  double frameRate() const { return runtime_.frameRate(); }
  void setFrameRate(double fps) { runtime_.setFrameRate(fps); }
  StageDisplayState displayState() const { return displayState_; }
  // Sends "fullScreen" when the state changes; the window backend follows it.
  void setDisplayState(StageDisplayState s);
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb);

  int designWidth() const { return designWidth_; }
  int designHeight() const { return designHeight_; }
  int stageWidth() const;
  int stageHeight() const;
  // The screen (window) size in pixels; a change that changes the stage's size sends "resize".
  void setScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // The size the screen takes in full-screen mode: the whole display the window is on. Backends
  // that know the display set it; until then it is the screen size (headless, tests).
  void setFullScreenSize(int width, int height);
  int fullScreenWidth() const { return fullScreenWidth_ > 0 ? fullScreenWidth_ : screenWidth_; }
  int fullScreenHeight() const { return fullScreenHeight_ > 0 ? fullScreenHeight_ : screenHeight_; }
  // Stage coordinates to screen pixels, by scale mode and alignment.
  Matrix screenMatrix() const;
  Point screenToStage(Point screen) const { return screenMatrix().inverted().apply(screen); }

  // The orientation setting ("landscape", "portrait" or "any") and the device's present
  // orientation; setOrientation (from the device) sends "orientationChanging", then
  // "orientationChange", and swaps the screen's sides when it turns between landscape and portrait.
  const std::string& aspectRatio() const { return aspectRatio_; }
  void setAspectRatio(std::string a) { aspectRatio_ = std::move(a); }
  const std::string& orientation() const { return orientation_; }
  void setOrientation(const std::string& orientation);

  InputMode inputMode() const { return inputMode_; }
  void setInputMode(InputMode m) { inputMode_ = m; }

  // The object that receives keys (an input text field), or nullptr.
  std::shared_ptr<DisplayObject> focus() const { return focus_.lock(); }
  void setFocus(const std::shared_ptr<DisplayObject>& obj);

  // Input, in stage coordinates. touchId 0 is the mouse.
  void pointerDown(double x, double y, int touchId = 0);
  void pointerMove(double x, double y, int touchId = 0);
  void pointerUp(double x, double y, int touchId = 0);
  // The mouse's wheel turned `delta` notches (positive: away from the user) with the pointer at
  // (x, y): "mouseWheel" to the object there.
  void pointerWheel(double x, double y, int delta);
  void keyDown(std::uint32_t keyCode, std::uint32_t charCode = 0, KeyModifiers mods = {});
  void keyUp(std::uint32_t keyCode, std::uint32_t charCode = 0, KeyModifiers mods = {});
  // Typed text (already composed by the window system) for the focused text field.
  void textInput(const std::string& text);

  // The last pointer position in stage coordinates.
  double stageMouseX() const { return mouse_.x; }
  double stageMouseY() const { return mouse_.y; }
  // The object that would take a press at the stage point (the stage itself when nothing else).
  std::shared_ptr<DisplayObject> hitTarget(double x, double y);
  // Whether the mouse is over a sprite that shows the hand cursor.
  bool wantsHandCursor() const;

  // The per-frame step, run on the runtime's frame: playing clips advance, then "enterFrame"
  // goes to every display object that listens for it (on the stage or not).
  void enterFrame();

  // Whether the tree changed since `version` (a renderer keeps the version it drew).
  bool changedSince(std::uint64_t v) const { return version() != v; }

  // Stage coordinates are the stage's own: it cannot be moved.
  void setWidth(double) override {}
  void setHeight(double) override {}

 private:
  friend class Sprite;
  struct Pointer {
    int id = 0;
    bool down = false;
    bool primary = false;
    std::weak_ptr<DisplayObject> pressed;
    std::weak_ptr<DisplayObject> over;
    std::weak_ptr<DisplayObject> swipeTarget;
    Point start;
    std::int64_t startMs = 0;
  };
  void updateOver(Pointer& p, const std::shared_ptr<DisplayObject>& target, Point at, bool touchFamily);
  void sendPointerEvent(DisplayObject& target, const std::string& type, Point at, bool bubbles, bool touch,
                        const Pointer& p, const std::shared_ptr<DisplayObject>& related = nullptr);
  bool mouseFor(const Pointer& p) const { return p.id == 0 || p.primary; }
  bool touchFor(const Pointer& p) const { return p.id != 0 && inputMode_ == InputMode::TouchPoint; }
  void dragTo(Point at);
  // Sends the swipe of a track that ended at `at`, if it is one; whether a listener heard it.
  bool swipe(const Pointer& p, Point at);
  // The next (or previous) input field shown on the stage after the focused one.
  std::shared_ptr<TextField> nextInputField(bool backwards);
  void restartCaret();
  void blinkCaret();
  void checkResize(int oldW, int oldH);

  core::Runtime& runtime_;
  int designWidth_, designHeight_;
  int screenWidth_, screenHeight_;
  int fullScreenWidth_ = 0, fullScreenHeight_ = 0;
  StageScaleMode scaleMode_ = StageScaleMode::ShowAll;
  std::string align_;
  StageDisplayState displayState_ = StageDisplayState::Normal;
  std::uint32_t color_ = 0xFFFFFF;
  std::string aspectRatio_ = "any";
  std::string orientation_ = "default";
  InputMode inputMode_ = InputMode::TouchPoint;
  std::weak_ptr<DisplayObject> focus_;
  std::int64_t caretSince_ = 0;  // when the caret last showed solid
  std::map<int, Pointer> pointers_;
  Point mouse_;
  std::weak_ptr<Sprite> drag_;
  Point dragOffset_;
  std::optional<Rectangle> dragBounds_;
  core::Subscription frame_;  // last: the first to end
};

}  // namespace platform::display
