/*
 * Builds the table's squeeze panel and picks which of its two overlapping squeeze cards is in
 * view. create() runs the inherited build(), which calls back into buildParts() and afterBuild()
 * here; a new card string later arrives through showSide(), which sets tips, visibility and faces
 * from the flags. The countdown and the dealt-card row are separate objects that the remaining
 * methods forward to, and the row's taps come back as an event of this panel.
 */
#include "cards/MiPokerPanelVer2.h"

#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "framework/events/VideoGameEvent.h"

namespace cards {

using platform::display::MovieClip;

std::shared_ptr<MiPokerPanelVer2> MiPokerPanelVer2::create() {
  auto panel = std::make_shared<MiPokerPanelVer2>();
  panel->build();
  return panel;
}

// Frame 2 marks the tip of the card in view and frame 1 the others; showSide() keeps to the same
// two frames.
std::shared_ptr<MovieClip> MiPokerPanelVer2::makeTip(const char* number, int frame, double x, double y) {
  auto tip = platform::art::ArtLibrary::shared().create("miPokerTip");
  platform::art::child<platform::display::TextField>(*tip, "pokerNumtxt")->setText(number);
  tip->gotoAndStop(frame);
  tip->setPosition(x, y);
  addChild(tip);
  return tip;
}

void MiPokerPanelVer2::buildParts() {
  auto& art = platform::art::ArtLibrary::shared();
  arrowsFollowMode_ = true;
  // Must come first: messageTxt_ is looked up inside mcBg_, which this call sets.
  takeBackground(art.create("MiPokerBg"));
  messageTxt_ = platform::art::child<platform::display::TextField>(*mcBg_, "messageTxt");
  // Read once, before a message can change the field's format; art without a size leaves the
  // default of 18.
  if (auto size = messageTxt_->getTextFormat().size) messageSize_ = *size;
  nowMiPoker1_ = makeTip("1", 2, 453, 436);
  nowMiPoker2_ = makeTip("2", 1, 530.8, 436);
  nowMiPoker3_ = makeTip("3", 1, 607.8, 436);
  nowMiPoker3_->setVisible(false);

  computerPoker_ = BacComputerVIP::create(art.create("PointLan"), art.create("MiPokerC"), BacComputerVIP::TapMarkers::Shown);
  computerPoker_->setPosition(-14, -130);
  computerPoker_->setPokerPos(40, 495);
  rowOpen_ = computerPoker_->subscribe(framework::VideoGameEvent::ON_OPEN_POKER, [this](platform::core::Event& e) {
    auto* ev = e.as<framework::VideoGameEvent>();
    if (!ev) return;
    // A new event is built for the panel's own listeners, and it carries over just the pokershow
    // value from the row's data.
    framework::VideoGameEvent again(framework::VideoGameEvent::ON_OPEN_POKER,
                                platform::core::Value::object({{"pokershow", ev->data.get("pokershow")}}));
    dispatchEvent(again);
  });
  addChild(computerPoker_);

  countDown_ = VIPMiCountDownApp::create();
  countDown_->setPosition(70, 10);
  addChild(countDown_);

  miPoker1_ = makeCard("miPoker1", backPoker1_, poker1_);
  miPoker2_ = makeCard("miPoker2", backPoker2_, poker2_);
  for (auto* card : {miPoker1_.get(), miPoker2_.get()}) {
    card->setScale(CARD_SCALE);
    card->setRotation(CARD_ROTATION);
    card->setPosition(CARD_X, CARD_Y);
  }
  addChild(miPoker1_);
  addChild(miPoker2_);
  addCover();
}

void MiPokerPanelVer2::afterBuild() { openPokerBtn_->setVisible(false); }

// Both layouts space the tips 77.8 apart. Two tips start 43.5 further right (453 becomes 496.5) to
// stay centred. The three-card branch moves tip 3 but leaves showing it to showSide().
void MiPokerPanelVer2::placeTips(int cardsOfSide) {
  if (cardsOfSide == 3) {
    nowMiPoker1_->setPosition(453, 436);
    nowMiPoker2_->setPosition(530.8, 436);
    nowMiPoker3_->setPosition(607.8, 436);
  } else {
    nowMiPoker1_->setPosition(496.5, 436);
    nowMiPoker2_->setPosition(574.3, 436);
    nowMiPoker3_->setVisible(false);
  }
}

void MiPokerPanelVer2::showSide(const std::vector<std::string>& flags) {
  placeTips(2);
  // Without a side sidePosition() gives -1, so nothing below may use the positions.
  if (side_ == Side::None) return;
  const int first = sidePosition(0), second = sidePosition(1), third = sidePosition(2);
  if (!dealt(third)) {
    thirdCardCoveredReset();
    // "N" is a card still covered, and the first such card comes into view. For the player, flags
    // 0 = "Y" and 2 = "N" bring up miPoker2 with tip 2 lit. With neither at "N" the visibility
    // stays as it was, so the card opened last remains on screen.
    if (flagAt(flags, first) == "N") {
      miPoker1_->setVisible(true);
      miPoker2_->setVisible(false);
      nowMiPoker1_->gotoAndStop(2);
      nowMiPoker2_->gotoAndStop(1);
    } else if (flagAt(flags, second) == "N") {
      miPoker2_->setVisible(true);
      miPoker1_->setVisible(false);
      nowMiPoker1_->gotoAndStop(1);
      nowMiPoker2_->gotoAndStop(2);
    }
    showFace(first, *poker1_, *miPoker1_, flags);
    showFace(second, *poker2_, *miPoker2_, flags);
  } else {
    placeTips(3);
    // The third card has no squeeze card of its own: it reuses miPoker1, so that one must be in
    // view whichever card was up before.
    miPoker1_->setVisible(true);
    miPoker2_->setVisible(false);
    nowMiPoker1_->gotoAndStop(1);
    nowMiPoker2_->gotoAndStop(1);
    nowMiPoker3_->gotoAndStop(2);
    nowMiPoker3_->setVisible(true);
    showThirdCard(third, flags);
  }
}

void MiPokerPanelVer2::setMiMessageTxt(std::string_view text) {
  // The table hands finished texts (dictionary texts and a masked seat name), never ids: shown
  // as they are, blanks kept, and fitted to the line.
  messageTxt_->setText(std::string(text));
  platform::display::TextFormat format = messageTxt_->getTextFormat();
  // Each text starts from the size kept at build, so a long message that was shrunk does not make
  // the next one small.
  format.size = messageSize_;
  framework::Kel::txSetTextFormat(*messageTxt_, format, 1);
}

void MiPokerPanelVer2::showCountDownStatus(bool shown) { countDown_->setVisible(shown); }
void MiPokerPanelVer2::setCountdown(std::string_view seconds, std::string_view status) {
  countDown_->setCountdown(seconds, status);
}
void MiPokerPanelVer2::resetCountDown() { countDown_->resetCountDown(); }
void MiPokerPanelVer2::setPoker2(std::string_view poker, bool show, std::string_view pokerShow, std::string_view who) {
  computerPoker_->setPoker(poker, show, pokerShow, who);
}
void MiPokerPanelVer2::resetComputerPoint() { computerPoker_->resetPoint(); }
void MiPokerPanelVer2::resetComputerPoker() { computerPoker_->resetPoker(); }
void MiPokerPanelVer2::initPokerAddListen() { computerPoker_->initAddListen(); }
void MiPokerPanelVer2::closePokerAddListen() { computerPoker_->closeAddListen(); }

}  // namespace cards
