#include "table/BacVIPViewModelAppVer2.h"

#include <cmath>
#include <sstream>

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "game/BacVip.h"
#include "game/LiveGameEvent.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Value.h"
#include "platform/display/Stage.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "table/EnterInfo.h"
#include "table/panels/common/TableAlert.h"
#include "table/panels/bets/BetAreaLabels.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/bets/DigitalLogic.h"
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
using platform::core::textToNumber;
using platform::core::toInt32;
using platform::core::Value;

namespace {

constexpr std::uint32_t BACKDROP_COLOUR = 0x101614;

// The text from its fourth character on (characters, not bytes: names may be Chinese).
std::string fromFourthCharacter(const std::string& name) {
  std::size_t i = 0;
  for (int chars = 0; chars < 3 && i < name.size(); ++chars) {
    ++i;
    while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
  }
  return name.substr(i);
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, sep)) out.push_back(piece);
  if (!text.empty() && text.back() == sep) out.emplace_back();
  if (text.empty()) out.emplace_back();
  return out;
}

void loadArtOnce(const std::string& dir, const char* folder, const char* probe) {
  auto& art = platform::art::ArtLibrary::shared();
  if (art.has(probe)) return;
  if (auto r = art.load(dir + "/" + folder); !r.ok()) platform::core::log::error(r.error().describe());
}

}  // namespace

std::shared_ptr<BacVIPViewModelAppVer2> BacVIPViewModelAppVer2::create() {
  const std::string dir = platform::core::Settings::instance().get("art-dir", "assets/art");
  loadArtOnce(dir, "table", "BacBg");
  loadArtOnce(dir, "cards", "PokerAllMC");
  loadArtOnce(dir, "video", "VideoselectBtn");
  loadArtOnce(dir, "roads", "RoutePanel");
  return std::make_shared<BacVIPViewModelAppVer2>();
}

platform::display::Point BacVIPViewModelAppVer2::masterSpot(const CommandUI& command) {
  return {command.x() + command.width() + CommandUI::GAP, command.y()};
}

BacVIPViewModelAppVer2::BacVIPViewModelAppVer2() {
  checkConnectCloseT_.setHandler([this] { onConnectCloseTime(); });
  mipokerOpenTime_.setHandler([this] { onTime(); });
  buildScreen();
  resetTableState();
}

BacVIPViewModelAppVer2::~BacVIPViewModelAppVer2() = default;

