/*
 * Shows a web page in a frame over the shell, with a backdrop and a close button drawn in design
 * units and the page placed by a separately computed view port. The parts are made once, either on
 * reaching the stage or at the first show. The close button, a turn of the screen and the
 * unloading of a game all end in hide, which also blanks the page.
 */
#include "framework/kel/layout/WebView.h"

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/layout/Mobile.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"

namespace framework {

namespace display = platform::display;

WebView::WebView() = default;
WebView::~WebView() = default;

std::shared_ptr<WebView> WebView::create() {
  auto w = std::make_shared<WebView>();
  w->build();
  return w;
}

void WebView::build() {
  setName("WebView");
  onStage_ = whenOnStage(*this, [this] { makeParts(); });
}

void WebView::makeParts() {
  // Both the stage hook and show call this; the backdrop marks the work as done, so parts and
  // listeners are not doubled.
  if (backdrop_) return;
  loadPanelsArt();
  backdrop_ = display::Sprite::create("backdrop");
  backdrop_->setVisible(false);
  addChild(backdrop_);

  closeButton_ = display::Sprite::create("closeButton");
  auto picture = platform::art::ArtLibrary::shared().create("$WebViewCloseBtn");
  closeButton_->addChild(picture);
  // A transparent rectangle over the whole picture, so that a press anywhere on it counts.
  const display::Rectangle r = picture->getBounds(closeButton_.get());
  auto& g = closeButton_->graphics();
  g.beginFill(0xFFFFFF, 0);
  g.drawRect(r.x, r.y, r.width, r.height);
  g.endFill();
  closeButton_->setButtonMode(true);
  closeButton_->setUseHandCursor(true);
  // On a phone the button is drawn at double size, and 48 design units are kept free for it above
  // the page.
  if (Device::device() == Device::phone) {
    btnKeepHeight_ = 48;
    closeButton_->setScale(2);
  }
  backdrop_->addChild(closeButton_);

  // Without a stage at this point, the web view gets none and the orientation listeners are not
  // made.
  if (display::Stage* st = stage()) {
    webView_.setStage(std::static_pointer_cast<display::Stage>(st->self()));
    auto onTurn = [this](platform::core::Event&) { hide(); };
    turningSub_ = st->subscribe(display::StageOrientationEvent::ORIENTATION_CHANGING, onTurn);
    turnedSub_ = st->subscribe(display::StageOrientationEvent::ORIENTATION_CHANGE, onTurn);
  }
  unloadSub_ = Kel::bus().subscribe(KelStatusEvent::UNLOAD_GAME, [this](platform::core::Event&) { hide(); });
  closeSub_ = closeButton_->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { hide(); });
}

void WebView::show(const std::string& orientation, std::int32_t width, std::int32_t height, const std::string& url) {
  makeParts();
  auto& g = backdrop_->graphics();
  g.clear();
  g.beginFill(BACKDROP_COLOR, 1);
  g.drawRect(0, 0, width, height);
  g.endFill();
  // Right-aligned with a gap of 6: a width of 960 and a button 60 wide put it at x = 894.
  closeButton_->setPosition(width - closeButton_->width() - 6, 0);
  // The page follows the uniform fit whatever the layout did, below the strip of the button.
  const display::Rectangle v = Mobile::getViewPort(orientation, width, height);
  const double s = Mobile::getScale(orientation, width, height);
  // The strip is in design units and the view port is scaled, hence the factor. With a strip of 48
  // and a scale of 0.5, the page starts 24 lower and is 24 shorter.
  webView_.setViewPort({v.x, v.y + btnKeepHeight_ * s, v.width, v.height - btnKeepHeight_ * s});
  using Outcome = platform::device::InAppWebView::Outcome;
  const Outcome shown = webView_.loadURL(url);
  // A refused address leaves the backdrop as visible or hidden as it was.
  if (shown == Outcome::Refused) return;
  // A page elsewhere, or nowhere, keeps no frame over the screen.
  backdrop_->setVisible(shown == Outcome::InFrame);
  if (shown == Outcome::BrowserFailed) Kel::createAlert(NO_BROWSER_TEXT, "");
}

void WebView::hide() {
  // A turn or an unload can arrive with nothing shown, and hide may run before the parts exist,
  // hence the check.
  if (backdrop_) backdrop_->setVisible(false);
  webView_.loadURL(platform::device::InAppWebView::BLANK);
  webView_.setViewPort({0, 0, 0, 0});
}

}  // namespace framework
