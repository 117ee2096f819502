#pragma once
// The busy indicator: a spinner with its caption, and an optional bar with the percentage number.
// It reports a fixed size of 109 x 28 (its art may measure otherwise) and sits above every other
// platform window.
//
// Two-phase: the constructor only keeps the host; build() makes the art. The prompt sets itself
// up when it is first on the stage (at once when it already is): it then hides all its parts and
// itself, centres, and re-centres on stage resizes and on the facade's "setPanelsScale". It is
// not re-centred when opened.
//
// Ownership: a child of the panel host; its listeners go with it. Loop thread only.

#include <cstdint>
#include <memory>

#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace framework {

class Panels;

class LoadingPrompt : public platform::display::Sprite {
 public:
  static constexpr double WIDTH = 109;
  static constexpr double HEIGHT = 28;

  explicit LoadingPrompt(Panels& host);
  ~LoadingPrompt() override;

  void build();

  void openLoadingPrompt(bool withProgress = false);
  void closeLoadingPrompt();
  // Clamped to 0..100; shows the prompt, the bar on that frame (frame 1 for 0) and the number.
  void setLoadingPromptProgress(std::int32_t percent);
  // Hides the bar (back on frame 1) and empties the number; the prompt stays as it was.
  void closeLoadingPromptProgress();

  double width() const override { return WIDTH; }
  double height() const override { return HEIGHT; }
  void setWidth(double) override {}
  void setHeight(double) override {}

  void centre();

  const std::shared_ptr<platform::display::MovieClip>& round() const { return round_; }
  const std::shared_ptr<platform::display::TextField>& loadingText() const { return loadingText_; }
  const std::shared_ptr<platform::display::MovieClip>& progressBar() const { return progressBar_; }
  const std::shared_ptr<platform::display::TextField>& progressText() const { return progressText_; }

 private:
  void setUpOnStage();

  std::weak_ptr<Panels> host_;
  std::shared_ptr<platform::display::MovieClip> art_;
  std::shared_ptr<platform::display::MovieClip> round_;
  std::shared_ptr<platform::display::TextField> loadingText_;
  std::shared_ptr<platform::display::MovieClip> progressBar_;
  std::shared_ptr<platform::display::TextField> progressText_;
  platform::core::Subscription onStage_, scaleSub_, resizeSub_;
};

}  // namespace framework
