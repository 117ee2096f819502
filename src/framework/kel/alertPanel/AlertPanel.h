#pragma once
// The in-app alert box: a title, a message, an optional close button and a drag handle over a
// background that grows with the message. It has no timer of its own (the facade closes it after
// its auto-close time) and shows texts as plain text, unchanged.
//
// A modal alert takes the panel host's dimming mask under the key "AlertPanel"; closing gives it
// up. The box counts as visible from createAlert until the end of its closing fade, and the facade
// releases its next queued alert only once the box is hidden.
//
// Two-phase: the constructor only keeps the host; build() makes the art and the listeners.
// Ownership: a child of the host's window layer; it holds the host weakly. Its bus and pointer
// listeners and its tooltip manager go with it; its fades are dropped with it. Loop thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kel/AlertOptions.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace framework {

class Panels;
class Tip;

class AlertPanel : public platform::display::Sprite {
 public:
  static constexpr const char* BACKGROUND_KEY = "AlertPanel";
  // The message field is never lower than this.
  static constexpr double MIN_TEXT_HEIGHT = 97;
  static constexpr double SHOWN_ALPHA = 0.9;
  static constexpr double DRAG_ALPHA = 0.6;
  static constexpr double FADE_SECONDS = 0.5;

  explicit AlertPanel(Panels& host);
  ~AlertPanel() override;

  void build();

  void createAlert(const std::string& text, const std::string& title, Close close = Close::Shown,
                   Modal modal = Modal::Yes);
  void closeAlert();

  // The background's size; setting a size has no effect.
  double width() const override;
  double height() const override;
  void setWidth(double) override {}
  void setHeight(double) override {}

  // Centres the box on the stage by its present size.
  void centre();

  // The named children of the art.
  const std::shared_ptr<platform::display::DisplayObject>& alertBg() const { return bg_; }
  const std::shared_ptr<platform::display::Sprite>& dragBar() const { return dragBar_; }
  const std::shared_ptr<platform::display::Sprite>& exitButton() const { return exit_; }
  const std::shared_ptr<platform::display::TextField>& titleField() const { return title_; }
  const std::shared_ptr<platform::display::TextField>& textField() const { return text_; }
  const Tip* tip() const { return tip_.get(); }

 private:
  void fadeTo(double alpha);
  void onExitClick();
  void onDragPress();
  void onDragRelease();

  std::weak_ptr<Panels> host_;
  std::shared_ptr<platform::display::MovieClip> art_;
  std::shared_ptr<platform::display::DisplayObject> bg_;
  std::shared_ptr<platform::display::Sprite> dragBar_;
  std::shared_ptr<platform::display::Sprite> exit_;
  std::shared_ptr<platform::display::TextField> title_;
  std::shared_ptr<platform::display::TextField> text_;
  std::unique_ptr<Tip> tip_;
  platform::core::Subscription scaleSub_;
  platform::core::Subscription pressSub_, releaseSub_, exitSub_;
};

}  // namespace framework