void BacVIPViewModelAppVer2::buildScreen() {
  auto& art = platform::art::ArtLibrary::shared();
  backdrop_ = platform::display::Shape::create("backdrop");
  backdrop_->graphics().beginFill(BACKDROP_COLOUR);
  backdrop_->graphics().drawRect(0, TOP_STRIP, platform::display::Stage::DESIGN_WIDTH,
                                 platform::display::Stage::DESIGN_HEIGHT - TOP_STRIP);
  backdrop_->graphics().endFill();
  addChild(backdrop_);

  _tmpZorvuUrl.clear();
  mp3_ = std::make_unique<BacMp3Player>();
  soundFx_ = std::make_unique<LiveSoundFX>();

  roadMap_ = roads::BacVIPAPP_RoadMap::create();
  roadMap_->setPosition(ROADMAP_X, ROADMAP_Y);
  addChild(roadMap_);

  video_ = video::VideoHDSD::create(*platform::core::Runtime::current());
  video_->setVideoSize(VIDEO_W, VIDEO_H);
  video_->setVideoPosition(VIDEO_X, VIDEO_Y);
  video_->setHDSD("APP");
  video_->setSize("big");
  addChild(video_);

  felt_ = art.create("BacBg");
  felt_->setMouseEnabled(false);
  felt_->setMouseChildren(false);
  addChild(felt_);

  lights_ = BacResultPanel::create(art.create("ResultAll"));
  lights_->setY(LIGHTS_Y);
  lights_->setMouseEnabled(false);
  lights_->setMouseChildren(false);
  addChild(lights_);

  betLabels_ = art.create("BetLan");
  betLabels_->setMouseEnabled(false);
  betLabels_->setMouseChildren(false);
  addChild(betLabels_);
  labelBetAreas(*betLabels_);

  dealerInfo_ = DealerInfoApp::create();
  dealerInfo_->setPosition(STRIP_X, STRIP_Y);
  addChild(dealerInfo_);

  command_ = CommandUI::create();
  command_->setPosition(COMMAND_X, COMMAND_Y);
  addChild(command_);

  master_ = VIPSpecialBtnUI::create();
  const auto spot = masterSpot(*command_);
  master_->setPosition(spot.x, spot.y);
  addChild(master_);

  poker_ = cards::BacComputerVIP::create(art.create("PokerBgMc"), art.create("PokerAllMC"));
  poker_->setPosition(POKER_X, POKER_Y);
  poker_->setPokerPos(POKER_GROUP_X, POKER_GROUP_Y);
  poker_->setVisible(false);
  addChild(poker_);

  markers_ = art.create("BacChipPositionUI");
  markers_->setPosition(MARKERS_X, MARKERS_Y);
  markers_->setMouseEnabled(false);
  markers_->setMouseChildren(false);
  addChild(markers_);
  const game::BacVip definition(1);
  stacks_ = ChipStackPanel::create();
  addChild(stacks_);
  stacks_->initChipStack(markers_, definition);
  stacks_->setVisible(false);
  stacks_->resetChipSize(1.5);

  sensor_ = BetSensorPanel::create(art.create("BetAll"));
  sensor_->setY(BETS_Y);
  sensor_->setVisible(false);
  addChild(sensor_);
  stacks_->keepBelowUpperRow(*sensor_->betSensor());

  message_ = MessageTxtApp::create();
  message_->setPosition(MESSAGE_X, MESSAGE_Y);
  addChild(message_);

  tray_ = CustomChipVIPApp::create();
  tray_->setPosition(TRAY_X, TRAY_Y);
  addChild(tray_);
  tray_->setChipNum(5, 10, 10);

  routes_ = video::VideoSelectAppUI::create();
  routes_->setPosition(ROUTES_X, ROUTES_Y);
  routes_->setVideoSelectPos(ROUTE_LIST_X, ROUTE_LIST_Y);
  addChild(routes_);

  limitSheet_ = BacLimitPanelApp::create(art.create("LimitMc"));
  limitSheet_->setPosition(SHEET_X, SHEET_Y);
  limitSheet_->changeShowStatus();
  limitSheet_->setVisible(false);
  addChild(limitSheet_);

  userSheet_ = UserInfoApp::create();
  userSheet_->setPosition(SHEET_X, SHEET_Y);
  userSheet_->setVisible(false);
  addChild(userSheet_);

  chooser_ = VIPAppSelectChipPanel::create();
  chooser_->initSaveChipBtn(SAVE_CHIP_X, SAVE_CHIP_Y);
  chooser_->setVisible(false);

  toolbar_ = ToolBarVIPUI::create();
  addChild(toolbar_);
  toolbar_->onOrvi(_tmpZorvuUrl);
  toolbar_->setSelectChipMc(chooser_);
  master_->setChangeDealerBtn(toolbar_->getChangeDealerBtn());
  master_->setChangeRoadBoxBtn(toolbar_->getChangeRoadBoxBtn());
  master_->loadDict();
  master_->initAddListen();

  miPoker_ = cards::MiPokerPanelVer2::create();
  miPoker_->setVisible(false);
  miPoker_->resetCountDown();
  addChild(miPoker_);
}

void BacVIPViewModelAppVer2::resetTableState() {
  tmpSeatInfo_.clear();
  betTotal_.clear();
  _limitMin = 0;
  _limitMax = 0;
  _chipList.clear();
  _maplen.reset();
  roundCancelOpen_ = true;
  tmpToolPanelSwitch_ = false;
  whowin_ = 0;
  message_->resetShowTxt();
  lights_->reset();
  tmpMiIng_ = 0;
  tmpWaitPokerShow_.clear();
}

// ---- roles ----------------------------------------------------------------------------------

std::string BacVIPViewModelAppVer2::role() const {
  return vModel_ && vModel_->userEnterType() ? *vModel_->userEnterType() : std::string();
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
  BacViewModel::configureModelListener();
  // A new table: the chip set last sent was another table's (or another account's) business, and
  // the watchdog counts from now, so a connection that never speaks closes the table as well.
  _oldChipList.reset();
  chipSetInFlight_.reset();
  payoffRound_.reset();
  checkConnectNum_ = 0;
  checkConnectCloseT_.reset();
  for (const char* type : {LiveGameEvent::ON_GAME_V_TABLELIST, LiveGameEvent::ON_PUSH_MIDATA,
                           LiveGameEvent::ON_CHG_DEALER, LiveGameEvent::ON_CHG_ROADMAP,
                           LiveGameEvent::ON_FLY_POKER_MAX, LiveGameEvent::ON_ERR_MSG, LiveGameEvent::ON_CHK})
    listenModel(type);
}

