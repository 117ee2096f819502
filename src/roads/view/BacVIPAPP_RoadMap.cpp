#include "roads/view/BacVIPAPP_RoadMap.h"

#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/display/Events.h"
#include "platform/tween/Tween.h"
#include "roads/view/RoadLanguage.h"

namespace roads {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::MovieClip;

namespace {

// An ask button drawn by the clip that the panel art placed: the button takes over the clip's
// frames and children, so the pointer drives its "up", "over" and "down" frames.
class AskButton final : public framework::ButtonEx {
 public:
  explicit AskButton(std::shared_ptr<MovieClip> art) : art_(std::move(art)) {}

 protected:
  void buildArt() override {
    adoptArt(*art_);
    art_.reset();
  }

 private:
  std::shared_ptr<MovieClip> art_;
};

// Puts a drawn button in the place of the art's clip of that name (same depth and position).
std::shared_ptr<framework::ButtonEx> askButton(MovieClip& art, const char* name) {
  auto clip = platform::art::child<MovieClip>(art, name);
  const int depth = art.getChildIndex(clip);
  auto button = framework::ButtonEx::create<AskButton>(clip);
  button->setName(name);
  button->setPosition(clip->x(), clip->y());
  button->setScaleX(clip->scaleX());
  button->setScaleY(clip->scaleY());
  if (depth >= 0) {
    art.removeChild(clip);
    art.addChildAt(button, depth);
  } else {
    art.addChild(button);
  }
  return button;
}

}  // namespace

BacVIPAPP_RoadMap::BacVIPAPP_RoadMap() {
  art_ = platform::art::ArtLibrary::shared().create("RoutePanel");
  addChild(art_);
  roadMap_ = platform::art::child<DisplayObjectContainer>(*art_, "roadMap");
  openBtn_ = platform::art::child<DisplayObject>(*art_, "openBtn");
  closeBtn_ = platform::art::child<DisplayObject>(*art_, "closeBtn");
  bankerAsk_ = askButton(*art_, "B_raskbtn");
  playerAsk_ = askButton(*art_, "P_raskbtn");
  // The tap area is felt, not seen: the roads show through it.
  roadMap_->setAlpha(0);

  // The roads go above the art's own children; the indicator last, on top.
  beadRoad_ = RoadmapB::createFor(roads_.beadRoad(), TableRoads::beadRoadCells());
  bigSmallRoad_ = RoadmapD::createFor(roads_.bigSmallRoad(), TableRoads::bigSmallRoadCells());
  bigRoad_ = RoadmapNew2A::createFor(roads_.bigRoad(), TableRoads::bigRoadCells());
  threeInOne_ = std::make_shared<RoadView>();
  threeInOne_->setName("threeInOne");
  threeInOne_->addChild(platform::art::ArtLibrary::shared().create("ThreeInOneLines"));
  roadmap2B_ = Roadmap2B::createFor(roads_.roadmap2B(), TableRoads::roadmap2BCells());
  roadmap2C_ = Roadmap2C::createFor(roads_.roadmap2C(), TableRoads::roadmap2CCells());
  roadmap2D_ = Roadmap2D::createFor(roads_.roadmap2D(), TableRoads::roadmap2DCells());
  threeInOne_->addChild(roadmap2B_);
  threeInOne_->addChild(roadmap2C_);
  threeInOne_->addChild(roadmap2D_);
  art_->addChild(beadRoad_);
  art_->addChild(bigSmallRoad_);
  art_->addChild(bigRoad_);
  art_->addChild(threeInOne_);
  indicator_ = PlayerBankerPanelVer2::createFor(roads_.indicator(), {TableRoads::SMALL_ROW, TableRoads::SMALL_COL});
  indicator_->setPosition(TableRoads::INDICATOR_X, TableRoads::INDICATOR_Y);
  art_->addChild(indicator_);

  // A tap anywhere over the roads reaches the tap area below them.
  for (RoadView* view : {static_cast<RoadView*>(beadRoad_.get()), static_cast<RoadView*>(bigSmallRoad_.get()),
                         static_cast<RoadView*>(bigRoad_.get()), threeInOne_.get(), static_cast<RoadView*>(roadmap2B_.get()),
                         static_cast<RoadView*>(roadmap2C_.get()), static_cast<RoadView*>(roadmap2D_.get())})
    view->setTakesPointer(false);
  showView(roads_.nowMap());

  // Every redraw of the big road, by a road update, an ask button or a blink toggle, draws it;
  // its "arraysort" then draws the derived roads.
  roads_.setOnBigRoadRedraw([this](const std::shared_ptr<StreakLengths>&) { bigRoad_->drawRoad(); });
  init();
}

BacVIPAPP_RoadMap::~BacVIPAPP_RoadMap() {
  if (frameCheck_) framework::AppRun::removeFunction(frameCheck_);
}

void BacVIPAPP_RoadMap::init() {
  art_->setVisible(true);
  fly_ = true;
  if (wired_) return;
  wired_ = true;
  // The children may outlive the panel (anyone may hold them); the subscriptions may not.
  bankerTap_ = bankerAsk_->subscribe(MouseEvent::CLICK, [this](platform::core::Event&) { onBankerAsk(); });
  playerTap_ = playerAsk_->subscribe(MouseEvent::CLICK, [this](platform::core::Event&) { onPlayerAsk(); });
  roadMapTap_ = roadMap_->subscribe(MouseEvent::CLICK, [this](platform::core::Event&) { onRoadMapTap(); });
  arraySort_ = bigRoad_->subscribe(RoadmapEvent::ARRAYSORT, [this](platform::core::Event& e) {
    if (auto* sort = dynamic_cast<RoadmapEvent*>(&e)) onArraySort(*sort);
  });
  frameCheck_ = framework::AppRun::callback([this] { onFrame(); });
  framework::AppRun::addFunction(frameCheck_);
  showAskButtons();
}

void BacVIPAPP_RoadMap::setData(std::optional<std::string_view> roadString) {
  if (!roadString) return;
  roads_.setData(roadString, currentLanguage());
  beadRoad_->drawRoad();
  bigSmallRoad_->drawRoad();
  indicator_->drawMarks();
}

void BacVIPAPP_RoadMap::onCloseRask() {
  roads_.onCloseRask();
  showAskButtons();
}

void BacVIPAPP_RoadMap::onRoadMapTap() {
  roads_.tapRoadMap();
  showView(roads_.nowMap());
}

void BacVIPAPP_RoadMap::onBankerAsk() {
  if (roads_.tapBankerAsk()) showAskButtons();
}

void BacVIPAPP_RoadMap::onPlayerAsk() {
  if (roads_.tapPlayerAsk()) showAskButtons();
}

void BacVIPAPP_RoadMap::onArraySort(RoadmapEvent&) {
  // The table's roads have handed the same lengths to the derived roads already.
  roadmap2B_->drawRoad();
  roadmap2C_->drawRoad();
  roadmap2D_->drawRoad();
}

std::shared_ptr<DisplayObject> BacVIPAPP_RoadMap::mapAry(int index) const {
  switch (index) {
    case TableRoads::VIEW_BIG_ROAD: return bigRoad_;
    case TableRoads::VIEW_BEAD_ROAD: return beadRoad_;
    case TableRoads::VIEW_BIG_SMALL_ROAD: return bigSmallRoad_;
    case TableRoads::VIEW_THREE_IN_ONE: return threeInOne_;
    default: return nullptr;
  }
}

void BacVIPAPP_RoadMap::showView(int index) {
  for (int i = 0; i < TableRoads::VIEW_COUNT; ++i)
    if (auto view = mapAry(i)) view->setVisible(i == index);
}

void BacVIPAPP_RoadMap::showAskButtons() {
  // A switched-off ask button only stops taking the pointer; it looks the same.
  const bool banker = roads_.bankerAskEnabled();
  const bool player = roads_.playerAskEnabled();
  bankerAsk_->setMouseEnabled(banker);
  bankerAsk_->setMouseChildren(banker);
  playerAsk_->setMouseEnabled(player);
  playerAsk_->setMouseChildren(player);
}

void BacVIPAPP_RoadMap::onFrame() {
  if (platform::core::Runtime* rt = platform::core::Runtime::current()) roads_.onFrame(rt->now());
}

void BacVIPAPP_RoadMap::onMapFly() {
  if (fly_)
    closeMapFly();
  else
    openMapFly();
}

void BacVIPAPP_RoadMap::openMapFly() {
  if (fly_) {
    RoadmapEvent e(RoadmapEvent::ON_FLY_END);
    dispatchEvent(e);
    return;
  }
  fly_ = true;
  art_->setVisible(true);
  art_->setY(FLY_OPEN_Y);
}

void BacVIPAPP_RoadMap::closeMapFly() {
  if (!fly_) {
    RoadmapEvent e(RoadmapEvent::ON_FLY_END);
    dispatchEvent(e);
    return;
  }
  fly_ = false;
  art_->setY(FLY_CLOSED_Y);
}

void BacVIPAPP_RoadMap::onOpenClose() {
  if (slidOut_) {
    onClose();
    return;
  }
  slidOut_ = true;
  slideTo(SLIDE_OUT_X);
  openBtn_->setVisible(false);
  closeBtn_->setVisible(true);
}

void BacVIPAPP_RoadMap::onClose() {
  if (!slidOut_) return;
  slidOut_ = false;
  slideTo(0);
  openBtn_->setVisible(true);
  closeBtn_->setVisible(false);
}

void BacVIPAPP_RoadMap::slideTo(double x) {
  // A slide still under way gives up its properties to this one, so the art turns where it is.
  platform::tween::TweenOptions options;
  options.ease = platform::tween::Ease::CubicInOut;
  platform::tween::to(art_, SLIDE_SECONDS, {{platform::tween::Property::X, x}, {platform::tween::Property::Y, 0}},
                      std::move(options));
}

}  // namespace roads
