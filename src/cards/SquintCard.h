#pragma once
// One face-down card that a player turns open by touch, as a card is squeezed at a live table:
// taken at its left or bottom edge and dragged, it folds along a line like paper, showing the
// face (mirrored, as the underside of the lifted flap) under the fold; once the fold comes within
// the spread distance of the far edge the card opens completely.
//
// Two roles, picked by the owner with setIsMostVIP: the squeezer's copy follows the pointer,
// raises "update" with its drag record at most once per update interval (and once on release)
// and "spread" when it opens; a watcher's copy takes no input and replays relayed drag points
// (seeFlip), reaching each over showDivision frames.
//
// Coordinates are the card's own, before its scale and rotation: the covered card's top-left is
// (0, 0), its size w x h. The masks are drawn in these coordinates.
//
// Ownership: shared-held like every display object; build with create(). The per-frame fold,
// the replay and the update timer run on AppRun through handles this card owns, and its pointer
// listeners are subscriptions it owns: all of them end with the card.

#include <memory>
#include <optional>

#include "framework/utils/AppRun.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"

namespace cards {

// The squeezer's drag: the pointer point and where the drag began. A move point equal to the
// origin is the release.
struct FlipInfo {
  double moveX = 0, moveY = 0;
  double originX = 0, originY = 0;
};

class SquintCardEvent : public platform::core::Event {
 public:
  static constexpr const char* UPDATE = "update";
  static constexpr const char* SPREAD = "spread";

  // `updateInfo` is the card's one drag record, changed in place by later updates: copy it to
  // keep it. Empty for SPREAD.
  explicit SquintCardEvent(std::string type, const FlipInfo* updateInfo = nullptr)
      : platform::core::Event(std::move(type), false, false), updateInfo(updateInfo) {}

  const FlipInfo* updateInfo;
};

class SquintCard : public platform::display::Sprite {
 public:
  using Point = platform::display::Point;

  static constexpr int SHADOW_DIVIDE = 10;
  // A pointer that has moved no further than this since the last drawn point draws nothing new;
  // an update needs a move of at least this much.
  static constexpr double MOVE_STEP = 5;

  // The face is expected to have the back's size. The finger picture may be null.
  static std::shared_ptr<SquintCard> create(std::shared_ptr<platform::display::DisplayObject> coveredCard,
                                            std::shared_ptr<platform::display::DisplayObjectContainer> displayedCard,
                                            std::shared_ptr<platform::display::DisplayObject> hand = nullptr);
  SquintCard(std::shared_ptr<platform::display::DisplayObject> coveredCard,
             std::shared_ptr<platform::display::DisplayObjectContainer> displayedCard,
             std::shared_ptr<platform::display::DisplayObject> hand);
  ~SquintCard() override;
  SquintCard(const SquintCard&) = delete;
  SquintCard& operator=(const SquintCard&) = delete;

  // Reads the card's size and builds the finger holder; initialises now when the card is on the
  // stage, else when it is added to one.
  void build();
  // Adds the back, then the face in its holder with the (empty) face mask.
  void init();

  int spreadLevel() const { return spreadLevel_; }
  void setSpreadLevel(int level);  // capped at min(w, h)
  int lockSpecialAngle() const { return lockSpecialAngle_; }
  void setLockSpecialAngle(int degrees);  // capped at 90
  bool isMostVIP() const { return isMostVIP_; }
  void setIsMostVIP(bool squeezer);
  int updateDelayTime() const { return updateDelayTime_; }
  void setUpdateDelayTime(int ms);
  int showDivision() const { return showDivision_; }
  void setShowDivision(int frames);  // capped at the frame rate

  // Watcher: replays one relayed step; a release record (move == origin) covers the card.
  void seeFlip(double originX = 0, double originY = 0, double moveX = 0, double moveY = 0);
  // Back to covered; with keep false a squeezer's card takes presses again.
  void reset(bool keep = false);
  // Opens the card completely.
  void spread();

