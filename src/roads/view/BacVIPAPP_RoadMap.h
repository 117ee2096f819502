#pragma once
// The table's road-map panel: every road of the table on one piece of art ("RoutePanel"). One
// view at a time shows: the big road, the bead road, the big/small road, or the three derived
// roads together; a tap on the road area ("roadMap") moves to the next. The ask buttons
// "B_raskbtn" and "P_raskbtn" preview on the big road (and through it on the derived roads)
// what a banker or a player result would add, blinking on the frame tick. The indicators
// beside the roads show what the next hand would add to each derived road, whatever the view.
//
// The logic lives in TableRoads; this display forwards taps, road strings and frame ticks to it
// and draws what it holds. The big road's display raises "arraysort" after each redraw, on which
// the panel draws the derived roads.
//
// Ownership: shared-held like every display object; the constructor makes the art, the roads
// and the indicator and runs init, so a panel is ready however it is made. Its frame check is
// registered with AppRun through a handle it owns, and its listeners on its own children are
// subscriptions it owns: all of them end with the panel.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "framework/utils/AppRun.h"
#include "framework/utils/ButtonEx.h"
#include "platform/display/MovieClip.h"
#include "roads/model/RoadmapEvent.h"
#include "roads/model/TableRoads.h"
#include "roads/view/BacRoadmapFace.h"
#include "roads/view/DerivedRoads.h"
#include "roads/view/PlayerBankerPanel.h"
#include "roads/view/RoadView.h"
#include "roads/view/RoadmapB.h"
#include "roads/view/RoadmapD.h"
#include "roads/view/RoadmapNew2A.h"

namespace roads {

class BacVIPAPP_RoadMap : public platform::display::Sprite, public BacRoadmapFace {
 public:
  static constexpr double GRID_WIDTH = TableRoads::GRID_WIDTH;
  static constexpr double GRID_HEIGHT = TableRoads::GRID_HEIGHT;
  static constexpr int BIG_ROW = TableRoads::BIG_ROW;
  static constexpr int BIG_COL = TableRoads::BIG_COL;
  static constexpr int SMALL_ROW = TableRoads::SMALL_ROW;
  static constexpr int SMALL_COL = TableRoads::SMALL_COL;
  static constexpr double blockDistanceX = TableRoads::blockDistanceX;
  static constexpr double blockDistanceY = TableRoads::blockDistanceY;
  // Where the art stands when slid in and out.
  static constexpr double FLY_OPEN_Y = 3.7;
  static constexpr double FLY_CLOSED_Y = -226;
  // The sideways slide of the art (onOpenClose / onClose): where it goes and how long it takes.
  static constexpr double SLIDE_OUT_X = -430;
  static constexpr double SLIDE_SECONDS = 0.4;

  static std::shared_ptr<BacVIPAPP_RoadMap> create() { return std::make_shared<BacVIPAPP_RoadMap>(); }
  // The art, the roads and the indicator, then init.
  BacVIPAPP_RoadMap();
  ~BacVIPAPP_RoadMap() override;
  BacVIPAPP_RoadMap(const BacVIPAPP_RoadMap&) = delete;
  BacVIPAPP_RoadMap& operator=(const BacVIPAPP_RoadMap&) = delete;

  // Shows the art and wires the taps on "B_raskbtn", "P_raskbtn" and "roadMap" and the big
  // road's "arraysort"; the fly flag goes on.
  void init() override;

  // A new road string: none (std::nullopt) changes nothing; otherwise every road is redrawn from
  // it (the empty text clears them), and it becomes the road that a preview returns to.
  void setData(std::optional<std::string_view> roadString) override;

  // Ends any ask-road preview, redraws the big road from the last road string and takes taps on
  // both ask buttons again.
  void onCloseRask();

  void onMapFly() override;
  void openMapFly() override;
  void closeMapFly() override;

