/*
 * Builds one display host that stacks a dimming mask, several popup windows and a loading prompt,
 * and passes facade calls on to whichever of them exist. Three windows come from program-wide
 * factories that must be installed before build() runs, while the alert box and loading prompt are
 * made here directly. Commands for a window without a panel are logged and dropped, whereas
 * queries quietly return a default. The mask has its own path: requests are recorded per key, and
 * the combined answer sets the fade target.
 */
#include "framework/kel/panels/Panels.h"

#include "framework/kel/panels/PanelCentre.h"
#include "platform/core/Log.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"

namespace framework {

namespace display = platform::display;

namespace {

// One set shared by every host in the program. A std::function not yet assigned is empty and tests
// false, which is how build() detects a missing window.
struct Factories {
  Panels::MusicPanelFactory music;
  Panels::ExchangePanelFactory exchange;
  Panels::HelpMovFactory helpMov;
};

Factories& factories() {
  // Constructed on first use, so a setter called during another source file's static
  // initialisation still finds a valid object.
  static Factories f;
  return f;
}

}  // namespace

// All panel pointers stay null until build(), and the alert and loading calls dereference theirs
// unchecked, so build() must come first.
Panels::Panels(std::string path) : customPath(std::move(path)) {}

Panels::~Panels() = default;

std::shared_ptr<Panels> Panels::create(const std::string& customPath) {
  auto p = std::make_shared<Panels>(customPath);
  // Runs after the shared_ptr owns the host, because the panels made here keep a weak hold on it.
  p->build();
  return p;
}

// Affects only hosts built afterwards; an existing host keeps the panel it has, or its lack of
// one.
void Panels::setMusicPanelFactory(MusicPanelFactory factory) { factories().music = std::move(factory); }
void Panels::setExchangePanelFactory(ExchangePanelFactory factory) { factories().exchange = std::move(factory); }
void Panels::setHelpMovFactory(HelpMovFactory factory) { factories().helpMov = std::move(factory); }

void Panels::build() {
  setName("Panels");
  loadPanelsArt();
  backMask = display::Sprite::create("backMask");
  backMask->setVisible(false);
  backMask->setAlpha(0);
  addChild(backMask);
  dynamicPanel = display::Sprite::create("dynamicPanel");
  addChild(dynamicPanel);

  // The framework cannot build these windows itself: their layer sits above it. A program that
  // forgot to install one still runs, without that window, and says so once here.
  const Factories& f = factories();
  if (f.exchange) exchangePanel = f.exchange(*this);
  else platform::core::log::error("Panels: no exchange panel is installed; credit and balance exchanges are refused");
  // Tested separately from the factory, since an installed factory may still return null. That
  // case logs nothing here, but later requests are refused through exchangeFor.
  if (exchangePanel) dynamicPanel->addChild(exchangePanel->panelObject());
  if (f.helpMov) helpMov = f.helpMov(*this);
  else platform::core::log::error("Panels: no exchange manual movie is installed");
  if (helpMov) dynamicPanel->addChild(helpMov);
  if (f.music) musicPanel = f.music(*this, customPath);
  else platform::core::log::error("Panels: no music panel is installed; background music is refused");
  if (musicPanel) dynamicPanel->addChild(musicPanel->panelObject());
  alertPanel = std::make_shared<AlertPanel>(*this);
  alertPanel->build();
  dynamicPanel->addChild(alertPanel);
  loadingPrompt = std::make_shared<LoadingPrompt>(*this);
  loadingPrompt->build();
  addChild(loadingPrompt);

  // The mask needs stage dimensions, and stage() can be null before this point, so both the first
  // drawing and the resize subscription wait for it.
  onStage_ = whenOnStage(*this, [this] {
    redrawMask();
    resizeSub_ = stage()->subscribe(display::Event::RESIZE, [this](platform::core::Event&) { redrawMask(); });
  });
}

void Panels::redrawMask() {
  display::Stage* st = stage();
  if (!st) return;
  auto& g = backMask->graphics();
  // Without clearing, a shrink from 800x600 to 640x480 would leave the larger rectangle in place.
  g.clear();
  // Filled fully opaque; the dimming comes from the sprite's own alpha, which setBackground fades.
  g.beginFill(0x000000, 1);
  g.drawRect(0, 0, st->stageWidth(), st->stageHeight());
  g.endFill();
}

bool Panels::backgroundWanted() const {
  for (const auto& [key, on] : objBackgroundRec)
    if (on) return true;
  return false;
}

void Panels::setBackground(const std::string& key, bool on) {
  // Requests are flags, not counts: two true calls for "a" are undone by one false. If "a" and "b"
  // are both true, releasing "a" keeps the target at 0.7, and releasing "b" then makes it 0.
  objBackgroundRec[key] = on;
  // A new fade replaces one still running, so the last request decides.
  fadePanel(backMask, MASK_FADE_SECONDS, backgroundWanted() ? MASK_ALPHA : 0.0);
}

void Panels::setPanelTop(const std::shared_ptr<display::DisplayObject>&) {}

// Scales the windows one by one instead of the host, so the mask, drawn in stage units, keeps
// covering the stage.
void Panels::setPanelsUniformScale(double scale) {
  if (exchangePanel) exchangePanel->panelObject()->setScale(scale);
  if (musicPanel) musicPanel->panelObject()->setScale(scale);
  alertPanel->setScale(scale);
  loadingPrompt->setScale(scale);
}

void Panels::createAlert(const std::string& text, const std::string& title, Close close, Modal modal) {
  alertPanel->createAlert(text, title, close, modal);
}
void Panels::closeAlert() { alertPanel->closeAlert(); }
bool Panels::alertVisible() const { return alertPanel->visible(); }

void Panels::openLoadingPrompt(bool withProgress) { loadingPrompt->openLoadingPrompt(withProgress); }
void Panels::closeLoadingPrompt() { loadingPrompt->closeLoadingPrompt(); }
void Panels::setLoadingPromptProgress(std::int32_t percent) { loadingPrompt->setLoadingPromptProgress(percent); }
void Panels::closeLoadingPromptProgress() { loadingPrompt->closeLoadingPromptProgress(); }

// The request name serves only the log text. Nothing is queued, so a refused call has to be
// repeated on a host that has the panel.
bool Panels::musicFor(const char* request) const {
  if (musicPanel) return true;
  platform::core::log::error(std::string("Panels: ") + request + " refused: no music panel is installed");
  return false;
}

bool Panels::exchangeFor(const char* request) const {
  if (exchangePanel) return true;
  platform::core::log::error(std::string("Panels: ") + request + " refused: no exchange panel is installed");
  return false;
}

void Panels::setRepertoire(const XmlDoc& config) {
  if (musicFor("setRepertoire")) musicPanel->setRepertoire(config);
}
void Panels::muteMusic(bool mute) {
  if (musicFor("muteMusic")) musicPanel->muteMusic(mute);
}
// The value is passed on unclamped; any range limit is up to the panel.
void Panels::volumeSet(std::int32_t volume) {
  if (musicFor("volumeSet")) musicPanel->volumeSet(volume);
}
// The getters test the pointer themselves instead of calling musicFor, so repeated queries without
// a panel do not fill the log.
std::int32_t Panels::getVolume() const { return musicPanel ? musicPanel->getVolume() : 0; }
bool Panels::getMusicMute() const { return musicPanel && musicPanel->getMusicMute(); }
void Panels::playMusicIndex(std::int32_t index, bool forced) {
  if (musicFor("playMusicIndex")) musicPanel->playMusicIndex(index, forced);
}
void Panels::playMusic(const std::string& label, bool forced) {
  if (musicFor("playMusic")) musicPanel->playMusic(label, forced);
}
void Panels::playMusicList(const std::vector<std::string>& labels, bool forced) {
  if (musicFor("playMusicList")) musicPanel->playMusicList(labels, forced);
}
std::int32_t Panels::getMusicPlayIndex() const { return musicPanel ? musicPanel->getMusicPlayIndex() : -1; }
std::string Panels::getMusicPlayLabel() const { return musicPanel ? musicPanel->getMusicPlayLabel() : ""; }
void Panels::openMusicPanel() {
  if (musicFor("openMusicPanel")) musicPanel->openMusicPanel();
}
void Panels::closeMusicPanel() {
  if (musicFor("closeMusicPanel")) musicPanel->closeMusicPanel();
}

void Panels::openCreditExchange(const std::string& userId, double balance, double credit, const std::string& ratioList,
                                const std::string& currentRatio) {
  if (exchangeFor("openCreditExchange"))
    exchangePanel->openCreditExchange(userId, balance, credit, ratioList, currentRatio);
}
void Panels::openBalanceExchange(double credit, double exchangedBalance, double balance) {
  if (exchangeFor("openBalanceExchange")) exchangePanel->openBalanceExchange(credit, exchangedBalance, balance);
}
// Closing counts as a request too: without a panel it logs an error even though no window could
// have been open.
void Panels::closeExchange() {
  if (exchangeFor("closeExchange")) exchangePanel->closeExchange();
}

}  // namespace framework