void BacVIPViewModelAppVer2::handleModel(Event& e) {
  // Any answer to a chip set, taken or refused, ends its flight.
  if (e.type() == LiveGameEvent::ON_SETCHIP) chipSetInFlight_.reset();
  BacViewModel::handleModel(e);
  const std::string& t = e.type();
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
  auto on = [this](platform::core::EventDispatcher& source, std::initializer_list<const char*> types,
                   void (BacVIPViewModelAppVer2::*handler)(framework::VideoGameEvent&)) {
    for (const char* type : types)
      wiring_.push_back(source.subscribe(type, [this, handler](Event& e) {
        if (auto* v = e.as<framework::VideoGameEvent>()) (this->*handler)(*v);
      }));
  };
  for (const char* type : {BetSensorPanelEvent::OVER, BetSensorPanelEvent::OUT, BetSensorPanelEvent::CLK})
    wiring_.push_back(sensor_->subscribe(type, [this](Event& e) {
      if (auto* b = e.as<BetSensorPanelEvent>()) betSensorListen(*b);
    }));
  on(*chooser_,
     {framework::VideoGameEvent::ON_SETING_CHIP, framework::VideoGameEvent::ON_UPDATE_CHIP, framework::VideoGameEvent::CLOSE_SELECT_PANEL,
      framework::VideoGameEvent::NO_SELECT_CHIP},
     &BacVIPViewModelAppVer2::handleChipEvent);
  on(*tray_, {framework::VideoGameEvent::CHIP_VALUE}, &BacVIPViewModelAppVer2::handleLiveEvent);
  on(*tray_, {framework::VideoGameEvent::ON_CUSTOM_CHIP}, &BacVIPViewModelAppVer2::handleChipEvent);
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
  on(*master_, {framework::VideoGameEvent::FLY_DEAL, framework::VideoGameEvent::VIP_DEAL}, &BacVIPViewModelAppVer2::handleCommand2);
}

// ---- teardown -------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::removeHandle() {
  video_->stopVideo();
  tray_->resetTmpChipStr();
  _chipFilerClose = false;
  wiring_.clear();
  // A close timer still running would act on the next table; the watchdog starts again with it.
  checkConnectCloseT_.stop();
  checkConnectNum_ = 0;
  mipokerOpenTime_.stop();
  unknownWatch_.reset();
  if (showUnknown_) {
    Kel::closeAlert();
    showUnknown_ = false;
  }
  dealerInfo_->updateRoundNO("");
  dealerInfo_->updateTableNO("");
  dealerInfo_->setTableStatus("");
  dealerInfo_->updateCredit("");
  master_->unlockChangeDealer(true);
  master_->unlockChangeRoadBox(true);
  limitSheet_->setVisible(false);
  userSheet_->setVisible(false);
  chooser_->setVisible(false);
  toolbar_->resetToolPanel(false);
  lights_->reset();
  message_->reset();
  BacViewModel::removeHandle();
}

void BacVIPViewModelAppVer2::onZorvi(const std::string& url) {
  BacViewModel::onZorvi(url);
  toolbar_->onOrvi(url);
}

// ---- status ---------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::showVideo() {
  video_->setVisible(true);
  video_->resumeVideo();
}

void BacVIPViewModelAppVer2::lockDeals() {
  master_->unlockDealBtn(false);
  master_->unlockFlyDealBtn(false);
}

void BacVIPViewModelAppVer2::statusMessage(const char* id, bool repeat) {
  if (repeat) return;
  message_->showNow(Kel::getDictID(id));
}

void BacVIPViewModelAppVer2::onStatusChanged() {
  const std::string previous = _status;
  _status = vModel_ && vModel_->status() ? *vModel_->status() : std::string();
  const bool repeat = _status == previous;
  message_->resetShowTxt();
  if (_status == "betting") {
    roadMap_->onCloseRask();
    mp3_->StatusMp3("mp3_startbet");
    command_->unlocked(true);
    initBetStatus();
    sensor_->setVisible(true);
    statusMessage("PLEASE_BET", repeat);
    hideSqueezePanel();
    showVideo();
    master_->setFlyDealStatus(true);
    master_->setGoDealStatus(false);
    master_->unlockFlyDealBtn(true);
    if (observerOrSeat()) lockDeals();
  } else if (_status == "dealing") {
    command_->unlocked(false);
    statusMessage("SHOW", repeat);
    sensor_->setVisible(false);
    payMoney();
    lockDeals();
  } else if (_status == "waiting") {
    command_->unlocked(false);
    lockDeals();
    // The result voices play once per waiting phase, however often it is reported.
    if (!repeat) mp3_->ResultMp3();
    // A player with a stake on the round has it settled by now: the payoff on record is this
    // round's even when a server that repeats it in every update left it unchanged.
    if (!repeat && committedTotal_ > 0 && vModel_->roundInfo()) payoffRound_ = vModel_->roundInfo()->roundSerial();
    sensor_->setVisible(false);
    payMoney();
    statusMessage("WAIT_FOR_NEW_GAME", repeat);
  }
}

