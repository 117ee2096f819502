/*
 * Builds the table screen, connects its panels to the handlers, and takes the table down again.
 * The art is loaded first, then the constructor builds the panels from bottom to top and resets
 * the table's state; the panels live as long as the controller. Model events enter through
 * handleModel(), which lets the base class act before its own branches, and panel events enter
 * through the subscriptions kept in wiring_. The teardown drops those subscriptions and stops the
 * timers but keeps the panels, so the same screen can be wired for the next table.
 */
#include "table/BacVIPViewModelAppVer2.h"

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "framework/kel/Kel.h"
#include "game/BacVip.h"
#include "game/LiveGameEvent.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "table/panels/bets/BetAreaLabels.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/command/VIPSpecialBtnPanel.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/BacMp3Player.h"
#include "table/panels/result/LiveSoundFX.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "video/VideoHDSD.h"
#include "video/VideoSelectPanel.h"

namespace table {

using framework::Kel;
using game::LiveGameEvent;
using platform::core::Event;

namespace {

constexpr std::uint32_t BACKDROP_COLOUR = 0x101614;

// A drawing that lets the pointer through to what lies under it.
void takesNoPointer(platform::display::DisplayObjectContainer& art) {
  // One flag covers the container itself and the other its children; with only one of them off,
  // the art could still catch presses meant for the panels below.
  art.setMouseEnabled(false);
  art.setMouseChildren(false);
}

// The probe is one symbol that stands for the whole folder: if the library has it, the folder
// counts as loaded. A failed load is only logged, and a later create() tries again if the symbol
// is still absent.
void loadArtOnce(const std::string& dir, const char* folder, const char* probe) {
  auto& art = platform::art::ArtLibrary::shared();
  if (art.has(probe)) return;
  if (auto r = art.load(dir + "/" + folder); !r.ok()) platform::core::log::error(r.error().describe());
}

}  // namespace

// The four folders must be in the library before the constructor runs, since it creates its panels
// from their symbols. With the default setting the first one is read from "assets/art/table".
std::shared_ptr<BacVIPViewModelAppVer2> BacVIPViewModelAppVer2::create() {
  const std::string dir = platform::core::Settings::instance().get("art-dir", "assets/art");
  loadArtOnce(dir, "table", "BacBg");
  loadArtOnce(dir, "cards", "PokerAllMC");
  loadArtOnce(dir, "video", "VideoselectBtn");
  loadArtOnce(dir, "roads", "RoutePanel");
  return std::make_shared<BacVIPViewModelAppVer2>();
}

// Reads the panel's current position and width, so the command panel must be placed before this is
// called. With the panel at 656, 566 the spot is x = 656 + width + GAP, y = 566.
platform::display::Point BacVIPViewModelAppVer2::masterSpot(const CommandUI& command) {
  return {command.x() + command.width() + CommandUI::GAP, command.y()};
}

// The timers get their handlers here but are not started. resetTableState() must follow
// buildScreen(), because it already uses the message line and the lights.
BacVIPViewModelAppVer2::BacVIPViewModelAppVer2() {
  checkConnectCloseT_.setHandler([this] { onConnectCloseTime(); });
  mipokerOpenTime_.setHandler([this] { onTime(); });
  buildScreen();
  resetTableState();
}

// Defined here and not in the header, because the unique_ptr members need the full types of the
// voice and sound players, which the header only declares. Members are destroyed in reverse order,
// so the subscriptions go before the timers and the panels whose events they carry.
BacVIPViewModelAppVer2::~BacVIPViewModelAppVer2() = default;

void BacVIPViewModelAppVer2::buildScreen() {
  // Each step lays its pieces over the earlier ones.
  buildBackdrop();
  buildTableView();
  buildCommands();
  buildDealtCards();
  buildBets();
  buildMessageLine();
  buildChips();
  buildRoutes();
  buildSheets();
  // Needs buildCommands() to have run, as it gives the master's panel two more buttons.
  buildToolbar();
  buildSqueezePanel();
}

void BacVIPViewModelAppVer2::buildBackdrop() {
  backdrop_ = platform::display::Shape::create("backdrop");
  backdrop_->graphics().beginFill(BACKDROP_COLOUR);
  // Leaves the top strip undrawn: on the 1136 x 640 screen the rectangle runs from y 56 to 640, a
  // height of 584.
  backdrop_->graphics().drawRect(0, TOP_STRIP, platform::display::Stage::DESIGN_WIDTH,
                                 platform::display::Stage::DESIGN_HEIGHT - TOP_STRIP);
  backdrop_->graphics().endFill();
  addChild(backdrop_);

  tmpZorvuUrl_.clear();
  mp3_ = std::make_unique<BacMp3Player>();
  soundFx_ = std::make_unique<LiveSoundFX>();
}

// The road map, the dealer's video, the felt with its lights and labels, and the info strip.
void BacVIPViewModelAppVer2::buildTableView() {
  auto& art = platform::art::ArtLibrary::shared();
  roadMap_ = roads::BacVIPAPP_RoadMap::create();
  roadMap_->setPosition(ROADMAP_X, ROADMAP_Y);
  addChild(roadMap_);

  // The current runtime is dereferenced without a test, so one must exist before a controller is
  // built.
  video_ = video::VideoHDSD::create(*platform::core::Runtime::current());
  video_->setVideoSize(VIDEO_W, VIDEO_H);
  video_->setVideoPosition(VIDEO_X, VIDEO_Y);
  video_->setHDSD("APP");
  video_->setSize("big");
  addChild(video_);

  felt_ = art.create("BacBg");
  // The felt is added after the road map and the video and so lies over them; it must let presses
  // through for them to be reached. The lights and labels above it are treated the same way.
  takesNoPointer(*felt_);
  addChild(felt_);

  lights_ = BacResultPanel::create(art.create("ResultAll"));
  lights_->setY(LIGHTS_Y);
  takesNoPointer(*lights_);
  addChild(lights_);

  betLabels_ = art.create("BetLan");
  takesNoPointer(*betLabels_);
  addChild(betLabels_);
  labelBetAreas(*betLabels_);

  dealerInfo_ = DealerInfoApp::create();
  dealerInfo_->setPosition(STRIP_X, STRIP_Y);
  addChild(dealerInfo_);
}

// Commit and clear, and the master's buttons at their right (completed with the toolbar's two).
void BacVIPViewModelAppVer2::buildCommands() {
  command_ = CommandUI::create();
  command_->setPosition(COMMAND_X, COMMAND_Y);
  addChild(command_);

  master_ = VIPSpecialBtnUI::create();
  // Taken only after the command panel has its position, from which the spot is computed.
  const auto spot = masterSpot(*command_);
  master_->setPosition(spot.x, spot.y);
  addChild(master_);
}

void BacVIPViewModelAppVer2::buildDealtCards() {
  auto& art = platform::art::ArtLibrary::shared();
  poker_ = cards::BacComputerVIP::create(art.create("PokerBgMc"), art.create("PokerAllMC"));
  poker_->setPosition(POKER_X, POKER_Y);
  poker_->setPokerPos(POKER_GROUP_X, POKER_GROUP_Y);
  // Built hidden, like the stacks, the bet areas and the squeeze panel: nothing of a round is
  // shown before a table calls for it.
  poker_->setVisible(false);
  addChild(poker_);
}

// The chip stacks on their markers, and the bet areas over them.
void BacVIPViewModelAppVer2::buildBets() {
  auto& art = platform::art::ArtLibrary::shared();
  markers_ = art.create("BacChipPositionUI");
  markers_->setPosition(MARKERS_X, MARKERS_Y);
  takesNoPointer(*markers_);
  addChild(markers_);
  const game::BacVip definition(1);
  stacks_ = ChipStackPanel::create();
  addChild(stacks_);
  // The stacks take their places from the marker art, so the markers must exist and be positioned
  // first.
  stacks_->initChipStack(markers_, definition);
  // onBetLimit() shows the stacks, once the table's limits are known.
  stacks_->setVisible(false);
  stacks_->resetChipSize(1.5);

  sensor_ = BetSensorPanel::create(art.create("BetAll"));
  sensor_->setY(BETS_Y);
  sensor_->setVisible(false);
  addChild(sensor_);
  // Must wait until the bet areas exist, because the stacks are arranged in relation to their
  // upper row.
  stacks_->keepBelowUpperRow(*sensor_->betSensor());
}

void BacVIPViewModelAppVer2::buildMessageLine() {
  message_ = MessageTxtApp::create();
  message_->setPosition(MESSAGE_X, MESSAGE_Y);
  addChild(message_);
}

void BacVIPViewModelAppVer2::buildChips() {
  tray_ = CustomChipVIPApp::create();
  tray_->setPosition(TRAY_X, TRAY_Y);
  addChild(tray_);
  // The first number matches the five places that getFiveChipStr() always fills for the chooser.
  tray_->setChipNum(5, 10, 10);
}

void BacVIPViewModelAppVer2::buildRoutes() {
  routes_ = video::VideoSelectAppUI::create();
  routes_->setPosition(ROUTES_X, ROUTES_Y);
  routes_->setVideoSelectPos(ROUTE_LIST_X, ROUTE_LIST_Y);
  addChild(routes_);
}

// Both sheets share one position and start hidden; handleToolbar() keeps at most one of them
// visible.
void BacVIPViewModelAppVer2::buildSheets() {
  limitSheet_ = BacLimitPanelApp::create(platform::art::ArtLibrary::shared().create("LimitMc"));
  limitSheet_->setPosition(SHEET_X, SHEET_Y);
  limitSheet_->changeShowStatus();
  limitSheet_->setVisible(false);
  addChild(limitSheet_);

  userSheet_ = UserInfoApp::create();
  userSheet_->setPosition(SHEET_X, SHEET_Y);
  userSheet_->setVisible(false);
  addChild(userSheet_);
}

// The toolbar, with the chip-set chooser inside its setting panel, and the master's buttons
// completed with the toolbar's change-dealer and change-road-box buttons.
void BacVIPViewModelAppVer2::buildToolbar() {
  // The chooser is not added to this screen directly: it is handed to the toolbar below. Making it
  // visible is therefore not enough when the setting panel is closed, which is why onBetLimit()
  // opens that panel too.
  chooser_ = VIPAppSelectChipPanel::create();
  chooser_->initSaveChipBtn(SAVE_CHIP_X, SAVE_CHIP_Y);
  chooser_->setVisible(false);

  toolbar_ = ToolBarVIPUI::create();
  addChild(toolbar_);
  toolbar_->onOrvi(tmpZorvuUrl_);
  toolbar_->setSelectChipMc(chooser_);
  // These two buttons belong to the toolbar's art, but the master's panel locks them and reports
  // their presses. They must be handed over before initAddListen(), so that it finds the full set
  // of buttons.
  master_->setChangeDealerBtn(toolbar_->getChangeDealerBtn());
  master_->setChangeRoadBoxBtn(toolbar_->getChangeRoadBoxBtn());
  master_->loadDict();
  master_->initAddListen();
}

// Added last, so that the squeeze lies over every other panel while it is shown.
void BacVIPViewModelAppVer2::buildSqueezePanel() {
  miPoker_ = cards::MiPokerPanelVer2::create();
  miPoker_->setVisible(false);
  miPoker_->resetCountDown();
  addChild(miPoker_);
}

// Gives the state its starting values and clears the message and lights. Limits of 0 and an empty
// chip list hold until the model reports its own. The record of chip sets sent and confirmed is
// not touched here; configureModelListener() clears it at each table start.
void BacVIPViewModelAppVer2::resetTableState() {
  tmpSeatInfo_.clear();
  betTotal_.clear();
  limitMin_ = 0;
  limitMax_ = 0;
  chipList_.clear();
  maplen_.reset();
  roundCancelOpen_ = true;
  tmpToolPanelSwitch_ = false;
  whowin_ = 0;
  message_->resetShowTxt();
  lights_->reset();
  tmpMiing_ = 0;
  tmpWaitPokerShow_.clear();
}

// ---- roles ----------------------------------------------------------------------------------

game::TableRole BacVIPViewModelAppVer2::tableRole() const {
  // Without a model there is no role to ask for, so the answer is Unnamed and callers need no null
  // test of their own.
  return vModel_ ? vModel_->tableRole() : game::TableRole::Unnamed;
}

bool BacVIPViewModelAppVer2::observerOrSeat() const {
  // A role the lobby never names holds no master command at the server: it gets the observer's
  // locks, or its master buttons would look pressable while their presses do nothing.
  return !masterOrHost();
}

bool BacVIPViewModelAppVer2::betInFlight() const {
  // While a bet is on its way a commit sends nothing, so the commit button stays locked until
  // the reply.
  return vModel_ && vModel_->betInFlight();
}

// ---- model listeners ------------------------------------------------------------------------

void BacVIPViewModelAppVer2::configureModelListener() {
  // The base class sets up the events common to its tables; the ones added below are this table's
  // own.
  BacViewModel::configureModelListener();
  // A new table: the chip set last sent was another table's (or another account's) business, and
  // the watchdog counts from now, so a connection that never speaks closes the table as well.
  oldChipList_.reset();
  chipSetInFlight_.reset();
  // Forgetting the round keeps a payoff of the previous table from being taken for one of this
  // table.
  payoffRound_.reset();
  checkConnectNum_ = 0;
  checkConnectCloseT_.reset();
  // Each type in this list has its branch in handleModel(). A new event needs both: without the
  // entry here it is not listened to by this class, and without the branch it does nothing in it.
  for (const char* type : {LiveGameEvent::ON_GAME_V_TABLELIST, LiveGameEvent::ON_PUSH_MIDATA,
                           LiveGameEvent::ON_CHG_DEALER, LiveGameEvent::ON_CHG_ROADMAP,
                           LiveGameEvent::ON_FLY_POKER_MAX, LiveGameEvent::ON_ERR_MSG, LiveGameEvent::ON_CHK})
    listenModel(type);
}

void BacVIPViewModelAppVer2::handleModel(Event& e) {
  // Any answer to a chip set, taken or refused, ends its flight.
  if (e.type() == LiveGameEvent::ON_SETCHIP) chipSetInFlight_.reset();
  // The base class handles the event first, so the branches below work on top of what it has done.
  // The chip set's flight has ended by then, so whatever the answer triggers may already send a
  // new set.
  BacViewModel::handleModel(e);
  const std::string& t = e.type();
  // Null when the event is of another class. Only the dealer and road map changes need the event's
  // own data, so only they test it; the other branches go by type alone.
  const auto* live = e.as<LiveGameEvent>();
  if (t == LiveGameEvent::ON_GAME_V_TABLELIST) return onSeatData();
  if (t == LiveGameEvent::ON_PUSH_MIDATA) return onPushMiData();
  if (t == LiveGameEvent::ON_CHG_DEALER && live) return onChgDealerMax(*live);
  if (t == LiveGameEvent::ON_CHG_ROADMAP && live) return onChgRoadMax(*live);
  if (t == LiveGameEvent::ON_FLY_POKER_MAX) return onFlyDealMax();
  if (t == LiveGameEvent::ON_ERR_MSG) return onErrMsg();
  if (t == LiveGameEvent::ON_CHK) return onChk();
}

// ---- panel wiring ---------------------------------------------------------------------------

void BacVIPViewModelAppVer2::configureCostumeListener() {
  // Wired again at every connection success: what an earlier one wired is replaced, never doubled.
  wiring_.clear();
  // Subscribes one handler to several event types of one panel. An event of another class under
  // the same type name is ignored. The callbacks hold a plain pointer to this controller, so the
  // subscriptions must stay in wiring_, which ends no later than the controller does.
  auto on = [this](platform::core::EventDispatcher& source, std::initializer_list<const char*> types,
                   void (BacVIPViewModelAppVer2::*handler)(framework::VideoGameEvent&)) {
    for (const char* type : types)
      wiring_.push_back(source.subscribe(type, [this, handler](Event& e) {
        if (auto* v = e.as<framework::VideoGameEvent>()) (this->*handler)(*v);
      }));
  };
  // The bet areas send their own event class, which the helper above would filter out, so they are
  // subscribed separately.
  for (const char* type : {BetSensorPanelEvent::OVER, BetSensorPanelEvent::OUT, BetSensorPanelEvent::CLK})
    wiring_.push_back(sensor_->subscribe(type, [this](Event& e) {
      if (auto* b = e.as<BetSensorPanelEvent>()) betSensorListen(*b);
    }));
  on(*chooser_,
     {framework::VideoGameEvent::ON_SETING_CHIP, framework::VideoGameEvent::ON_UPDATE_CHIP, framework::VideoGameEvent::CLOSE_SELECT_PANEL,
      framework::VideoGameEvent::NO_SELECT_CHIP},
     &BacVIPViewModelAppVer2::handleChipEvent);
  // A chosen chip value goes straight to the inherited live handler, while the wish for another
  // chip set only opens the chooser here.
  on(*tray_, {framework::VideoGameEvent::CHIP_VALUE}, &BacVIPViewModelAppVer2::handleLiveEvent);
  on(*tray_, {framework::VideoGameEvent::ON_CUSTOM_CHIP}, &BacVIPViewModelAppVer2::handleChipEvent);
  // Commit and clear pass through handleCommand2(), where commit gets its lock; rebet and undo
  // need none and go straight to the inherited handler.
  on(*command_, {framework::VideoGameEvent::COMMIT, framework::VideoGameEvent::CANCEL}, &BacVIPViewModelAppVer2::handleCommand2);
  on(*command_, {framework::VideoGameEvent::REBET, framework::VideoGameEvent::UNDO}, &BacVIPViewModelAppVer2::handleCommand);
  on(*toolbar_, {framework::VideoGameEvent::EXIT}, &BacVIPViewModelAppVer2::handleToolbar);
  on(*toolbar_,
     {framework::VideoGameEvent::PREFERENCE, framework::VideoGameEvent::MESSAGE_HISTORY, framework::VideoGameEvent::HELP, framework::VideoGameEvent::BET_HISTORY,
      framework::VideoGameEvent::STOP_BGM},
     &BacVIPViewModelAppVer2::handleBottom);
  on(*toolbar_, {framework::VideoGameEvent::BET_LIMIT_INFO, framework::VideoGameEvent::APP_CHANGE_GAME, framework::VideoGameEvent::USERINFO_PANEL},
     &BacVIPViewModelAppVer2::handleToolbar);
  on(*toolbar_, {framework::VideoGameEvent::ON_CUSTOM_CHIP, framework::VideoGameEvent::CLOSE_SELECT_PANEL},
     &BacVIPViewModelAppVer2::handleChipEvent);
  on(*toolbar_, {framework::VideoGameEvent::TOOLPANEL_SWITCH}, &BacVIPViewModelAppVer2::handleToolbar);
  // Each sheet can ask for itself or for the other one, through the same branches the toolbar
  // uses, so switching between them keeps only one shown.
  on(*limitSheet_, {framework::VideoGameEvent::BET_LIMIT_INFO, framework::VideoGameEvent::USERINFO_PANEL},
     &BacVIPViewModelAppVer2::handleToolbar);
  on(*userSheet_, {framework::VideoGameEvent::BET_LIMIT_INFO, framework::VideoGameEvent::USERINFO_PANEL},
     &BacVIPViewModelAppVer2::handleToolbar);
  on(*routes_, {framework::VideoGameEvent::SELECT_VIDEO_IP, framework::VideoGameEvent::CLICK_VIDEOLIST_PANEL},
     &BacVIPViewModelAppVer2::handleToolbar);
  wiring_.push_back(toolbar_->subscribe(framework::VideoGameEvent::CLOSE_TOOLSET_PANEL, [this](Event&) { onSetPanel(); }));
  on(*poker_, {framework::VideoGameEvent::PLAY_POINT_MP3}, &BacVIPViewModelAppVer2::who_Winner);
  on(*poker_, {framework::VideoGameEvent::ON_OPEN_POKER}, &BacVIPViewModelAppVer2::handleLiveEvent);
  on(*miPoker_, {framework::VideoGameEvent::ON_OPEN_POKER, framework::VideoGameEvent::SEND_MIPOKER_INFO},
     &BacVIPViewModelAppVer2::handleLiveEvent);
  on(*master_, {framework::VideoGameEvent::CHANGE_DEALER, framework::VideoGameEvent::CHANGE_ROADBOX},
     &BacVIPViewModelAppVer2::handleCommand);
  // Both deal commands go through handleCommand2() to be locked on the press; the dealer and road
  // box changes above are passed on without a lock.
  on(*master_, {framework::VideoGameEvent::FLY_DEAL, framework::VideoGameEvent::VIP_DEAL}, &BacVIPViewModelAppVer2::handleCommand2);
}

// ---- teardown -------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::removeHandle() {
  // Every step sets a fixed state and none depends on a table being open, which is what lets the
  // teardown be repeated.
  video_->stopVideo();
  tray_->resetTmpChipStr();
  chipFilerClose_ = false;
  // Dropped before the panels are reset below, so events they may send while being hidden or
  // cleared no longer reach the handlers.
  wiring_.clear();
  // A close timer still running would act on the next table; the watchdog starts again with it.
  checkConnectCloseT_.stop();
  checkConnectNum_ = 0;
  mipokerOpenTime_.stop();
  unknownWatch_.reset();
  // The alert is closed only if this controller's flag says it is up; otherwise an alert raised
  // for something else would be closed.
  if (showUnknown_) {
    Kel::closeAlert();
    showUnknown_ = false;
  }
  dealerInfo_->updateRoundNO("");
  dealerInfo_->updateTableNO("");
  dealerInfo_->setTableStatus("");
  dealerInfo_->updateCredit("");
  // Takes back the locks onBetLimit() sets for players without the master's commands, so they do
  // not carry over to a table where the role is different. The next limit report locks them again
  // where needed.
  master_->unlockChangeDealer(true);
  master_->unlockChangeRoadBox(true);
  limitSheet_->setVisible(false);
  userSheet_->setVisible(false);
  chooser_->setVisible(false);
  toolbar_->resetToolPanel(false);
  lights_->reset();
  message_->reset();
  // The base teardown comes last, when this class's timers are stopped and its panel subscriptions
  // are gone, so neither can call back while it runs.
  BacViewModel::removeHandle();
}

// The toolbar was given the cleared URL when it was built, so a URL that arrives later has to be
// passed on to it here as well as to the base class.
void BacVIPViewModelAppVer2::onZorvi(const std::string& url) {
  BacViewModel::onZorvi(url);
  toolbar_->onOrvi(url);
}

}  // namespace table
