/*
 * Builds the alert box from library art and runs its cycle of showing, dragging and closing. The
 * art's named children are looked up once in build, and the later methods use them unchecked, so
 * build has to come first. createAlert and closeAlert both work through the host's background,
 * under one key, and through fadeTo, which also gives the feedback while the box is dragged.
 */
#include "framework/kel/alertPanel/AlertPanel.h"

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "framework/kel/panels/Panels.h"
#include "framework/utils/Tip.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"

namespace framework {

namespace display = platform::display;
using platform::art::child;

AlertPanel::AlertPanel(Panels& host) : host_(std::static_pointer_cast<Panels>(host.self())) {}

AlertPanel::~AlertPanel() = default;

void AlertPanel::build() {
  setName("AlertPanel");
  loadPanelsArt();
  art_ = platform::art::ArtLibrary::shared().create("$AlertPanel");
  addChild(art_);
  bg_ = child<display::DisplayObject>(*art_, "f_alertBg");
  dragBar_ = child<display::Sprite>(*art_, "f_dragBar");
  exit_ = child<display::Sprite>(*art_, "f_exit");
  title_ = child<display::TextField>(*art_, "f_title");
  text_ = child<display::TextField>(*art_, "f_alertText");

  scaleSub_ = Kel::bus().subscribe(SET_PANELS_SCALE, [this](platform::core::Event&) { centre(); });
  tip_ = std::make_unique<Tip>(std::static_pointer_cast<display::DisplayObjectContainer>(self()));
  setFilters({display::Filter::glow(0xFFFFFF, 0.9, 30, 30)});
  dragBar_->setAlpha(0);
  pressSub_ = dragBar_->subscribe(display::MouseEvent::MOUSE_DOWN, [this](platform::core::Event&) { onDragPress(); });
  releaseSub_ = dragBar_->subscribe(display::MouseEvent::MOUSE_UP, [this](platform::core::Event&) { onDragRelease(); });
  // The corners and the title band keep their size; only the middle stretches with the message.
  bg_->setScale9Grid(display::Rectangle{100, 100, 10, 10});
  exit_->setButtonMode(true);
  exitSub_ = exit_->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { onExitClick(); });
  tip_->addTip(exit_, "Exit");
  setVisible(false);
  setAlpha(0);
}

// Before build there is no background, so the size reads as 0 instead of failing.
double AlertPanel::width() const { return bg_ ? bg_->width() : 0; }
double AlertPanel::height() const { return bg_ ? bg_->height() : 0; }

void AlertPanel::centre() { centrePanel(*this, width(), height()); }

void AlertPanel::fadeTo(double alpha) { fadePanel(self(), FADE_SECONDS, alpha); }

void AlertPanel::createAlert(const std::string& text, const std::string& title, Close close, Modal modalOption) {
  const bool modal = modalOption == Modal::Yes;
  // A box already up keeps its place, also one the user dragged; a hidden one is centred by the
  // size the previous alert left it.
  if (!visible()) centre();
  // The host may already be gone; the box then still shows, without the dimming and without being
  // raised.
  auto host = host_.lock();
  if (host) {
    host->setBackground(BACKGROUND_KEY, modal);
    if (modal) host->setPanelTop(self());
  }
  setVisible(true);
  fadeTo(SHOWN_ALPHA);
  exit_->setVisible(close == Close::Shown);
  title_->setText(title);
  text_->setText(text);
  // Measured after the text is set, because the height depends on the new message. A measured 200
  // gives a field of 212 and a background of 53 + 212 + 12 = 277; 97 or less gives the fixed 97
  // and 150.
  const double measured = text_->textHeight();
  if (measured > MIN_TEXT_HEIGHT) {
    text_->setHeight(measured + 12);
    bg_->setHeight(53 + text_->height() + 12);
  } else {
    text_->setHeight(MIN_TEXT_HEIGHT);
    bg_->setHeight(150);
  }
}

void AlertPanel::closeAlert() {
  // The dimming ends at once, while the box itself is still fading out.
  if (auto host = host_.lock()) host->setBackground(BACKGROUND_KEY, false);
  fadeTo(0);
}

void AlertPanel::onExitClick() {
  // Closing comes before the event, so listeners find the background key released and the fade
  // already requested.
  closeAlert();
  KelStatusEvent e(KelStatusEvent::ALERT_ClICK_CLOSE_BTN);
  Kel::dispatchEvent(e);
}

void AlertPanel::onDragPress() {
  fadeTo(DRAG_ALPHA);
  startDrag();
}

void AlertPanel::onDragRelease() {
  fadeTo(SHOWN_ALPHA);
  stopDrag();
}

}  // namespace framework
