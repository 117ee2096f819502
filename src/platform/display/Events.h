#pragma once
// The display tree's events. Type strings are the ones the application's code names ("click",
// "mouseDown", "addedToStage", ...). Events are transient values created by the dispatching code;
// they hold shared pointers to related objects only for the length of a dispatch.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace platform::display {

class DisplayObject;

class Event : public core::Event {
 public:
  static constexpr const char* ADDED = "added";  // bubbles
  static constexpr const char* REMOVED = "removed";  // bubbles
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* CHANGE = "change";  // bubbles: a user edit of an input text
  static constexpr const char* FULLSCREEN = "fullScreen";

  using core::Event::Event;
};

class MouseEvent : public core::Event {
 public:
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_OUT = "mouseOut";
  static constexpr const char* ROLL_OVER = "rollOver";  // does not bubble
  static constexpr const char* ROLL_OUT = "rollOut";    // does not bubble
  static constexpr const char* CLICK = "click";
  // A turn of the pointer wheel, to the object under the pointer; `delta` says how far.
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";

  explicit MouseEvent(std::string type, bool bubbles = true) : core::Event(std::move(type), bubbles) {}

  double stageX = 0, stageY = 0;
  // In the coordinates of the event's target (recomputed for each target of a dispatch).
  double localX = 0, localY = 0;
  bool buttonDown = false;
  // Wheel notches: positive turned away from the user (up), negative toward.
  int delta = 0;
  std::shared_ptr<DisplayObject> relatedObject;
};

class TouchEvent : public MouseEvent {
 public:
  static constexpr const char* TOUCH_BEGIN = "touchBegin";
  static constexpr const char* TOUCH_END = "touchEnd";
  static constexpr const char* TOUCH_MOVE = "touchMove";
  static constexpr const char* TOUCH_TAP = "touchTap";
  static constexpr const char* TOUCH_OVER = "touchOver";
  static constexpr const char* TOUCH_OUT = "touchOut";
  static constexpr const char* TOUCH_ROLL_OVER = "touchRollOver";  // does not bubble
  static constexpr const char* TOUCH_ROLL_OUT = "touchRollOut";    // does not bubble

  explicit TouchEvent(std::string type, bool bubbles = true) : MouseEvent(std::move(type), bubbles) {}

  int touchPointID = 0;
  bool isPrimaryTouchPoint = false;
};

// A recognised swipe: offsetX is +1 for a swipe to the right, -1 to the left (0 when vertical);
// offsetY +1 downward, -1 upward.
class TransformGestureEvent : public core::Event {
 public:
  static constexpr const char* GESTURE_SWIPE = "gestureSwipe";
  explicit TransformGestureEvent(std::string type, bool bubbles = true) : core::Event(std::move(type), bubbles) {}
  double offsetX = 0, offsetY = 0;
  double stageX = 0, stageY = 0;
  double localX = 0, localY = 0;
};

class KeyboardEvent : public core::Event {
 public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";
  explicit KeyboardEvent(std::string type) : core::Event(std::move(type), true) {}
  std::uint32_t keyCode = 0;
  std::uint32_t charCode = 0;
  bool shiftKey = false;
  bool ctrlKey = false;
};

// The modifier keys held with a key.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
};

// Key codes the stage and text fields act on.
namespace Keyboard {
constexpr std::uint32_t BACKSPACE = 8;
constexpr std::uint32_t TAB = 9;
constexpr std::uint32_t ENTER = 13;
constexpr std::uint32_t ESCAPE = 27;
constexpr std::uint32_t END = 35;
constexpr std::uint32_t HOME = 36;
constexpr std::uint32_t LEFT = 37;
constexpr std::uint32_t RIGHT = 39;
constexpr std::uint32_t DELETE = 46;
constexpr std::uint32_t A = 65;
}  // namespace Keyboard

class FocusEvent : public core::Event {
 public:
  static constexpr const char* FOCUS_IN = "focusIn";
  static constexpr const char* FOCUS_OUT = "focusOut";
  explicit FocusEvent(std::string type) : core::Event(std::move(type), true) {}
  std::shared_ptr<DisplayObject> relatedObject;
};

// Sent on the stage when the device is turning ("orientationChanging") and has turned.
class StageOrientationEvent : public core::Event {
 public:
  static constexpr const char* ORIENTATION_CHANGING = "orientationChanging";
  static constexpr const char* ORIENTATION_CHANGE = "orientationChange";
  explicit StageOrientationEvent(std::string type) : core::Event(std::move(type), false, true) {}
  std::string beforeOrientation;
  std::string afterOrientation;
};

}  // namespace platform::display