// ---- round ----------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onRoundInfo() {
  if (!vModel_ || !vModel_->roundInfo()) return;
  const game::RoundInfo& round = *vModel_->roundInfo();
  dealerInfo_->updateRoundNO(round.roundNo() + " " + round.roundSerial());
  dealerInfo_->updateTableNO("VIP - " + round.gameCodeName());
  dealerInfo_->setTableStatus(role());

  if (round.unknown() == "true") {
    if (!showUnknown_) raiseUnknown();
  } else if (showUnknown_) {
    unknownWatch_.reset();
    Kel::closeAlert();
    showUnknown_ = false;
  }

  const std::int32_t countdown = round.countdown();
  if (countdown >= 1 && countdown <= 6) soundFx_->playCountdown();
  if (countdown == 1) mp3_->StatusMp3("mp3_sotpbet");

  const auto pieces = split(round.roundNo(), '-');
  const double hand = pieces.size() > 1 ? textToNumber(pieces[1]) : NAN;
  if (hand > 5) {
    if (masterOrHost()) master_->unlockChangeRoadBox(true);
  } else {
    master_->unlockChangeRoadBox(false);
  }

  if (_status == "betting" && round.miing() == "0" && !observerOrSeat()) {
    master_->unlockFlyDealBtn(true);
    master_->unlockDealBtn(true);
  }
  if (_status == "betting") {
    poker_->setVisible(false);
    if (round.miing() == "1") lockDeals();
  } else if (_status == "dealing" || _status == "waiting") {
    poker_->setVisible(true);
  }

  if (round.roadmap() && round.roadmap() != _maplen) {
    roadMap_->setData(*round.roadmap());
    _maplen = round.roadmap();
  }

  if (_status == "dealing" || _status == "waiting") checkMipoker(round);

  const std::int32_t r = toInt32(textToNumber(round.result()));
  if (r != 0 && r != -1) {
    roundCancelOpen_ = true;
    lights_->showResult(r);
  } else {
    lights_->checkLight();
  }
  if (r == -1 && roundCancelOpen_) {
    roundCancelOpen_ = false;
    Kel::createAlert(Kel::getDictID("ROUND_ID") + " : " + round.roundSerial() + ".  " + Kel::getDictID("ROUND_CANCEL"),
                     "", true, true, CHIP_ALERT_MS);
  }
}

void BacVIPViewModelAppVer2::raiseUnknown() {
  const std::string text = Kel::getDictID("UNKNOWN");
  Kel::createAlert(text, "", false, false, 0);
  showUnknown_ = true;
  // The alert box holds one alert: another one put up over it (a cancelled round, a refused
  // chip) takes its place, and the next update that still reports the round unknown brings it
  // back. Closing it then would close the other alert instead.
  unknownWatch_ = Kel::bus().subscribe(framework::KelStatusEvent::ALERT, [this, text](Event& e) {
    const auto* a = e.as<framework::KelStatusEvent>();
    if (a && a->alertText != text) showUnknown_ = false;
  });
}

// ---- player record --------------------------------------------------------------------------

void BacVIPViewModelAppVer2::creditLine() {
  const std::string text = currencyPic_ + " " + DigitalLogic::numtoFix2(_credit);
  dealerInfo_->updateCredit(text);
  userSheet_->updateCredit(text);
}

