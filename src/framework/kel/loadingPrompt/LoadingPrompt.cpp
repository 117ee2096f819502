/*
 * Drives the visibility of four named parts of one piece of library art. The spinner with its
 * caption and the bar with its number are switched separately: opening shows the first pair,
 * setting a progress shows the second, and closing hides both. build() has to run before any of
 * these, since it fills the pointers they use without a check.
 */
#include "framework/kel/loadingPrompt/LoadingPrompt.h"

#include <algorithm>
#include <string>

#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "framework/kel/panels/Panels.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"

namespace framework {

namespace display = platform::display;
using platform::art::child;

// The host is held weakly because it owns this prompt as a child; a strong pointer would form a
// cycle that keeps both alive.
LoadingPrompt::LoadingPrompt(Panels& host) : host_(std::static_pointer_cast<Panels>(host.self())) {}

LoadingPrompt::~LoadingPrompt() = default;

void LoadingPrompt::build() {
  setName("LoadingPrompt");
  loadPanelsArt();
  art_ = platform::art::ArtLibrary::shared().create("$LoadingPrompt");
  addChild(art_);
  round_ = child<display::MovieClip>(*art_, "f_round");
  loadingText_ = child<display::TextField>(*art_, "f_loadingText");
  progressBar_ = child<display::MovieClip>(*art_, "f_progressBar");
  progressText_ = child<display::TextField>(*art_, "f_progressText");
  // This stays last in build(): on a prompt already on the stage, the set-up runs at once and
  // needs the parts found above.
  onStage_ = whenOnStage(*this, [this] { setUpOnStage(); });
}

void LoadingPrompt::setUpOnStage() {
  scaleSub_ = Kel::bus().subscribe(SET_PANELS_SCALE, [this](platform::core::Event&) { centre(); });
  resizeSub_ = stage()->subscribe(display::Event::RESIZE, [this](platform::core::Event&) { centre(); });
  round_->setVisible(false);
  loadingText_->setVisible(false);
  progressBar_->setVisible(false);
  progressBar_->gotoAndStop(1);
  progressText_->setVisible(false);
  progressText_->setText("");
  setVisible(false);
  centre();
}

// Centring uses the fixed size, so the art's real bounds do not shift the prompt.
void LoadingPrompt::centre() { centrePanel(*this, WIDTH, HEIGHT); }

void LoadingPrompt::openLoadingPrompt(bool withProgress) {
  setVisible(true);
  round_->setVisible(true);
  loadingText_->setVisible(true);
  // Without progress the bar is left as it is, so one already showing stays visible.
  if (withProgress) setLoadingPromptProgress(0);
}

void LoadingPrompt::closeLoadingPrompt() {
  round_->setVisible(false);
  loadingText_->setVisible(false);
  closeLoadingPromptProgress();
  setVisible(false);
}

// Can be called without opening first; the bar then appears without the spinner.
void LoadingPrompt::setLoadingPromptProgress(std::int32_t percent) {
  const std::int32_t p = std::clamp<std::int32_t>(percent, 0, 100);
  setVisible(true);
  progressBar_->setVisible(true);
  // Frames count from 1, so 0 and 1 percent share frame 1 while the number still tells them apart;
  // 250 becomes frame 100 and "100".
  progressBar_->gotoAndStop(std::max(1, p));
  progressText_->setVisible(true);
  progressText_->setText(std::to_string(p));
}

void LoadingPrompt::closeLoadingPromptProgress() {
  progressBar_->setVisible(false);
  progressBar_->gotoAndStop(1);
  progressText_->setVisible(false);
  progressText_->setText("");
}

}  // namespace framework