  // What the card shows, for its owner and for tests.
  double cardWidth() const { return w_; }
  double cardHeight() const { return h_; }
  double sensorWidth() const { return sensor_width_; }
  const std::shared_ptr<platform::display::DisplayObject>& coveredCard() const { return coveredCard_; }
  const std::shared_ptr<platform::display::DisplayObjectContainer>& displayedCard() const { return displayedCard_; }
  const std::shared_ptr<platform::display::Sprite>& displayedCardContainer() const { return displayedCard_container_; }
  const std::shared_ptr<platform::display::Shape>& displayedCardMask() const { return displayedCard_mask_; }
  // Null until the first fold.
  const std::shared_ptr<platform::display::Shape>& coveredCardMask() const { return coveredCard_mask_; }
  const std::shared_ptr<platform::display::Shape>& shadow() const { return shadow_; }
  // Null until the card is first armed.
  const std::shared_ptr<platform::display::Sprite>& sensor() const { return sensor_; }
  // Null without a finger picture.
  const std::shared_ptr<platform::display::Sprite>& hand() const { return hand_; }
  const std::optional<Point>& pointOrigin() const { return point_origin_; }
  const std::optional<Point>& pointMove() const { return point_move_; }
  Point pointSymmetry() const { return point_symmetry_; }
  Point pointHand() const { return point_hand_; }
  Point pointRuler() const { return point_ruler_; }
  const std::optional<FlipInfo>& flipInfo() const { return _flipInfo; }
  bool dragging() const { return framework::AppRun::isRun(flip_); }
  bool replaying() const { return framework::AppRun::isRun(showFlip_); }
  bool updateTimerRunning() const { return timerRunning_; }

  // One fold step: the squeezer's, from the pointer (no argument), or a watcher's to `to`.
  // Public for the benchmark, which drives the fold without a stage.
  void flipProcess(std::optional<Point> to = std::nullopt);

 private:
  void setupSensor();
  void arm();
  void disarm();
  // Ends a held drag as disarming does: no more drag records, no release, no spread.
  void endDrag();
  bool shownOnStage() const;
  void attachPress();
  void detachPress();
  void onPress(double stageX, double stageY);
  void onRelease();
  void checkUpdateDelayTimer();
  void startTimer();
  void stopTimer();
  void timerTick();
  void stopReplay();
  void showFlip();
  void removeHand();
  bool inside(Point p) const { return p.x >= 0 && p.x <= w_ && p.y >= 0 && p.y <= h_; }
  bool lockedAtEdge(Point v, double len) const;
  void drawShadow();
  double nowMs() const;
  double frameRate() const;

  std::shared_ptr<platform::display::DisplayObject> coveredCard_;
  std::shared_ptr<platform::display::DisplayObjectContainer> displayedCard_;
  std::shared_ptr<platform::display::Sprite> displayedCard_container_;
  std::shared_ptr<platform::display::Sprite> sensor_;
  std::shared_ptr<platform::display::Shape> displayedCard_mask_;
  std::shared_ptr<platform::display::Shape> coveredCard_mask_;
  std::optional<Point> point_origin_;
  std::optional<Point> point_move_;
  Point vector_current_;
  double sensor_width_ = 30;
  std::shared_ptr<platform::display::Shape> shadow_;
  int shadow_divide_ = SHADOW_DIVIDE;
  double shadow_divid_unit_ = 0;
  int spreadLevel_ = 0;
  int lockSpecialAngle_ = 0;
  std::shared_ptr<platform::display::Sprite> hand_;
  bool isMostVIP_ = false;
  std::optional<FlipInfo> _flipInfo;
  int updateDelayTime_ = 1000;
  int showDivision_ = 30;
  Point point_division_;
  int division_count_ = 1;
  Point point_corner_;
  Point point_symmetry_;
  Point point_fold_borderX_;
  Point point_fold_borderY_;
  Point leftEndPoint_shadow_;
  Point rightEndPoint_shadow_;
  Point point_ruler_;
  Point point_hand_;
  double vector_current_len_ = 0;

  std::shared_ptr<platform::display::DisplayObject> handPicture_;
  double w_ = 0, h_ = 0;
  bool initialised_ = false;
  // A press on the band that no release, spread or end of the squeeze has ended yet.
  bool held_ = false;
  // The update timer: created once armed, ticking only while started and its handler attached.
  bool timerCreated_ = false;
  bool timerTickAttached_ = false;
  bool timerRunning_ = false;
  double timerDue_ = 0;
  framework::AppRun::Callback flip_;
  framework::AppRun::Callback showFlip_;
  framework::AppRun::Callback timer_;
  platform::core::Subscription addedToStage_;
  platform::core::Subscription press_;
  platform::core::Subscription stageRelease_;
};

}  // namespace cards