void BacVIPViewModelAppVer2::onUserInfo() {
  if (!vModel_ || !vModel_->userInfo()) return;
  const game::UserInfo& user = *vModel_->userInfo();
  currencyPic_ = user.currencyPic().value_or("");
  _credit = user.credit();
  _mainuser = user.username();
  limitSheet_->setUserName(_mainuser);
  userSheet_->setUserName(_mainuser);
  creditLine();
  // A payoff that changes to a win or a loss is the settlement of the round on the table now (the
  // record is merged before the player's); one kept from an earlier round never shows again.
  const double payoff = user.payoff();
  if (!(payoff == _payoff) && payoff != 0 && vModel_->roundInfo()) payoffRound_ = vModel_->roundInfo()->roundSerial();
  _payoff = payoff;
  if (_status == "waiting" || _status == "betting") payMoney();
  if (!_chipFilerClose) {
    chooser_->setDisplayFiler(user.chipFilter(), 5, 164, 140);
    _chipList = user.chipList();
    _chipFilerClose = true;
  }
}

bool BacVIPViewModelAppVer2::payoffOfThisRound() const {
  return payoffRound_ && vModel_ && vModel_->roundInfo() && vModel_->roundInfo()->roundSerial() == *payoffRound_;
}

void BacVIPViewModelAppVer2::payMoney() {
  message_->showStatusTxt(true);
  if (!payoffOfThisRound()) {
  } else if (_payoff > 0) {
    message_->setWinCredit(DigitalLogic::numtoFix(_payoff));
    message_->showWinWord(true);
    message_->showStatusTxt(false);
  } else if (_payoff < 0) {
    message_->setLoseCredit(DigitalLogic::numtoFix(std::fabs(_payoff)));
    message_->showLoseWord(true);
    message_->showStatusTxt(false);
  }
  creditLine();
}

void BacVIPViewModelAppVer2::initBetStatus() {
  poker_->resetPoint();
  poker_->resetPoker();
  miPoker_->resetComputerPoint();
  miPoker_->resetComputerPoker();
  message_->resetShowTxt();
  lights_->reset();
  stacks_->reset();
  tmpWaitPokerShow_.clear();
  miPoker_->setCountdown("0", "");
}

// ---- video ----------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onVideoIP() {
  if (!vModel_) return;
  Value routes = Value::object();
  for (const auto& [name, address] : vModel_->videoIp()) routes.set(name, address);
  toolbar_->setVideoIp(routes);
  video_->playVideo(vModel_->defaultIp().value_or(""), vModel_->videoName().value_or(""));
  routes_->setVideoIP(routes);
}

// ---- heartbeat ------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onChk() {
  checkConnectNum_ = 0;
  checkConnectCloseT_.reset();
}

void BacVIPViewModelAppVer2::onConnectCloseTime() {
  ++checkConnectNum_;
  if (checkConnectNum_ >= CHECK_CONNECT_TICKS) {
    checkConnectCloseT_.stop();
    checkConnectNum_ = 0;
    notifyHost(CONNECTION_LOST);
  }
}

// ---- limits, bets, chips --------------------------------------------------------------------

std::string BacVIPViewModelAppVer2::getFiveChipStr(const std::string& list) {
  const auto pieces = split(list, ',');
  std::string out;
  for (std::size_t i = 0; i < 5; ++i) {
    if (i) out += ",";
    if (i < pieces.size()) out += pieces[i];
  }
  return out;
}

void BacVIPViewModelAppVer2::onBetLimit() {
  if (!vModel_) return;
  if (observerOrSeat()) {
    master_->unlockChangeDealer(false);
    master_->unlockChangeRoadBox(false);
  }
  const auto limiter = vModel_->limiter();
  _limitMin = limiter ? limiter->getLimit("roundBetMin") : 0;
  _limitMax = limiter ? limiter->getLimit("roundBetMax") : 0;
  if (limiter) limitSheet_->setData(limiter);
  chipLimitMin_ = ChipLimitRange::getChipString(_limitMin, 2);
  chooser_->setHaveChip(getFiveChipStr(_chipList), chipLimitMin_, _limitMax);
  if (_chipList.empty()) {
    chooser_->setVisible(true);
    toolbar_->showSettingUIStatus(true);
    tray_->setVisible(false);
  } else {
    tray_->arrageChip(_chipList, chipLimitMin_, _limitMax);
  }
  stacks_->setVisible(true);
}

void BacVIPViewModelAppVer2::onBetInfo() {
  if (!vModel_) return;
  if (auto bets = vModel_->betInfo()) stacks_->setDataAdd(*bets);
  if (vModel_->errorMsg()) {
    tableAlert(*vModel_->errorMsg(), true, BET_ALERT_MS);
    if (!betInFlight()) command_->unlocked(true);
  }
}

