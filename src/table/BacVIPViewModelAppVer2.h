#pragma once
// The VIP table controller: the one object that drives the table screen. It builds every panel
// once (construction) and serves every table the player enters; each table start listens to the
// model again (setGameMode), each "NetConnection.Connect.Success" wires the panels again, and
// removeHandle unwires both and tears the model down (it may run any number of times in a row).
//
// Its screen, wiring and teardown are in BacVIPViewModelAppVer2Screen.cpp; what it does, by area
// (the file of each in brackets):
// - rounds and status [BacVIPViewModelAppVer2.cpp]: countdown ticks and voices, result lights,
//   the road map, the message line, the info strip and the round's win or loss;
// - the heartbeat watchdog [BacVIPViewModelAppVer2.cpp]: 15 ticks of 1000 ms without a "chk"
//   close the table, counted from the table's start (a connection silent from its first second is
//   a stall too);
// - bets, chips and the toolbar [BacVIPViewModelAppVer2Bets.cpp]: the bet areas, the chip tray and
//   chooser, commit and clear, the master's commands with their locks, the limit and user sheets,
//   the video route chooser;
// - the squeeze [BacVIPViewModelAppVer2Squeeze.cpp]: who squeezes and who watches (a pure
//   decision, SqueezeDecision.h), the squeezer's drags and opened cards out to the server, the
//   drags pushed back replayed on the watchers' squeeze panel, the panel closed 5000 ms after the
//   round.
//
// Loop thread only. Timers are owned here and end with the controller; every listener is a
// subscription dropped by the teardown.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/IVIPModel.h"
#include "game/RoundInfo.h"
#include "game/TableWords.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/Geometry.h"
#include "table/BacViewModel.h"
#include "table/SqueezeDecision.h"
#include "framework/utils/PanelTimer.h"

namespace cards {
class BacComputerVIP;
class MiPokerPanelVer2;
}  // namespace cards
namespace video {
class VideoHDSD;
class VideoSelectAppUI;
}  // namespace video
namespace roads {
class BacVIPAPP_RoadMap;
}  // namespace roads
namespace platform::display {
class MovieClip;
}  // namespace platform::display

namespace table {

class BacMp3Player;
class LiveSoundFX;
class BacResultPanel;
class DealerInfoApp;
class CommandUI;
class VIPSpecialBtnUI;
class ChipStackPanel;
class BetSensorPanel;
class BetSensorPanelEvent;
class MessageTxtApp;
class CustomChipVIPApp;
class BacLimitPanelApp;
class UserInfoApp;
class VIPAppSelectChipPanel;
class ToolBarVIPUI;

class BacVIPViewModelAppVer2 : public BacViewModel {
 public:
  static constexpr std::int64_t CHECK_CONNECT_MS = 1000;
  static constexpr int CHECK_CONNECT_TICKS = 15;
  static constexpr std::int64_t MIPOKER_CLOSE_MS = 5000;

  // Where the panels stand on the 1136 x 640 table screen.
  static constexpr double VIDEO_X = 13.5, VIDEO_Y = 60, VIDEO_W = 544, VIDEO_H = 306;
  static constexpr double ROADMAP_X = 0, ROADMAP_Y = 56.1;
  static constexpr double POKER_X = 570, POKER_Y = 55.85, POKER_GROUP_X = 20, POKER_GROUP_Y = 11.55;
  static constexpr double LIGHTS_Y = 390.3;
  static constexpr double BETS_Y = 406;
  static constexpr double MARKERS_X = -60, MARKERS_Y = 470.25;
  static constexpr double TRAY_X = 190, TRAY_Y = 560;
  static constexpr double ROUTES_X = 19.5, ROUTES_Y = 60, ROUTE_LIST_X = 8, ROUTE_LIST_Y = 90;
  static constexpr double STRIP_X = 13.5, STRIP_Y = 8;
  // Commit and clear start right of the tray's fifth chip slot; the master's deal and fly-deal
  // share one spot at their right in the same row (masterSpot), clear of the function button.
  static constexpr double COMMAND_X = 656, COMMAND_Y = 566;
  static constexpr double MESSAGE_X = 308, MESSAGE_Y = 330;
  static constexpr double SHEET_X = 13.5, SHEET_Y = 60;
  static constexpr double SAVE_CHIP_X = 589, SAVE_CHIP_Y = 517;
  static constexpr double TOP_STRIP = 56;

  // Where the master's deal and fly-deal buttons stand: at the right of the command buttons.
  static platform::display::Point masterSpot(const CommandUI& command);

  // Loads the art the table screen needs (table, cards, video, roads under the "art-dir"
  // setting, once each) and builds a controller: what the table host's factory gives.
  static std::shared_ptr<BacVIPViewModelAppVer2> create();

