#include "shell/Main.h"

#include "framework/events/ExpectEvent.h"
#include "framework/events/GameStatusEvent.h"
#include "framework/events/HallEvent.h"
#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/layout/NativeAlertDialogAlert.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/device/Lifecycle.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Hall.h"
#include "shell/SNet.h"

namespace shell {

namespace display = platform::display;
using framework::HallEvent;
using framework::Kel;
using framework::KelStatusEvent;
using platform::core::Event;
using platform::device::LaunchEvent;
using platform::device::Lifecycle;

Main::Main(std::shared_ptr<IMainConfig> mainConfig) : config_(std::move(mainConfig)) {
  config_->setMain(this);
  Kel::setHallFactory([](const std::string& name) { return std::make_shared<Hall>(name); });
  // One set of login data for the run: the start-up base and every attempt read the same one.
  info_ = config_->loginInfo();
  onStage_ = framework::whenOnStage(*this, [this] { onStage(); });
}

Main::~Main() {
  if (pacer_) framework::AppRun::removeFunction(pacer_);
}

// Gives empty text when mainStatus has no data for its present status.
std::string Main::stateName() const {
  const auto* d = mainStatus.statusData(mainStatus.nowStatus());
  return d ? d->note : "";
}

void Main::onStage() {
  display::Stage* st = stage();
  framework::NativeAlertDialogAlert::init();
  st->setScaleMode(display::StageScaleMode::NoScale);
  st->setAlign("TL");
  st->setDisplayState(display::StageDisplayState::FullScreenInteractive);
  launch_ = platform::art::ArtLibrary::shared().create("$Launch");
  addChild(launch_);
  config_->onInit();

  const std::string base = "http://" + info_->defaultDomain() + "/";
  // The panel host is built ahead of the chain, but the launch picture shows alone while the
  // chain loads: its own line says that it is loading, and no prompt is opened over it.
  panels_ = framework::Panels::create(base);
  st->addChild(panels_);
  resizeSub_ = st->subscribe(display::Event::RESIZE, [this](Event&) {
    // Once the pacer runs it alone fits the layout, at most every 100 ms on the frame tick.
    if (!pacer_) config_->onSetLayout();
  });
  std::weak_ptr<framework::Panels> host = panels_;
  setPanelsFactory([host](const std::string& path) -> std::shared_ptr<framework::PanelsFace> {
    if (auto h = host.lock()) return h;
    return framework::Panels::create(path);
  });
  if (Kel::initialized()) {
    onKelReady();
  } else {
    initSub_ = Kel::bus().subscribe(KelStatusEvent::INIT, [this](Event&) { onKelReady(); });
  }
  initKel(base);
}

void Main::onKelReady() {
  initSub_.reset();
  if (ready_) return;
  ready_ = true;
  auto* runtime = platform::core::Runtime::current();
  initAt_ = runtime ? runtime->now() : 0;
  if (launch_) {
    removeChild(launch_.get());
    launch_.reset();
  }
  Kel::closeLoadingPrompt();
  if (panels_) panels_->loadingPrompt->centre();

  Lifecycle& life = Lifecycle::instance();
  activateSub_ = life.subscribe(Lifecycle::ACTIVATE, [this](Event&) {
    if (mainStatus.nowStatus() == s_game) playMusic();
  });
  deactivateSub_ = life.subscribe(Lifecycle::DEACTIVATE, [](Event&) { Kel::stopMusic(); });
  launchSub_ = life.subscribe(LaunchEvent::LAUNCH, [this](Event& e) {
    if (const auto* le = framework::expectEvent<LaunchEvent>(e, "shell")) onLaunch(le->reason, le->arguments);
  });
  life.setKeepAwake(true);
  unloadSub_ = Kel::bus().subscribe(KelStatusEvent::UNLOAD_GAME, [this](Event&) { mainStatus.go(s_unloadGame); });
  navigateSub_ = Kel::bus().subscribe(KelStatusEvent::NAVIGATE_TO, [this](Event& e) {
    if (const auto* ke = framework::expectEvent<KelStatusEvent>(e, "shell")) config_->onWebview(ke->url());
  });
  Kel::isNavigateToURL = false;

  ui_ = MainUi::create(config_->getGame());
  addChild(ui_);
  Kel::setLang("cn");
  info_ = config_->loginInfo();
  registerStates();
  mainStatus.go(s_loginView);
  config_->onKelInit();
  ui_->loginView->applyConfig();
  pacer_ = framework::AppRun::callback([this] {
    if (!layout_.runTime()) return;
    layout_.setTime(100);
    config_->onSetLayout();
  });
  framework::AppRun::addFunction(pacer_);
  // This run's own launch request (a hand-off link given at start) is acted on from here.
  life.launch();
}

void Main::registerStates() {
  s_loginView = mainStatus.addStatus([this] { enterLoginView(); }, "s_loginView");
  s_login = mainStatus.addStatus([this] { enterLogin(); }, "s_login");
  s_game = mainStatus.addStatus([this] { enterGame(); }, "s_game");
  s_unloadGame = mainStatus.addStatus([this] { enterUnloadGame(); }, "s_unloadGame");
  s_gameReturnApp = mainStatus.addStatus([this] { enterGameReturnApp(); }, "s_gameReturnApp");
  s_web2App = mainStatus.addStatus(
      [this](const framework::SStatus::Args& a) {
        enterWeb2App(a.size() > 0 ? a[0].toText() : "", a.size() > 1 ? a[1].toText() : "");
      },
      "s_web2App");
}

// A standard launch matters only during a game, where it starts the session re-check. For an
// opened URL only the first argument is parsed, and a key that is absent or has no value becomes
// empty text: pairs holding auth as "abc" and no u enter s_web2App with "abc" and "". The hand-off
// state is entered even if nothing could be parsed.
void Main::onLaunch(const std::string& reason, const std::vector<std::string>& args) {
  if (!ui_) return;
  if (reason == LaunchEvent::STANDARD) {
    if (mainStatus.nowStatus() == s_game) mainStatus.go(s_gameReturnApp);
    return;
  }
  if (reason != LaunchEvent::OPEN_URL) return;
  auto parsed = SNet::getArgs(args.empty() ? std::optional<std::string_view>() : std::optional<std::string_view>(args[0]));
  auto value = [&parsed](const char* key) -> std::string {
    if (!parsed) return "";
    auto it = parsed->find(key);
    return it == parsed->end() || !it->second ? "" : SNet::unescape(*it->second);
  };
  mainStatus.go({s_web2App, value("auth"), value("u")});
}

// The old subscriptions go first, so Main no longer hears the attempt being replaced.
std::shared_ptr<LoginProcess> Main::newAttempt() {
  attemptSub_.reset();
  attemptErrSub_.reset();
  attempt_ = std::make_shared<LoginProcess>(*this, info_);
  return attempt_;
}

void Main::alert(const std::string& id) { Kel::createAlert(Kel::getDictID(id), ""); }

void Main::sendGameStatus(const char* type) {
  framework::GameStatusEvent e(type);
  e.zorvi = info_->zorviUrl;
  e.id = ui_->loginView->id();
  Kel::dispatchEvent(e);
}

void Main::playMusic() {
  Kel::muteMusic(false);
  Kel::playMusicList({"live01", "live02", "live03", "live04", "live05"}, false);
}

void Main::enterLoginView() {
  ui_->setView(ui_->loginView.get());
  ui_->loginView->setPwd("");
  // Dropped here so that a hall closing after the game has been left raises no alert over the
  // form.
  hallStatusSub_.reset();
  // Assigning enterSub_ replaces the subscription of the previous visit, so one click starts one
  // login.
  enterSub_ = ui_->loginView->subscribe(LoginViewEvent::LoginEnter, [this](Event&) {
    if (mainStatus.nowStatus() == s_loginView) mainStatus.go(s_login);
  });
  ui_->showCover(false);
  // The next game entry follows a new login and must send InitGame again.
  flagGameInit_ = true;
  Kel::stopMusic();
}

void Main::enterLogin() {
  auto a = newAttempt();
  LoginProcess* me = a.get();
  attemptSub_ = a->subscribe(LoginProcessEvent::LoginSuccess, [this, me](Event&) {
    if (attempt_.get() != me || mainStatus.nowStatus() != s_login) return;
    config_->onLoginSuccess();
    mainStatus.go(s_game);
  });
  attemptErrSub_ = a->subscribe(LoginProcessEvent::LoginError, [this, me](Event& e) {
    if (attempt_.get() != me || mainStatus.nowStatus() != s_login) return;
    if (const auto* le = framework::expectEvent<LoginProcessEvent>(e, "shell")) alert(le->errCode);
    mainStatus.go(s_loginView);
  });
  a->login(ui_->loginView->id(), ui_->loginView->pwd());
  if (attempt_.get() == me && mainStatus.nowStatus() == s_login) ui_->showCover(true);
}

void Main::enterGame() {
  ui_->setView(ui_->game.get());
  ui_->showCover(false);
  playMusic();
  if (flagGameInit_) {
    flagGameInit_ = false;
    sendGameStatus(framework::GameStatusEvent::InitGame);
  }
  sendGameStatus(framework::GameStatusEvent::StartGame);
  auto hall = Kel::hall();
  hallStatusSub_.reset();
  if (!hall) return;
  std::weak_ptr<framework::HallBase> heard = hall;
  hallStatusSub_ = hall->subscribe(HallEvent::NET_STATUS, [this, heard](Event& e) {
    if (mainStatus.nowStatus() != s_game || heard.lock() != Kel::hall()) return;
    const auto* he = framework::expectEvent<HallEvent>(e, "shell");
    if (!he) return;
    const std::string& code = he->status;
    if (code != "NetConnection.Connect.Closed" && code != "NetConnection.Connect.NetworkChange") return;
    alert("DISCONNECT");
    mainStatus.go(s_loginView);
  });
}

void Main::enterUnloadGame() {
  // An attempt still running would go on behind the login view and could leave a logged-in
  // hall there: it ends here, and the lobby connection it was opening is closed with it.
  const bool cut = attempt_ && attempt_->running();
  if (cut) attempt_->stop();
  if (auto hall = std::dynamic_pointer_cast<Hall>(Kel::hall())) hall->logout();
  if (auto hall = Kel::hall(); cut && hall) hall->close();
  mainStatus.go(s_loginView);
}

void Main::enterGameReturnApp() {
  ui_->showCover(true);
  auto a = newAttempt();
  LoginProcess* me = a.get();
  attemptSub_ = a->subscribe(LoginProcessEvent::LoginSuccess, [this, me](Event&) {
    if (attempt_.get() != me || mainStatus.nowStatus() != s_gameReturnApp) return;
    mainStatus.go(s_game);
  });
  attemptErrSub_ = a->subscribe(LoginProcessEvent::LoginError, [this, me](Event& e) {
    if (attempt_.get() != me || mainStatus.nowStatus() != s_gameReturnApp) return;
    if (const auto* le = framework::expectEvent<LoginProcessEvent>(e, "shell")) alert(le->errCode);
    mainStatus.go(s_loginView);
  });
  a->loginCheck();
}

void Main::enterWeb2App(const std::string& auth, const std::string& u) {
  ui_->showCover(true);
  flagGameInit_ = true;
  // Must come before close() below, or the status handler could still hear the old hall.
  hallStatusSub_.reset();
  // A hand-off in the middle of a game ends that session first: the server is told, and the old
  // connection goes quietly (a closed hall tells nobody), so no "DISCONNECT" shows.
  if (auto hall = Kel::hall(); hall && !hall->sid().empty()) {
    if (auto h = std::dynamic_pointer_cast<Hall>(hall)) h->logout();
    hall->close();
  }
  auto a = newAttempt();
  LoginProcess* me = a.get();
  attemptSub_ = a->subscribe(LoginProcessEvent::LoginSuccess, [this, me](Event&) {
    if (attempt_.get() != me || mainStatus.nowStatus() != s_web2App) return;
    config_->onLoginByESidSuccess();
    mainStatus.go(s_game);
  });
  // Unlike the other two attempts, a failed hand-off shows no alert and simply opens the login
  // form.
  attemptErrSub_ = a->subscribe(LoginProcessEvent::LoginError, [this, me](Event&) {
    if (attempt_.get() != me || mainStatus.nowStatus() != s_web2App) return;
    mainStatus.go(s_loginView);
  });
  a->loginByESid(auth, u);
}

// Held in a member so that it outlives this call; calling again replaces the one held before.
void Main::returnWeb() {
  returnWeb_ = std::make_shared<ReturnWeb>();
  returnWeb_->start();
}

std::string Main::summary() const {
  // A negative initAt_ means INIT has not come; 0 is a valid time, also used when there is no
  // current Runtime.
  if (initAt_ < 0) return "no Init yet";
  std::string line = std::string(Kel::networkError() ? "start-up fell back after its network limit" : "started") +
                     "; Init at " + std::to_string(initAt_) + " ms; state " + stateName();
  if (panels_ && panels_->alertVisible()) line += "; alert shown: \"" + panels_->alertPanel->textField()->text() + "\"";
  return line;
}

// ---- entry -----------------------------------------------------------------------------------

std::shared_ptr<Entry> Entry::create() {
  // Main is only attached here; its start-up waits until this entry is on the stage.
  std::shared_ptr<Entry> e(new Entry());
  e->main_ = std::make_shared<Main>(std::make_shared<MainConfig>());
  e->addChild(e->main_);
  return e;
}

}  // namespace shell
