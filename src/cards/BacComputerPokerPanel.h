#pragma once
// The dealt-card row: six card slots in dealing order (player 1st, banker 1st, player 2nd, banker
// 2nd, player 3rd, banker 3rd), the player's and the banker's points. Built from two art clips: a
// background holding the point texts "playerpoint" and "bankerpoint", and a card group holding
// the card clips "poker1" to "poker6" (frame 1 the back, frames 2 to 53 the faces).
//
// BacComputerPokerPanel shows every dealt card face up; BacComputerVIP (below) shows only the
// cards that are open for this seat and lets the squeezing seat open a card by a tap. Both raise
// VideoGameEvent PLAY_POINT_MP3 (p_point, b_point) on themselves; BacComputerVIP also raises
// ON_OPEN_POKER (pokershow: the six flags) after a tap. They report no errors: a slot whose text
// is not a card shows the card back and counts nothing.
//
// Ownership: shared-held like every display object; create() builds. The tap listeners are
// subscriptions owned by the display.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace cards {

class BacComputerPokerPanel : public platform::display::Sprite {
 public:
  static constexpr int SLOTS = 6;
  static constexpr double GROUP_X = 0, GROUP_Y = 8;

  static std::shared_ptr<BacComputerPokerPanel> create(std::shared_ptr<platform::display::MovieClip> pokerBg,
                                                       std::shared_ptr<platform::display::MovieClip> pokerAllMc);
  // Stores the two clips; build() places and finds their parts.
  BacComputerPokerPanel(std::shared_ptr<platform::display::MovieClip> pokerBg,
                        std::shared_ptr<platform::display::MovieClip> pokerAllMc);
  ~BacComputerPokerPanel() override = default;

  // The card group at (0, 8), the background under it; finds the two point texts and six cards.
  void build();

  void setPokerPos(double x, double y);
  // Every dealt card face up, shown only when `show`; both points count every dealt card, and
  // PLAY_POINT_MP3 goes out on every call.
  virtual void setPoker(std::string_view poker, bool show = false, std::string_view pokerShow = "",
                        std::string_view who = "");
  virtual void initAddListen() {}
  virtual void closeAddListen() {}
  // Both point texts empty.
  void resetPoint();
  // Every card to its back, hidden.
  void resetPoker();

  // Frame of a suit letter's first card less one: "S" 0, "H" 13, "C" 26, "D" 39, else 0.
  static int getframe(std::string_view suit);
  // The card clip frame of one slot's text: 2..53 for a card, nullopt for anything else.
  static std::optional<int> faceFrame(std::string_view code);

  const std::shared_ptr<platform::display::TextField>& playerpoint() const { return playerpoint_; }
  const std::shared_ptr<platform::display::TextField>& bankerpoint() const { return bankerpoint_; }
  const std::array<std::shared_ptr<platform::display::MovieClip>, SLOTS>& pokerMcArr() const { return pokerMcArr_; }
  const std::shared_ptr<platform::display::MovieClip>& pokerAllMc() const { return pokerAllMc_; }
  const std::shared_ptr<platform::display::MovieClip>& pokerBg() const { return pokerBg_; }

 protected:
  void raisePoints(int playerPoint, int bankerPoint);
  void showPoints(int playerPoint, int bankerPoint);

  std::shared_ptr<platform::display::TextField> playerpoint_;
  std::shared_ptr<platform::display::TextField> bankerpoint_;
  std::shared_ptr<platform::display::MovieClip> pokerAllMc_;
  std::shared_ptr<platform::display::MovieClip> pokerBg_;
  std::array<std::shared_ptr<platform::display::MovieClip>, SLOTS> pokerMcArr_;
};

class BacComputerVIP : public BacComputerPokerPanel {
 public:
  // With TapMarkers::Shown each card's "clickPokerbtn" child, where there is one, shows while
  // the card is tappable.
  enum class TapMarkers { Hidden, Shown };

  static std::shared_ptr<BacComputerVIP> create(std::shared_ptr<platform::display::MovieClip> pokerBg,
                                                std::shared_ptr<platform::display::MovieClip> pokerAllMc,
                                                TapMarkers tapMarkers = TapMarkers::Hidden);
  BacComputerVIP(std::shared_ptr<platform::display::MovieClip> pokerBg,
                 std::shared_ptr<platform::display::MovieClip> pokerAllMc, TapMarkers tapMarkers);

  // Rebuilds the row: a card shows its face where its flag is "Y" or nobody squeezes (`who`
  // empty), else its back; points count the face-up cards. The same non-empty card string as on
  // the call before raises PLAY_POINT_MP3. `show` is not used.
  void setPoker(std::string_view poker, bool show = false, std::string_view pokerShow = "",
                std::string_view who = "") override;
  void initAddListen() override;
  void closeAddListen() override;

  // A tap on card `slot` (1..6): its face, its flag "Y", and ON_OPEN_POKER with every flag.
  void OnOpenPoker(int slot);

  bool tappable() const { return tappable_; }
  const std::array<std::optional<int>, SLOTS>& allFrameArr() const { return allFrameArr_; }
  const std::vector<std::string>& pokerShowArr() const { return pokerShowArr_; }
  const std::string& tmpWho() const { return tmpWho_; }
  const std::optional<std::string>& tmpPoker() const { return tmpPoker_; }

 private:
  void sendOpenPoker();
  void showMarkers(bool on);

  std::array<std::optional<int>, SLOTS> allFrameArr_;
  std::vector<std::string> pokerShowArr_;
  std::string tmpWho_;
  std::optional<std::string> tmpPoker_;
  TapMarkers tapMarkers_;
  bool tappable_ = false;
  std::array<platform::core::Subscription, SLOTS> taps_;
};

// Splits at "," as the server's lists are read ("" gives one empty item).
std::vector<std::string> splitList(std::string_view text);
// The items joined with ",".
std::string joinList(const std::vector<std::string>& items);

}  // namespace cards