  // Builds the whole screen and the timers; the art must be loaded (see create).
  BacVIPViewModelAppVer2();
  ~BacVIPViewModelAppVer2() override;

  void removeHandle() override;
  void onZorvi(const std::string& url) override;
  // Cards, points, lights, stacks and the message line cleared for a new round.
  void initBetStatus();
  // The round's win or loss on the message line, and the credit.
  void payMoney();
  void onCloseMovePanel() {}
  // The squeeze check of one round update while dealing or waiting.
  void checkMipoker(const game::RoundInfo& round);

  // ---- read back (tests, the table preview); words as the server writes them ----
  std::string status() const { return game::wordOf(phase_); }
  int checkConnectNum() const { return checkConnectNum_; }
  bool watchdogRunning() const { return checkConnectCloseT_.running(); }
  bool mipokerCloseRunning() const { return mipokerOpenTime_.running(); }
  bool showUnknown() const { return showUnknown_; }
  std::string tmpKeyman() const { return keyman_ ? "Y" : "N"; }
  const std::string& tmpMiName() const { return tmpMiName_; }
  bool tmpSetMiVip() const { return tmpSetMiVip_; }
  std::string miMode() const { return wordOf(miMode_); }
  std::int32_t whowin() const { return whowin_; }
  const std::string& betTotal() const { return betTotal_; }
  double limitMin() const { return limitMin_; }
  double limitMax() const { return limitMax_; }
  double chipLimitMin() const { return chipLimitMin_; }
  const std::optional<std::string>& oldChipList() const { return oldChipList_; }
  bool wired() const { return !wiring_.empty(); }

  const std::shared_ptr<roads::BacVIPAPP_RoadMap>& roadMap() const { return roadMap_; }
  const std::shared_ptr<video::VideoHDSD>& videoPanel() const { return video_; }
  const std::shared_ptr<platform::display::MovieClip>& felt() const { return felt_; }
  const std::shared_ptr<BacResultPanel>& lights() const { return lights_; }
  const std::shared_ptr<platform::display::MovieClip>& betLabels() const { return betLabels_; }
  const std::shared_ptr<DealerInfoApp>& infoStrip() const { return dealerInfo_; }
  const std::shared_ptr<CommandUI>& commandPanel() const { return command_; }
  const std::shared_ptr<VIPSpecialBtnUI>& masterButtons() const { return master_; }
  const std::shared_ptr<cards::BacComputerVIP>& pokerPanel() const { return poker_; }
  const std::shared_ptr<ChipStackPanel>& chipStacks() const { return stacks_; }
  const std::shared_ptr<BetSensorPanel>& betAreas() const { return sensor_; }
  const std::shared_ptr<MessageTxtApp>& messageLine() const { return message_; }
  const std::shared_ptr<CustomChipVIPApp>& chipTray() const { return tray_; }
  const std::shared_ptr<video::VideoSelectAppUI>& routeChooser() const { return routes_; }
  const std::shared_ptr<BacLimitPanelApp>& limitSheet() const { return limitSheet_; }
  const std::shared_ptr<UserInfoApp>& userSheet() const { return userSheet_; }
  const std::shared_ptr<VIPAppSelectChipPanel>& chipChooser() const { return chooser_; }
  const std::shared_ptr<ToolBarVIPUI>& toolbar() const { return toolbar_; }
  const std::shared_ptr<cards::MiPokerPanelVer2>& squeezePanel() const { return miPoker_; }
  BacMp3Player& voices() const { return *mp3_; }

 protected:
  void configureModelListener() override;
  void handleModel(platform::core::Event& e) override;
  void onBetLimit() override;
  void onStatusChanged() override;
  void onRoundInfo() override;
  void onUserInfo() override;
  void onBetInfo() override;
  void onBetInfoCommitted() override;
  void onVideoIP() override;
  void onSetChip() override;
  void configureCostumeListener() override;

 private:
  // The screen, bottom to top: one step per area.
  void buildScreen();
  void buildBackdrop();
  void buildTableView();
  void buildCommands();
  void buildDealtCards();
  void buildBets();
  void buildMessageLine();
  void buildChips();
  void buildRoutes();
  void buildSheets();
  void buildToolbar();
  void buildSqueezePanel();
  void resetTableState();
  game::TableRole tableRole() const;
  // Master and host hold the master's commands; every other role, named or not, is locked out.
  bool observerOrSeat() const;
  // Clears the "panel open" flag once no sheet or toolbar overlay is shown.
  void followOverlays();
  bool masterOrHost() const { return holdsMasterCommands(); }
  bool betInFlight() const;
  void creditLine();
  void showVideo();
  void lockDeals();
  void raiseUnknown();
  // The status's message: at a new status it takes the line at once; a repeat of the status on
  // show adds nothing (the model reports "betting", "dealing" and "waiting" more than once).
  void statusMessage(const char* id, bool repeat);
  // Whether the win or loss on record belongs to the round on the table.
  bool payoffOfThisRound() const;
  // The tray filled and shown from a chip list the server holds.
  void fillTray(const std::string& list);