void BacVIPViewModelAppVer2::onBetInfoCommitted() {
  if (!vModel_) return;
  if (_status == "betting") {
    if (!betInFlight()) command_->unlocked(true);
    master_->unlockFlyDealBtn(true);
    master_->unlockDealBtn(true);
  }
  const auto bets = vModel_->betInfo();
  if (bets) stacks_->setDataCommit(*bets);
  const double total = bets ? bets->total() : 0;
  committedTotal_ = total;
  betTotal_ = DigitalLogic::numtoFix2(total);
  userSheet_->updateTotalBet(currencyPic_ + " " + betTotal_);
  if (total > 0 && _status == "betting" && !observerOrSeat()) {
    master_->setFlyDealStatus(false);
    master_->setGoDealStatus(true);
  }
  if (observerOrSeat()) lockDeals();
  const auto& err = vModel_->errorMsg();
  if (err == std::optional<std::string>("TOTAL_BET")) {
    soundFx_->playCommit();
    message_->onMessage(Kel::getDictID("TOTAL_BET") + " " + betTotal_);
  } else if (err) {
    tableAlert(*err, true, BET_ALERT_MS);
  }
}

void BacVIPViewModelAppVer2::fillTray(const std::string& list) {
  _chipList = list;
  chooser_->setHaveChip(getFiveChipStr(_chipList), chipLimitMin_, _limitMax);
  tableAlert("SELECT_CHIP_SUCCESS", true, CHIP_ALERT_MS);
  tray_->arrageChip(_chipList, chipLimitMin_, _limitMax);
  tray_->setVisible(true);
}

void BacVIPViewModelAppVer2::onSetChip() {
  if (!vModel_) return;
  // Only a list the server confirmed counts as sent: a refused one may be saved again.
  _oldChipList = vModel_->chipList().value_or("");
  fillTray(*_oldChipList);
}

void BacVIPViewModelAppVer2::betSensorListen(BetSensorPanelEvent& e) {
  if (e.type() != BetSensorPanelEvent::CLK) return;
  _betType = e.betType;
  onAddBet();
}

void BacVIPViewModelAppVer2::handleChipEvent(framework::VideoGameEvent& e) {
  const std::string& t = e.type();
  if (t == framework::VideoGameEvent::ON_CUSTOM_CHIP) {
    chooser_->setHaveChip(getFiveChipStr(_chipList), chipLimitMin_, _limitMax);
    chooser_->setVisible(true);
  } else if (t == framework::VideoGameEvent::ON_SETING_CHIP) {
    const std::string list = e.data.get("chipValue").toText();
    if (chipSetInFlight_ == list) return;  // on its way already: its answer will fill the tray
    if (std::optional<std::string>(list) != _oldChipList) {
      chipSetInFlight_ = list;
      handleLiveEvent(e);
    } else {
      // The server holds this set already: the tray shows it as its confirmation would.
      fillTray(list);
    }
  } else if (t == framework::VideoGameEvent::ON_UPDATE_CHIP) {
    toolbar_->showExitBtnStatus(true);
  } else if (t == framework::VideoGameEvent::CLOSE_SELECT_PANEL) {
    chooser_->setVisible(false);
  } else if (t == framework::VideoGameEvent::NO_SELECT_CHIP) {
    toolbar_->showExitBtnStatus(!e.data.get("chipValue").toText().empty());
  }
}

void BacVIPViewModelAppVer2::handleCommand2(framework::VideoGameEvent& e) {
  if (!vModel_) return;
  const std::string& t = e.type();
  if (t == framework::VideoGameEvent::COMMIT) {
    command_->unlocked(false);
    vModel_->commitBet();
  } else if (t == framework::VideoGameEvent::CANCEL) {
    vModel_->cancelBet();
  } else if (t == framework::VideoGameEvent::FLY_DEAL) {
    master_->unlockFlyDealBtn(false);
    handleCommand(e);
  } else if (t == framework::VideoGameEvent::VIP_DEAL) {
    master_->unlockDealBtn(false);
    handleCommand(e);
  }
}

