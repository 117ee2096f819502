#pragma once
// The squeeze panel: two squeeze cards for the squeezed side ("player" or "banker"). It shows the
// side's cards, turns a card that the squeezer opened fully into its reveal flag and reports the
// new flags (ON_OPEN_POKER, 1000 ms after the last opening), relays the squeezer's drag records
// (SEND_MIPOKER_INFO) and replays records relayed from the squeezer on a watching seat.
//
// MiPokerPanel, built alone, shows both of the side's cards side by side; MiPokerPanelVer2 (the
// one the table builds) shows one large card at a time with tips, a countdown, a message line
// and a dealt-card row of its own.
//
// Positions of the card string and the flags: 0 player 1st, 1 banker 1st, 2 player 2nd,
// 3 banker 2nd, 4 player 3rd, 5 banker 3rd.
//
// Ownership: shared-held like every display object; create() builds. The report timer and the
// listeners belong to the panel and end with it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/MiPokerFace.h"
#include "cards/SquintCard.h"
#include "framework/utils/TimeBlock.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace cards {

class MiPokerPanel : public platform::display::Sprite, public MiPokerFace {
 public:
  // The squeezed side, read once from the round's text ("player", "banker"; anything else is
  // no side).
  enum class Side { None, Player, Banker };

  static constexpr int SEND_DELAY_MS = 1000;
  static constexpr int SPREAD_LEVEL = 80;
  static constexpr int LOCK_ANGLE = 90;
  static constexpr int SHOW_DIVISION = 30;
  // The squeeze mode of a seat that only watches; any other mode squeezes.
  static constexpr std::string_view WATCHER_MODE = "noV";

  static std::shared_ptr<MiPokerPanel> create();
  MiPokerPanel() = default;
  ~MiPokerPanel() override = default;
  MiPokerPanel(const MiPokerPanel&) = delete;
  MiPokerPanel& operator=(const MiPokerPanel&) = delete;

  // Builds the parts (buildParts), then: resetPoker, initAddListen, no side, no open-all.
  void build();

  void setMiPokerVIP(std::string_view mode) override;
  void setPoker(std::string_view poker, std::string_view pokerShow, std::string_view seconds,
                std::string_view who = "", std::string_view vip = "") override;
  // Positions that are not finite numbers make the record ignored.
  void sendMiPokerMovie(const platform::core::Value& record) override;
  void setOpenBtnStatus(bool shown) override;
  void resetPoker() override;
  void resetMiPoker() override;
  void resetMiPoker2() override;
  void resetTmpData() override;

  void directPokerShow(SquintCard& card) { card.spread(); }
  // The squeeze face frame of a card code: 1..52, or 53 (the back) for a text that is no card.
  static int getAllFrame(std::string_view code);
  // Wires the open-all button and keeps the rotation and reset buttons hidden.
  virtual void initAddListen();

  // The open-all button's action.
  void onOpenPoker();

  const std::shared_ptr<SquintCard>& miPoker1() const { return miPoker1_; }
  const std::shared_ptr<SquintCard>& miPoker2() const { return miPoker2_; }
  const std::shared_ptr<platform::display::MovieClip>& poker1() const { return poker1_; }
  const std::shared_ptr<platform::display::MovieClip>& poker2() const { return poker2_; }
  const std::shared_ptr<platform::display::MovieClip>& backPoker1() const { return backPoker1_; }
  const std::shared_ptr<platform::display::MovieClip>& backPoker2() const { return backPoker2_; }
  const std::shared_ptr<platform::display::TextField>& whoPokerTxt() const { return whoPokerTxt_; }
  const std::shared_ptr<platform::display::MovieClip>& openPokerBtn() const { return openPokerBtn_; }
  const std::shared_ptr<platform::display::Sprite>& mcCover() const { return mcCover_; }
  const std::shared_ptr<platform::display::MovieClip>& mcBg() const { return mcBg_; }
  const std::string& tmpPokerShow() const { return tmpPokerShow_; }
  const std::vector<std::string>& tmpPoker() const { return tmpPoker_; }
  // The side as the round names it: "player", "banker", or "" for none.
  std::string tmpWho() const;
  // Spread mark 0 (miPoker1) or 1 (miPoker2) as its relayed text: "Y" or "undefined".
  std::string arleadyShow(int mark) const;
  bool allOpen() const { return allOpen_; }
  bool openButtonEnabled() const;
  // The flags waiting for the report timer.
  const std::optional<std::vector<std::string>>& tmpSendMiPoker() const { return tmpSendMiPoker_; }

 protected:
  // The background, the two squeeze cards and the cover, in the order they stack.
  virtual void buildParts();
  virtual void afterBuild() {}
  // Which card shows, and the faces, for the side (after the common steps of setPoker).
  virtual void showSide(const std::vector<std::string>& flags);

  std::shared_ptr<SquintCard> makeCard(const std::string& name, std::shared_ptr<platform::display::MovieClip>& back,
                                       std::shared_ptr<platform::display::MovieClip>& face);
  void takeBackground(std::shared_ptr<platform::display::MovieClip> bg);
  void addCover();
  bool dealt(int position) const;
  // The position of the side's first (0), second (1) or third (2) card; -1 without a side.
  int sidePosition(int nth) const;
  static std::string flagAt(const std::vector<std::string>& flags, int position);
  // The side's face on one squeeze face: frame, shown, and the card opened when its flag is "Y".
  void showFace(int position, platform::display::MovieClip& face, SquintCard& card, const std::vector<std::string>& flags);
  // The side's third card on miPoker1; covered once when it first arrives.
  void showThirdCard(int position, const std::vector<std::string>& flags);
  void setOpenLook(bool enabled);
  // No third card on the side: the next one that arrives is covered again.
  void thirdCardCoveredReset() { thirdCardCovered_.reset(); }

  std::shared_ptr<platform::display::MovieClip> poker1_, poker2_;
  std::shared_ptr<platform::display::TextField> whoPokerTxt_;
  std::shared_ptr<platform::display::MovieClip> openPokerBtn_;
  std::string tmpPokerShow_;
  std::vector<std::string> tmpPoker_;
  std::shared_ptr<platform::display::MovieClip> backPoker1_, backPoker2_;
  std::shared_ptr<SquintCard> miPoker1_, miPoker2_;
  Side side_ = Side::None;
  std::shared_ptr<platform::display::Sprite> mcCover_;
  std::shared_ptr<platform::display::MovieClip> mcBg_;
  // miPoker1's and miPoker2's card spread by the squeezer this hand.
  std::array<bool, 2> opened_{};
  bool allOpen_ = false;
  framework::TimeBlock sendMiPokerTime_;
  std::optional<std::vector<std::string>> tmpSendMiPoker_;
  // The app panel shows the backs' drag arrows only to the squeezer.
  bool arrowsFollowMode_ = false;

 private:
  void checkSquintCardEvent(SquintCard& card);
  void checkSquintCardEvent2(SquintCard& card, const FlipInfo& info);
  void sendWaitingFlags();

  // The third card that miPoker1 was last covered for (none while no third card is dealt).
  std::optional<std::pair<Side, std::string>> thirdCardCovered_;
  std::vector<platform::core::Subscription> listeners_;
};

}  // namespace cards
