/*
 * Builds the display objects of a chip tray from art symbols: one button per ladder value, two
 * arrows, a custom-chip button and a final-bet button. The chips and arrows share the container
 * customChipUI_, while the other two sit directly on the tray.
 */
#include "table/panels/chips/CustomChipVIPApp.h"

#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"

namespace table {

std::shared_ptr<CustomChipVIPApp> CustomChipVIPApp::create() {
  auto tray = std::make_shared<CustomChipVIPApp>();
  tray->build();
  return tray;
}

CustomChipVIPApp::CustomChipVIPApp() { appUser_ = true; }

const std::vector<std::string>& CustomChipVIPApp::chipSymbols() {
  // Matched to ladder() by position, so a new ladder value needs its symbol at the same index.
  static const std::vector<std::string> names{
      "Chip1",     "Chip5",      "Chip10",     "Chip50",    "Chip100",   "Chip500",    "Chip1000",   "Chip5000",    "Chip10000",
      "Chip50000", "Chip100000", "Chip500000", "Chip1000K", "Chip5000K", "Chip10000K", "Chip50000K", "Chip100000K"};
  return names;
}

void CustomChipVIPApp::textFormatHook(platform::display::TextFormat& format) { format.size = 35; }

void CustomChipVIPApp::initChipHook() {
  customChipUI_ = platform::display::Sprite::create("customChipUI");
  addChild(customChipUI_);
  const auto& values = ladder();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The index runs over the ladder, so a symbol list shorter than it would be read past its end.
    auto chip = framework::ButtonEx::fromArt(chipSymbols()[i]);
    chip->setName(platform::core::numberToText(values[i]));
    customChipUI_->addChild(chip);
    chipListMC_.push_back(chip);
  }
}

// Needs initChipHook to have run, because the arrows go into the container made there.
void CustomChipVIPApp::initArrowHook() {
  auto& art = platform::art::ArtLibrary::shared();
  leftArrow_ = art.create("ArrowLeft");
  leftArrow_->setName("leftArrow");
  rightArrow_ = art.create("ArrowRight");
  rightArrow_->setName("rightArrow");
  customChipUI_->addChild(leftArrow_);
  customChipUI_->addChild(rightArrow_);
  customBtn_ = art.create("CustomBtn");
  addChild(customBtn_);
}

void CustomChipVIPApp::initFinalBetHook() {
  finalBtn_ = platform::art::ArtLibrary::shared().create("FinalBet");
  addChild(finalBtn_);
}

}  // namespace table
