/*
 * Ties a route list and a toggle button together and turns their events into the panel's own. Both
 * a pick and a tap end in onClick, which dispatches a new event on the panel. A tap alone does not
 * open the list: that takes a call to setVideoSelectVisible from outside.
 */
#include "video/VideoSelectPanel.h"

#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"

namespace video {

using framework::VideoGameEvent;

VideoSelectPanel::~VideoSelectPanel() = default;

void VideoSelectPanel::build() {
  tip = std::make_unique<framework::Tip>(std::static_pointer_cast<platform::display::DisplayObjectContainer>(self()));
  // The order matters: the app's button is placed by the list's height, and initAddListen
  // subscribes only to what already exists.
  initSelectList();
  initBtnUI();
  initAddListen();
  LoadDict();
}

void VideoSelectPanel::initSelectList() {
  videoServerSelector = VideoServerSelector::create();
  addChild(videoServerSelector);
}

void VideoSelectPanel::initAddListen() {
  if (videoServerSelector) {
    subs_.push_back(videoServerSelector->subscribe(framework::VideoGameEvent::SELECT_VIDEO_IP, [this](platform::core::Event& e) {
      onClick(static_cast<framework::VideoGameEvent&>(e).data.get("videoIp").toText());
    }));
  }
  if (videoSelectListBtn) {
    subs_.push_back(videoSelectListBtn->subscribe(platform::display::MouseEvent::CLICK,
                                                  [this](platform::core::Event&) { onClick(std::nullopt); }));
  }
}

void VideoSelectPanel::LoadDict() {
  if (videoSelectListBtn && tip) tip->addTip(videoSelectListBtn, framework::Kel::getDictID("ROUTE_SELECTION"));
}

void VideoSelectPanel::onClick(const std::optional<std::string>& pickedIp) {
  if (pickedIp) {
    // The list has already hidden itself, so only the flag is brought into line. Left true, it
    // would make the next toggle hide a hidden list.
    ChangeVideoOn = false;
    framework::VideoGameEvent e(framework::VideoGameEvent::SELECT_VIDEO_IP, platform::core::Value::object({{"videoIp", *pickedIp}}));
    dispatchEvent(e);
  } else {
    framework::VideoGameEvent e(framework::VideoGameEvent::CLICK_VIDEOLIST_PANEL);
    dispatchEvent(e);
  }
}

void VideoSelectPanel::setVideoSelectPos(double x, double y) {
  if (videoServerSelector) videoServerSelector->setPosition(x, y);
}

void VideoSelectPanel::setVideoSelectVisible() {
  if (!videoServerSelector) return;
  ChangeVideoOn = !ChangeVideoOn;
  videoServerSelector->setVisible(ChangeVideoOn);
}

void VideoSelectPanel::setVideoIP(const platform::core::Value& routes) {
  // With a list present, the toggle turns this true into false, so the list ends up hidden
  // whatever its state was.
  ChangeVideoOn = true;
  setVideoSelectVisible();
  if (videoServerSelector) videoServerSelector->setVideoIP(routes);
}

void VideoSelectAppUI::initSelectList() {
  videoServerSelector = VideoServerSelectorApp::create();
  addChild(videoServerSelector);
}

void VideoSelectAppUI::initBtnUI() {
  auto btn = platform::art::ArtLibrary::shared().create("VideoselectBtn");
  btn->setName("videoSelectListBtn");
  // The height is read once, during build and so before setVideoIP can supply routes.
  btn->setY(videoServerSelector ? videoServerSelector->height() : 0);
  btn->setButtonMode(true);
  addChild(btn);
  videoSelectListBtn = btn;
}

}  // namespace video