void BacVIPViewModelAppVer2::handleToolbar(framework::VideoGameEvent& e) {
  const std::string& t = e.type();
  if (t == framework::VideoGameEvent::EXIT) {
    if (limitSheet_->visible() || userSheet_->visible()) {
      limitSheet_->setVisible(false);
      userSheet_->setVisible(false);
      followOverlays();
      return;
    }
    if (vModel_) vModel_->exit();
    notifyHost(QD_CLOSE_GAME);
  } else if (t == framework::VideoGameEvent::BET_LIMIT_INFO) {
    limitSheet_->setVisible(true);
    userSheet_->setVisible(false);
  } else if (t == framework::VideoGameEvent::USERINFO_PANEL) {
    userSheet_->setVisible(true);
    limitSheet_->setVisible(false);
  } else if (t == framework::VideoGameEvent::SELECT_VIDEO_IP) {
    const std::string address = e.data.get("videoIp").toText();
    if (vModel_) vModel_->setVideoIP(address);
    // The picked route is the one to watch: the stream connects again on that server.
    if (vModel_ && !address.empty()) video_->playVideo(address, vModel_->videoName().value_or(""));
    showVideo();
  } else if (t == framework::VideoGameEvent::CLICK_VIDEOLIST_PANEL) {
    routes_->setVideoSelectVisible();
  } else if (t == framework::VideoGameEvent::APP_CHANGE_GAME) {
    notifyHost(CHANGE_GAME);
  } else if (t == framework::VideoGameEvent::TOOLPANEL_SWITCH) {
    setToolPanelSwitch(e.data.get("open").toBoolean());
  }
  followOverlays();
}

void BacVIPViewModelAppVer2::followOverlays() {
  // The flag is raised by the toolbar's report and cleared by whatever closes the last sheet or
  // overlay that is shown: a sheet closed by its own cross clears it, an exit press that closes a
  // sheet while the function column stays open does not. The chooser that the table opens by
  // itself for a player without chips raises nothing, and so keeps nobody from the squeeze.
  if (!(limitSheet_->visible() || userSheet_->visible() || toolbar_->overlayOpen())) setToolPanelSwitch(false);
}

void BacVIPViewModelAppVer2::onSetPanel() {
  limitSheet_->setVisible(false);
  userSheet_->setVisible(false);
  chooser_->setVisible(false);
  toolbar_->showSettingUIStatus(false);
  followOverlays();
}

// ---- squeeze --------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onSeatData() {
  if (vModel_) tmpSeatInfo_ = vModel_->seatInfoArr();
}

void BacVIPViewModelAppVer2::hideSqueezePanel() { miPoker_->setVisible(false); }

void BacVIPViewModelAppVer2::checkMipoker(const game::RoundInfo& round) {
  const std::string poker = round.poker();
  const std::int32_t miing = toInt32(textToNumber(round.miing()));
  const std::string pokerShow = round.pokershow();
  const std::string mitype = round.mitype();
  const std::string miname = round.miname();
  const std::string pokerdown = std::to_string(round.pokerdown());

  std::string name;
  if (miname.empty()) {
    name = "N";
  } else {
    for (const auto& seat : tmpSeatInfo_)
      if (seat.userID == miname) {
        name = seat.userName;
        break;
      }
  }
  // Only a named seat squeezes: a seat the list does not hold, or a player without a name, never.
  tmpKeyman_ = !miname.empty() && !name.empty() && name == _mainuser ? "Y" : "N";
  tmpMitype_ = mitype;
  tmpMiName_ = "***" + (miname.empty() ? std::string() : fromFourthCharacter(name));
  tmpMiIng_ = miing;
  tmpPokerStr_ = poker;
  tmpPokerShow_ = pokerShow;
  tmpPokerdown_ = pokerdown;

  if (!poker.empty()) {
    poker_->setPoker(poker, false, pokerShow, mitype);
    miPoker_->setPoker2(poker, false, pokerShow, mitype);
    if (_status == "dealing") {
      if (vModel_ && vModel_->loginType() == std::optional<std::string>("upSeat")) miOberverUser();
      else if (masterOrHost()) miMasterUser();
      else miSeatUser();
      miPoker_->showCountDownStatus(masterOrHost());
    } else {
      tmpSetMiVip_ = false;
      miMode_.clear();
    }
    if (_status == "waiting" && miPoker_->visible()) {
      if (pokerShow != tmpWaitPokerShow_) {
        tmpWaitPokerShow_ = pokerShow;
        miPoker_->setPoker(poker, pokerShow, pokerdown, mitype);
      }
      mipokerOpenTime_.reset();
      miPoker_->setCountdown("0", "");
      miPoker_->resetCountDown();
    }
  }

  if (_status == "dealing") {
    const char* sideId = mitype == "player" ? "PLAYER_POKER" : mitype == "banker" ? "BANKER_POKER" : "";
    if (tmpMiName_ != "***" && tmpKeyman_ == "N" && miPoker_->visible()) {
      const std::string text = Kel::getDictID("WIATING_MASTERMAN") + tmpMiName_ + " " + Kel::getDictID("MI") +
                               (*sideId ? Kel::getDictID(sideId) : std::string());
      message_->onMessage(text);
      miPoker_->setMiMessageTxt(text);
    } else if (!miPoker_->visible()) {
      message_->onMessage(Kel::getDictID("SHOW"));
    }
  }
}