  // Bets, chips and the toolbar.
  void betSensorListen(BetSensorPanelEvent& e);
  void handleChipEvent(framework::VideoGameEvent& e);
  void handleCommand2(framework::VideoGameEvent& e);
  void handleToolbar(framework::VideoGameEvent& e);
  void onSetPanel();
  static std::string getFiveChipStr(const std::string& list);

  // Heartbeat.
  void onChk();
  void onConnectCloseTime();

  // Squeeze.
  void onSeatData();
  void onPushMiData();
  void who_Winner(framework::VideoGameEvent& e);
  void onTime();
  // The squeeze facts of the last round update, for decideSqueeze.
  SqueezeFacts squeezeFacts() const;
  // The step list the decision names (squeezer, watcher, idle or master idle), on the panels.
  void runSqueezeSteps(const SqueezeDecision& d);
  void showSqueezePanel(PanelShow how);
  // The message line at the end of a "dealing" update: the squeezer announced, or "SHOW".
  void dealingMessage();
  // Arms the squeeze panel in a mode once per squeeze; None disarms it.
  void armMiMode(SqueezeMode mode);
  void hideSqueezePanel();

  // Panels, in the order they stack.
  std::unique_ptr<BacMp3Player> mp3_;
  std::unique_ptr<LiveSoundFX> soundFx_;
  std::shared_ptr<platform::display::Shape> backdrop_;
  std::shared_ptr<roads::BacVIPAPP_RoadMap> roadMap_;
  std::shared_ptr<video::VideoHDSD> video_;
  std::shared_ptr<platform::display::MovieClip> felt_;
  std::shared_ptr<BacResultPanel> lights_;
  std::shared_ptr<platform::display::MovieClip> betLabels_;
  std::shared_ptr<DealerInfoApp> dealerInfo_;
  std::shared_ptr<CommandUI> command_;
  std::shared_ptr<VIPSpecialBtnUI> master_;
  std::shared_ptr<cards::BacComputerVIP> poker_;
  std::shared_ptr<platform::display::MovieClip> markers_;
  std::shared_ptr<ChipStackPanel> stacks_;
  std::shared_ptr<BetSensorPanel> sensor_;
  std::shared_ptr<MessageTxtApp> message_;
  std::shared_ptr<CustomChipVIPApp> tray_;
  std::shared_ptr<video::VideoSelectAppUI> routes_;
  std::shared_ptr<BacLimitPanelApp> limitSheet_;
  std::shared_ptr<UserInfoApp> userSheet_;
  std::shared_ptr<VIPAppSelectChipPanel> chooser_;
  std::shared_ptr<ToolBarVIPUI> toolbar_;
  std::shared_ptr<cards::MiPokerPanelVer2> miPoker_;

  framework::PanelTimer checkConnectCloseT_{CHECK_CONNECT_MS, CHECK_CONNECT_TICKS};
  framework::PanelTimer mipokerOpenTime_{MIPOKER_CLOSE_MS, 1};

  // Rounds and status.
  game::RoundPhase phase_ = game::RoundPhase::None;
  std::optional<std::string> maplen_;
  bool roundCancelOpen_ = true;
  bool showUnknown_ = false;
  double credit_ = 0;
  double payoff_ = 0;
  std::string currencyPic_;
  std::string mainuser_;
  bool chipFilerClose_ = false;
  std::int32_t whowin_ = 0;
  int checkConnectNum_ = 0;
  // The round whose settlement brought the payoff on record: only that round shows it.
  std::optional<std::string> payoffRound_;

  // Bets and chips.
  double limitMin_ = 0;
  double limitMax_ = 0;
  double chipLimitMin_ = 0;
  std::string betTotal_;
  double committedTotal_ = 0;
  // A chip set sent and not yet answered: saving it again sends nothing.
  std::optional<std::string> chipSetInFlight_;

  // Squeeze.
  std::vector<game::SeatEntry> tmpSeatInfo_;
  bool keyman_ = false;
  std::string tmpMitype_;
  std::string tmpMiName_ = "***";
  std::int32_t tmpMiing_ = 0;
  std::string tmpPokerStr_;
  std::string tmpPokerShow_;
  std::string tmpPokerdown_;
  bool tmpSetMiVip_ = false;
  SqueezeMode miMode_ = SqueezeMode::None;  // the mode the squeeze panel was armed in
  std::string tmpWaitPokerShow_;

  std::vector<platform::core::Subscription> wiring_;
  platform::core::Subscription unknownWatch_;
};

}  // namespace table
