#pragma once
// The tooltip manager of one display container. A panel builds one Tip on itself and registers
// any number of its children, each with a text and colours; the manager owns one text box that
// it shows near the pointer 500 ms after the pointer enters a registered child, keeps inside the
// stage's left, right and top edges, slides along with the pointer, and hides when the pointer
// leaves or 10000 ms after it entered. Entries are keyed by the object's name: two registered
// objects of one name share the entry registered last.
//
// Ownership: the Tip is a plain object kept by its panel. It holds the container and the
// registered objects weakly, owns its layer (taken out of the container when the Tip goes), its
// per-frame step and its pointer listeners, so nothing calls into a Tip that is gone. Loop
// thread only: pointer events only set the wanted flag, the stopwatches and the position; the
// per-frame step does the fading.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/AppRun.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Events.h"
#include "platform/display/TextField.h"

namespace framework {

class Tip {
 public:
  static constexpr std::int32_t SHOW_DELAY_MS = 500;
  static constexpr std::int32_t AUTO_HIDE_MS = 10000;

  // One registration, under the object's name.
  struct Entry {
    bool visible = true;
    std::weak_ptr<platform::display::DisplayObject> displayObject;
    std::string tipText;
    std::uint32_t tipTextColor = 0x000000;
    std::uint32_t tipTextBackgroundColor = 0xFFFFCC;
    std::uint32_t tipTextBorderColor = 0x666666;
    bool addEventListener = false;  // whether the pointer listeners are on the object yet
  };

  explicit Tip(const std::shared_ptr<platform::display::DisplayObjectContainer>& container);
  ~Tip();
  Tip(const Tip&) = delete;
  Tip& operator=(const Tip&) = delete;

  // The widest a tip runs before it wraps.
  std::int32_t textMaxWidth = 150;

  // Creates or replaces the entry under the object's name; its tip shows from the next frame.
  void addTip(const std::shared_ptr<platform::display::DisplayObject>& object, const std::string& tipText,
              std::uint32_t tipTextColor = 0x000000, std::uint32_t tipTextBackgroundColor = 0xFFFFCC,
              std::uint32_t tipTextBorderColor = 0x666666);
  // Marks the entry under the object's name hidden: entering the object then hides the tip.
  void removeTip(const platform::display::DisplayObject& object);

  const std::map<std::string, Entry>& tipObj() const { return tipObj_; }
  bool wanted() const { return wanted_; }
  const std::shared_ptr<platform::display::TextField>& textBox() const { return box_; }
  const std::shared_ptr<platform::display::Sprite>& holder() const { return holder_; }

 private:
  struct Attached {
    std::weak_ptr<platform::display::DisplayObject> object;
    const platform::display::DisplayObject* raw;
    std::vector<platform::core::Subscription> listeners;
  };

  void step();
  void attach(const std::shared_ptr<platform::display::DisplayObject>& object);
  void onEnter(platform::display::DisplayObject& object, const platform::display::MouseEvent& e);
  void onLeave(platform::display::DisplayObject& object, const platform::display::MouseEvent& e);
  void update(platform::display::DisplayObject& object, const platform::display::MouseEvent& e);
  void setKnockout(bool on);
  void fade(double alpha, double seconds);

  bool wanted_ = false;
  std::shared_ptr<platform::display::TextField> box_;
  std::shared_ptr<platform::display::Sprite> holder_;
  std::weak_ptr<platform::display::DisplayObjectContainer> container_;
  TimeBlock showDelay_;
  TimeBlock autoHide_;
  std::map<std::string, Entry> tipObj_;
  bool fadeIn_ = false;  // the direction of the last fade started
  std::vector<Attached> attached_;
  AppRun::Callback step_;
};

}  // namespace framework
