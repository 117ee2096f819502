#pragma once
// The base of every drawn button: a timeline whose look follows the pointer through the state
// frames "up", "over" and "down", which may carry one frame per language ("tw", "cn", "us"), and
// whose pointer area is either a rectangle made for the purpose or a child named `sensor`. A
// child named `background` with its own "up"/"over"/"down" frames carries the state look instead
// of the button's own timeline.
//
// Two-phase construction: the constructor only stores; build() first runs the art hook
// (buildArt, where a derived button supplies its frames and children) and then sets the button
// up. Create buttons with ButtonEx::create<T>(...) or ButtonEx::fromArt(symbol), which do both.
//
// Pointer rules: on desktops the pointer drives "over" and "down"; on touch devices a button
// never shows "over": "down" while the finger that pressed it is on it, "up" otherwise. The
// flag autoMouseStatus switches the pointer-driven look off; the table panels use it as a mark
// for a selected or latched button.
//
// Ownership: buttons live in std::shared_ptr like every display object. Every button that exists
// is on one program-wide list for language changes; it leaves the list when it is destroyed. Its
// listener for releases anywhere on the stage is removed when the button goes. Loop thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "platform/display/MovieClip.h"

namespace platform::art {
class ArtLibrary;
}

namespace framework {

// Sent on a button each time the state it shows changes.
class ButtonExEvent : public platform::core::Event {
 public:
  static constexpr const char* ButtonStatus = "ButtonEx:ButtonStatus";
  explicit ButtonExEvent(std::string type, std::string statusText = "")
      : platform::core::Event(std::move(type)), status(std::move(statusText)) {}
  std::string status;
};

class ButtonEx : public platform::display::MovieClip {
 public:
  static constexpr const char* UP = "up";
  static constexpr const char* OVER = "over";
  static constexpr const char* DOWN = "down";
  // Never accepted as a state.
  static constexpr const char* OUT = "out";

  ButtonEx();
  ~ButtonEx() override;

  // A button of class T, built (T's constructor stores, then build() runs).
  template <class T = ButtonEx, class... A>
  static std::shared_ptr<T> create(A&&... args) {
    auto b = std::make_shared<T>(std::forward<A>(args)...);
    b->build();
    return b;
  }
  // A button drawn by an art symbol: the symbol's frames and children become the button's own.
  static std::shared_ptr<ButtonEx> fromArt(std::string_view symbol);
  static std::shared_ptr<ButtonEx> fromArt(std::string_view symbol, const platform::art::ArtLibrary& library);

  // Runs the art hook, then sets the button up. Only the first call does anything.
  void build();
  bool built() const { return built_; }

  // The language of every button, "tw" at start. Stores it and applies it to every built button
  // in order of construction.
  static void setLang(const std::string& lang);
  static const std::string& lang();

  // While true the pointer drives the state frames. Writing it forces "up" first when the flag
  // was false (also when false is written again).
  bool autoMouseStatus() const { return autoMouseStatus_; }
  void setAutoMouseStatus(bool value);
  // The state last asked for, whether or not a frame could show it.
  const std::string& currentButtonStatus() const { return currentButtonStatus_; }
  // The caller's own values; the button never reads them.
  std::map<std::string, platform::core::Value>& data() { return data_; }
  const std::map<std::string, platform::core::Value>& data() const { return data_; }
  // "up", "over" or "down" as the pointer would set it (also while autoMouseStatus is false);
  // any other text is ignored.
  void setButtonStatus(const std::string& status);

  // Facts of set-up, for the code and art that build on buttons.
  bool isTouchDevice() const { return touchDevice_; }
  bool isLanguageButton() const { return langButton_; }
  bool isPointerInside() const { return pointerInside_; }
  // The rectangle made at set-up (the pointer area unless the art has a `sensor`).
  const std::shared_ptr<platform::display::Shape>& generatedHitArea() const { return hitRect_; }

  // Whether a button on a platform with this operating-system text follows the touch rules.
  static bool touchRulesFor(std::string_view osText);
  // The operating-system text of this platform (from the device profile).
  static std::string osText();

 protected:
  // The art hook: supply frames and children here (adoptArt, or setTimeline and addChild).
  virtual void buildArt() {}
  // Takes the timeline of a clip built by the art library (its frames, labels and children) as
  // this button's own. The clip is left empty.
  void adoptArt(platform::display::MovieClip& art);

 private:
  void initialise();
  void applyHitArea();
  void applyLang();
  void changeStatus(const std::string& status);
  void announce(const std::string& status);
  void onPress();
  void onRelease();
  void onEnter();
  void onLeave();
  void onAddedToStage();

  // Fields in the order the behaviour reads them.
  bool autoMouseStatus_ = true;
  std::string currentButtonStatus_ = UP;
  bool pointerInside_ = false;
  bool langButton_ = false;
  std::vector<std::string> labels_;
  std::string announced_;
  std::shared_ptr<platform::display::Shape> hitRect_;
  bool touchDevice_ = false;
  bool pressHeld_ = false;
  std::map<std::string, platform::core::Value> data_;

  bool built_ = false;
  bool stageListened_ = false;
  std::vector<platform::core::Subscription> ownSubs_;
  platform::core::Subscription stageRelease_;
};

}  // namespace framework
