/*
 * Builds the stack of platform windows under one display object and passes the facade's calls on
 * to them. create() constructs the host and runs build(), which takes the exchange, manual and
 * music panels from installed factories or from this folder's own classes. After that most methods
 * are plain forwards, with a neutral answer where an optional panel is absent. The dimming mask is
 * the one piece of state kept here: requests are stored by key, and the fade target is worked out
 * from all of them each time.
 */
#include "framework/kel/panels/Panels.h"

#include "framework/kel/panels/ExchangePanel.h"
#include "framework/kel/panels/HelpMov.h"
#include "framework/kel/panels/MusicPanel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"

namespace framework {

namespace display = platform::display;

namespace {

// An empty member means that build() makes this folder's own panel instead.
struct Factories {
  Panels::MusicPanelFactory music;
  Panels::ExchangePanelFactory exchange;
  Panels::HelpMovFactory helpMov;
};

// Built on first use, so a factory can be installed even during static initialisation. build()
// alone reads it: installing a factory later leaves existing hosts as they are.
Factories& factories() {
  static Factories f;
  return f;
}

}  // namespace

Panels::Panels(std::string customPath) : customPath(std::move(customPath)) {}

Panels::~Panels() = default;

std::shared_ptr<Panels> Panels::create(const std::string& customPath) {
  auto p = std::make_shared<Panels>(customPath);
  p->build();
  return p;
}

void Panels::setMusicPanelFactory(MusicPanelFactory factory) { factories().music = std::move(factory); }
void Panels::setExchangePanelFactory(ExchangePanelFactory factory) { factories().exchange = std::move(factory); }
void Panels::setHelpMovFactory(HelpMovFactory factory) { factories().helpMov = std::move(factory); }

// Run once, before any other call that touches the mask or a panel: the alert box, prompt and mask
// are used without null checks. A second run would add a second set of layers.
void Panels::build() {
  setName("Panels");
  loadPanelsArt();
  backMask = display::Sprite::create("backMask");
  // Hidden and at 0, so the first fade starts from nothing.
  backMask->setVisible(false);
  backMask->setAlpha(0);
  addChild(backMask);
  dynamicPanel = display::Sprite::create("dynamicPanel");
  addChild(dynamicPanel);

  const Factories& f = factories();
  // A factory may return null. The plain panel does not step in then; the host simply has no such
  // window.
  exchangePanel = f.exchange ? f.exchange(*this) : ExchangePanel::create(*this);
  if (exchangePanel) dynamicPanel->addChild(exchangePanel->panelObject());
  helpMov = f.helpMov ? f.helpMov(*this) : HelpMov::create(*this);
  if (helpMov) dynamicPanel->addChild(helpMov);
  musicPanel = f.music ? f.music(*this, customPath) : MusicPanel::create(*this, customPath);
  if (musicPanel) dynamicPanel->addChild(musicPanel->panelObject());
  alertPanel = std::make_shared<AlertPanel>(*this);
  alertPanel->build();
  dynamicPanel->addChild(alertPanel);
  loadingPrompt = std::make_shared<LoadingPrompt>(*this);
  loadingPrompt->build();
  addChild(loadingPrompt);

  // The callbacks capture a bare `this`, so their subscriptions are kept as members and go with
  // the host.
  onStage_ = whenOnStage(*this, [this] {
    redrawMask();
    resizeSub_ = stage()->subscribe(display::Event::RESIZE, [this](platform::core::Event&) { redrawMask(); });
  });
}

void Panels::redrawMask() {
  display::Stage* st = stage();
  if (!st) return;
  auto& g = backMask->graphics();
  g.clear();
  // Filled opaque: the dimming comes from the sprite's own alpha, so a fade needs no redraw.
  g.beginFill(0x000000, 1);
  g.drawRect(0, 0, st->stageWidth(), st->stageHeight());
  g.endFill();
}

bool Panels::backgroundWanted() const {
  for (const auto& [key, on] : objBackgroundRec)
    if (on) return true;
  return false;
}

// Requests are flags, not counts: with "a" and "b" on, turning "a" off keeps the target at 0.7,
// and turning "b" off makes it 0. Turning "a" on twice still takes one off.
void Panels::setBackground(const std::string& key, bool on) {
  objBackgroundRec[key] = on;
  // A new fade replaces one still running, so the last request decides.
  fadePanel(backMask, MASK_FADE_SECONDS, backgroundWanted() ? MASK_ALPHA : 0.0);
}

void Panels::setPanelTop(const std::shared_ptr<display::DisplayObject>&) {}

// The mask and the manual movie are not scaled here.
void Panels::setPanelsUniformScale(double scale) {
  if (exchangePanel) exchangePanel->panelObject()->setScale(scale);
  if (musicPanel) musicPanel->panelObject()->setScale(scale);
  alertPanel->setScale(scale);
  loadingPrompt->setScale(scale);
}

void Panels::createAlert(const std::string& text, const std::string& title, bool showClose, bool modal) {
  alertPanel->createAlert(text, title, showClose, modal);
}
void Panels::closeAlert() { alertPanel->closeAlert(); }
bool Panels::alertVisible() const { return alertPanel->visible(); }

void Panels::openLoadingPrompt(bool withProgress) { loadingPrompt->openLoadingPrompt(withProgress); }
void Panels::closeLoadingPrompt() { loadingPrompt->closeLoadingPrompt(); }
void Panels::setLoadingPromptProgress(std::int32_t percent) { loadingPrompt->setLoadingPromptProgress(percent); }
void Panels::closeLoadingPromptProgress() { loadingPrompt->closeLoadingPromptProgress(); }

void Panels::setRepertoire(const XmlDoc& config) {
  if (musicPanel) musicPanel->setRepertoire(config);
}
void Panels::muteMusic(bool mute) {
  if (musicPanel) musicPanel->muteMusic(mute);
}
void Panels::volumeSet(std::int32_t volume) {
  if (musicPanel) musicPanel->volumeSet(volume);
}
std::int32_t Panels::getVolume() const { return musicPanel ? musicPanel->getVolume() : 0; }
bool Panels::getMusicMute() const { return musicPanel && musicPanel->getMusicMute(); }
// `forced` has no default in this class, unlike in MusicPanelFace, so a call through Panels must
// pass it.
void Panels::playMusicIndex(std::int32_t index, bool forced) {
  if (musicPanel) musicPanel->playMusicIndex(index, forced);
}
void Panels::playMusic(const std::string& label, bool forced) {
  if (musicPanel) musicPanel->playMusic(label, forced);
}
void Panels::playMusicList(const std::vector<std::string>& labels, bool forced) {
  if (musicPanel) musicPanel->playMusicList(labels, forced);
}
// Without a music panel the index is -1, which cannot be mistaken for the first entry, 0.
std::int32_t Panels::getMusicPlayIndex() const { return musicPanel ? musicPanel->getMusicPlayIndex() : -1; }
std::string Panels::getMusicPlayLabel() const { return musicPanel ? musicPanel->getMusicPlayLabel() : ""; }
void Panels::openMusicPanel() {
  if (musicPanel) musicPanel->openMusicPanel();
}
void Panels::closeMusicPanel() {
  if (musicPanel) musicPanel->closeMusicPanel();
}

void Panels::openCreditExchange(const std::string& userId, double balance, double credit, const std::string& ratioList,
                                const std::string& currentRatio) {
  if (exchangePanel) exchangePanel->openCreditExchange(userId, balance, credit, ratioList, currentRatio);
}
// Credit comes first and balance last, the reverse of openCreditExchange. All three are doubles,
// so swapped arguments would compile unnoticed.
void Panels::openBalanceExchange(double credit, double exchangedBalance, double balance) {
  if (exchangePanel) exchangePanel->openBalanceExchange(credit, exchangedBalance, balance);
}
void Panels::closeExchange() {
  if (exchangePanel) exchangePanel->closeExchange();
}

}  // namespace framework
