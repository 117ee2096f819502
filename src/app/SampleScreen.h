#pragma once
// A screen of the framework's widgets built from art symbols: buttons that follow the pointer and
// touch (a language button that walks the three art languages, a round button that latches), a
// drop-down list with its trigger, and tooltips on each. It stays reachable while the login view
// and the lobby are still to come.
//
// Ownership: the screen's root is a child of the container given until the screen goes; the screen
// owns its widgets and its tooltip manager. Loop thread only. Needs the widget art
// (assets/art/widgets) in the shared art library.

#include <memory>
#include <vector>

#include "framework/utils/ButtonEx.h"
#include "framework/utils/Tip.h"
#include "framework/utils/effect/ListEx.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"

namespace app {

class SampleScreen {
 public:
  explicit SampleScreen(platform::display::DisplayObjectContainer& parent);
  ~SampleScreen();
  SampleScreen(const SampleScreen&) = delete;
  SampleScreen& operator=(const SampleScreen&) = delete;

  // Without a window nobody points: a short script of clicks that uses every widget within
  // 1500 ms of program time (stage coordinates, for the screen at the design's origin and scale).
  void script(platform::core::Runtime& runtime, platform::display::Stage& stage);

  const std::shared_ptr<platform::display::MovieClip>& root() const { return root_; }
  // The line that names the last track picked from the list.
  std::string pickedText() const;

 private:
  std::shared_ptr<platform::display::MovieClip> root_;
  std::shared_ptr<framework::ButtonEx> ok_, lang_, round_, trigger_;
  std::shared_ptr<framework::ListEx> list_;
  std::unique_ptr<framework::Tip> tip_;
};

}  // namespace app
