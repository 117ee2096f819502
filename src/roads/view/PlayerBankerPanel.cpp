/*
 * Shows the ask-road marks by sending six clips to the frames that an AskRoadIndicator names. The
 * factories construct the panel first and call build afterwards, because build needs the virtual
 * initArt, which a base constructor could not dispatch to the subclass.
 */
#include "roads/view/PlayerBankerPanel.h"

#include "platform/art/ArtLibrary.h"

namespace roads {

using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

PlayerBankerPanel::PlayerBankerPanel(Settings settings) : settings_(settings), indicator_(std::in_place) {}

PlayerBankerPanel::PlayerBankerPanel(const AskRoadIndicator& indicator, Settings settings)
    : settings_(settings), indicator_(indicator) {}

void PlayerBankerPanel::build() {
  if (art_) return;
  art_ = initArt();
  // When the hook returns null, an empty sprite stands in, so the lookups below have a container
  // to search and the check at the top still sees the panel as built.
  if (!art_) art_ = std::make_shared<platform::display::Sprite>();
  for (std::size_t i = 0; i < clips_.size(); ++i)
    clips_[i] = platform::art::child<MovieClip>(*art_, AskRoadIndicator::CLIPS[i]);
  drawMarks();
}

void PlayerBankerPanel::setData(std::string_view cellCodes) {
  indicator_.change("PlayerBankerPanel::setData").setData(cellCodes);
  drawMarks();
}

void PlayerBankerPanel::setData1(std::string_view cellCodes) {
  indicator_.change("PlayerBankerPanel::setData1").setData1(cellCodes);
  drawMarks();
}

void PlayerBankerPanel::drawMarks() {
  const auto& frames = indicator_.get().frames();
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    // Clips are null until build has run, so an earlier call draws nothing.
    if (!clips_[i]) continue;
    // The frame names are compared as labels, and a clip already at its label is not sent there
    // again.
    if (clips_[i]->currentFrameLabel() != frames[i]) clips_[i]->gotoAndStop(frames[i]);
  }
}

std::shared_ptr<PlayerBankerPanelVer2> PlayerBankerPanelVer2::create(Settings settings) {
  auto panel = std::make_shared<PlayerBankerPanelVer2>(settings);
  panel->build();
  return panel;
}

std::shared_ptr<PlayerBankerPanelVer2> PlayerBankerPanelVer2::createFor(const AskRoadIndicator& indicator, Settings settings) {
  auto panel = std::make_shared<PlayerBankerPanelVer2>(indicator, settings);
  panel->build();
  return panel;
}

std::shared_ptr<DisplayObjectContainer> PlayerBankerPanelVer2::initArt() {
  panel_ = platform::art::ArtLibrary::shared().create("PBInforPanel");
  addChild(panel_);
  return panel_;
}

}  // namespace roads