void BacVIPViewModelAppVer2::armMiMode(const char* mode) {
  // Once per squeeze; again when the wanted mode changes (the squeezer changed, or the role).
  if (tmpSetMiVip_ && miMode_ == mode) return;
  miPoker_->resetMiPoker2();
  miPoker_->setMiPokerVIP(mode);
  tmpSetMiVip_ = true;
  miMode_ = mode;
}

void BacVIPViewModelAppVer2::squeezerSteps(bool seat) {
  armMiMode("v");
  poker_->initAddListen();
  miPoker_->initPokerAddListen();
  followOverlays();
  if (!seat || !tmpToolPanelSwitch_) miPoker_->setVisible(true);
  if (seat) message_->onMessage(Kel::getDictID("MIING"));
  miPoker_->setMiMessageTxt(Kel::getDictID("MIING"));
  miPoker_->setPoker(tmpPokerStr_, tmpPokerShow_, tmpPokerdown_, tmpMitype_);
  miPoker_->setCountdown(tmpPokerdown_, toInt32(textToNumber(tmpPokerdown_)) > 0 ? "betting" : "waiting");
}

void BacVIPViewModelAppVer2::watcherSteps() {
  armMiMode("noV");
  poker_->closeAddListen();
  miPoker_->closePokerAddListen();
  followOverlays();
  if (!tmpToolPanelSwitch_) miPoker_->setVisible(true);
  miPoker_->setPoker(tmpPokerStr_, tmpPokerShow_, tmpPokerdown_, tmpMitype_);
  miPoker_->setOpenBtnStatus(false);
  miPoker_->setCountdown("0", "");
  miPoker_->resetCountDown();
  if (tmpPokerStr_ == ",,,,,") hideSqueezePanel();
}

void BacVIPViewModelAppVer2::idleSteps() {
  tmpSetMiVip_ = false;
  miMode_.clear();
  poker_->closeAddListen();
  miPoker_->closePokerAddListen();
  hideSqueezePanel();
  message_->onMessage(Kel::getDictID("SHOW"));
  miPoker_->resetMiPoker2();
  miPoker_->setOpenBtnStatus(false);
  miPoker_->setCountdown("0", "");
  miPoker_->resetCountDown();
}

void BacVIPViewModelAppVer2::masterIdleSteps() {
  tmpSetMiVip_ = false;
  miMode_.clear();
  poker_->closeAddListen();
  miPoker_->closePokerAddListen();
  message_->onMessage(Kel::getDictID("SHOW"));
  hideSqueezePanel();
  miPoker_->setCountdown("0", "");
  miPoker_->resetCountDown();
}

void BacVIPViewModelAppVer2::miSeatUser() {
  if (tmpMiIng_ != 1) return idleSteps();
  if (tmpKeyman_ == "Y") return squeezerSteps(true);
  watcherSteps();
}

void BacVIPViewModelAppVer2::miOberverUser() {
  if (tmpMiIng_ == 1 && tmpKeyman_ == "N") return watcherSteps();
  idleSteps();
}

void BacVIPViewModelAppVer2::miMasterUser() {
  if (tmpMiIng_ == 1 && tmpKeyman_ == "Y") return squeezerSteps(false);
  masterIdleSteps();
}

void BacVIPViewModelAppVer2::onPushMiData() {
  if (!vModel_) return;
  const std::string r = role();
  if (r != EnterInfo::OBSERVER && r != EnterInfo::SEAT) return;
  if (tmpMiIng_ == 1 && tmpKeyman_ == "N") {
    miPoker_->sendMiPokerMovie(vModel_->pushMiData());
  } else {
    hideSqueezePanel();
    showVideo();
  }
}

void BacVIPViewModelAppVer2::who_Winner(framework::VideoGameEvent& e) {
  const std::int32_t b = e.data.get("b_point").toInt32();
  const std::int32_t p = e.data.get("p_point").toInt32();
  whowin_ = b > p ? 1 : b < p ? 2 : 3;
  mp3_->PointMp3(b, p, whowin_);
}

void BacVIPViewModelAppVer2::onTime() {
  mipokerOpenTime_.stop();
  hideSqueezePanel();
  showVideo();
}

}  // namespace table
