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
  explicit SquintCardEvent(std::string type, const FlipInfo* info = nullptr)
      : platform::core::Event(std::move(type), false, false), updateInfo(info) {}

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
  // Rearm::Yes starts a new squeeze: a drag still held ends without a release and a squeezer's
  // card takes presses again. Rearm::No only covers the card, as a refused drag does.
  enum class Rearm { Yes, No };
  // Back to covered.
  void reset(Rearm rearm = Rearm::Yes);
  // Opens the card completely.
  void spread();

  // What the card shows, for its owner and for tests.
  double cardWidth() const { return w_; }
  double cardHeight() const { return h_; }
  double sensorWidth() const { return sensorWidth_; }
  const std::shared_ptr<platform::display::DisplayObject>& coveredCard() const { return coveredCard_; }
  const std::shared_ptr<platform::display::DisplayObjectContainer>& displayedCard() const { return displayedCard_; }
  const std::shared_ptr<platform::display::Sprite>& displayedCardContainer() const { return displayedCardContainer_; }
  const std::shared_ptr<platform::display::Shape>& displayedCardMask() const { return displayedCardMask_; }
  // Null until the first fold.
  const std::shared_ptr<platform::display::Shape>& coveredCardMask() const { return coveredCardMask_; }
  const std::shared_ptr<platform::display::Shape>& shadow() const { return shadow_; }
  // Null until the card is first armed.
  const std::shared_ptr<platform::display::Sprite>& sensor() const { return sensor_; }
  // Null without a finger picture.
  const std::shared_ptr<platform::display::Sprite>& hand() const { return hand_; }
  const std::optional<Point>& pointOrigin() const { return pointOrigin_; }
  const std::optional<Point>& pointMove() const { return pointMove_; }
  Point pointSymmetry() const { return pointSymmetry_; }
  Point pointHand() const { return pointHand_; }
  Point pointRuler() const { return pointRuler_; }
  const std::optional<FlipInfo>& flipInfo() const { return flipInfo_; }
  bool dragging() const { return framework::AppRun::isRun(flip_); }
  bool replaying() const { return framework::AppRun::isRun(showFlip_); }
  bool updateTimerRunning() const { return updateTimer_.running; }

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
  // The squeezer's next move point, from the pointer; false when this frame has none.
  bool followPointer();
  bool lockedAtEdge(Point v, double len) const;
  // The back's and the face's masks and the shadow, made on the first fold and emptied.
  void prepareMasks();
  void foldUp(Point o, Point m);
  void foldRight(Point o, Point m);
  void peelCorner(Point o, Point m, Point v);
  void placeHand();
  // Whether the fold, moving along `v`, has come within the spread distance of the far edge.
  bool reachesSpread(Point v) const;
  void drawShadow();
  double nowMs() const;
  double frameRate() const;

  std::shared_ptr<platform::display::DisplayObject> coveredCard_;
  std::shared_ptr<platform::display::DisplayObjectContainer> displayedCard_;
  std::shared_ptr<platform::display::Sprite> displayedCardContainer_;
  std::shared_ptr<platform::display::Sprite> sensor_;
  std::shared_ptr<platform::display::Shape> displayedCardMask_;
  std::shared_ptr<platform::display::Shape> coveredCardMask_;
  std::optional<Point> pointOrigin_;
  std::optional<Point> pointMove_;
  double sensorWidth_ = 30;
  std::shared_ptr<platform::display::Shape> shadow_;
  double shadowUnit_ = 0;
  int spreadLevel_ = 0;
  int lockSpecialAngle_ = 0;
  std::shared_ptr<platform::display::Sprite> hand_;
  bool isMostVIP_ = false;
  std::optional<FlipInfo> flipInfo_;
  int updateDelayTime_ = 1000;
  int showDivision_ = 30;
  Point replayStep_;
  int replayCount_ = 1;
  Point pointCorner_;
  Point pointSymmetry_;
  Point shadowLeftEnd_;
  Point shadowRightEnd_;
  Point pointRuler_;
  Point pointHand_;

  std::shared_ptr<platform::display::DisplayObject> handPicture_;
  double w_ = 0, h_ = 0;
  bool initialised_ = false;
  // A press on the band that no release, spread or end of the squeeze has ended yet.
  bool held_ = false;
  // The update timer. Not a PanelTimer: the loop's timers run before the frame's fold, so a tick
  // there would send the drag point of the frame before; and they restart from each late tick,
  // where these updates keep the beat of the press. It is a frame callback of its own, which
  // runs after the fold and keeps its schedule from the clock.
  struct UpdateTimer {
    bool created = false;  // once armed or given an interval: before that a press starts none
    bool sends = false;    // off while the card watches: a tick then sends nothing
    bool running = false;
    double dueMs = 0;  // the next beat, on the loop's clock
    framework::AppRun::Callback tick;
  } updateTimer_;
  framework::AppRun::Callback flip_;
  framework::AppRun::Callback showFlip_;
  platform::core::Subscription addedToStage_;
  platform::core::Subscription press_;
  platform::core::Subscription stageRelease_;
};

}  // namespace cards