  // Slides the art out to the left (x -430, y 0) over 0.4 s, cubic ease in and out, and swaps
  // its "openBtn" for its "closeBtn"; when it is already out, the same as onClose. The slide
  // runs on the loop's tween clock; a new call while the art is moving takes it from where it
  // stands.
  void onOpenClose();
  // When the art is out: slides it back to x 0, y 0 the same way and shows "openBtn" again in
  // place of "closeBtn". Otherwise nothing.
  void onClose();

  // For the table's view-model and for tests.
  const TableRoads& roads() const { return roads_; }
  int nowMap() const { return roads_.nowMap(); }
  bool flying() const { return fly_; }
  // Out (or on its way out) after onOpenClose, until onClose.
  bool slidOut() const { return slidOut_; }
  const std::shared_ptr<platform::display::DisplayObject>& openButton() const { return openBtn_; }
  const std::shared_ptr<platform::display::DisplayObject>& closeButton() const { return closeBtn_; }
  // The view of an index of the cycle (`_mapAry`): big road, bead road, big/small road, derived roads.
  std::shared_ptr<platform::display::DisplayObject> mapAry(int index) const;
  const std::shared_ptr<platform::display::MovieClip>& art() const { return art_; }
  const std::shared_ptr<platform::display::DisplayObjectContainer>& roadMap() const { return roadMap_; }
  const std::shared_ptr<framework::ButtonEx>& bankerAskButton() const { return bankerAsk_; }
  const std::shared_ptr<framework::ButtonEx>& playerAskButton() const { return playerAsk_; }
  // The roads draw the panel's one road model: look at them, but change them only through the
  // panel (setData, the ask buttons, onCloseRask); a road changed on its own throws logic_error.
  const std::shared_ptr<RoadmapNew2A>& bigRoad() const { return bigRoad_; }
  const std::shared_ptr<RoadmapB>& beadRoad() const { return beadRoad_; }
  const std::shared_ptr<RoadmapD>& bigSmallRoad() const { return bigSmallRoad_; }
  const std::shared_ptr<RoadView>& threeInOne() const { return threeInOne_; }
  const std::shared_ptr<Roadmap2B>& roadmap2B() const { return roadmap2B_; }
  const std::shared_ptr<Roadmap2C>& roadmap2C() const { return roadmap2C_; }
  const std::shared_ptr<Roadmap2D>& roadmap2D() const { return roadmap2D_; }
  const std::shared_ptr<PlayerBankerPanelVer2>& indicator() const { return indicator_; }

 private:
  void onRoadMapTap();
  void onBankerAsk();
  void onPlayerAsk();
  void onArraySort(RoadmapEvent& e);
  void showView(int index);
  void showAskButtons();
  void onFrame();
  void slideTo(double x);

  TableRoads roads_;
  bool fly_ = false;
  bool slidOut_ = false;
  std::shared_ptr<platform::display::MovieClip> art_;
  std::shared_ptr<platform::display::DisplayObjectContainer> roadMap_;
  std::shared_ptr<framework::ButtonEx> bankerAsk_;
  std::shared_ptr<framework::ButtonEx> playerAsk_;
  std::shared_ptr<RoadmapB> beadRoad_;
  std::shared_ptr<RoadmapD> bigSmallRoad_;
  std::shared_ptr<RoadmapNew2A> bigRoad_;
  std::shared_ptr<RoadView> threeInOne_;
  std::shared_ptr<Roadmap2B> roadmap2B_;
  std::shared_ptr<Roadmap2C> roadmap2C_;
  std::shared_ptr<Roadmap2D> roadmap2D_;
  std::shared_ptr<PlayerBankerPanelVer2> indicator_;
  std::shared_ptr<platform::display::DisplayObject> openBtn_;
  std::shared_ptr<platform::display::DisplayObject> closeBtn_;
  framework::AppRun::Callback frameCheck_;
  bool wired_ = false;
  // Last, so that they end before the children they listen to are let go.
  platform::core::Subscription bankerTap_, playerTap_, roadMapTap_, arraySort_;
};

}  // namespace roads
