/*
 * Shows a manual movie over the stage, started and stopped by events on the facade's bus. start
 * clears the last run and requests the movie in the current language; onLoaded attaches and plays
 * it, or tries the fallback language once. The frame step watches for the last frame and then
 * fades in the repeat and exit controls. A serial number ties each answer to its request, so
 * stopping or restarting makes older answers void.
 */
#include "exchange/HelpMov.h"

#include <algorithm>

#include "exchange/InnerEvent.h"
#include "exchange/Widget.h"
#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/net/http/HttpClient.h"

namespace exchange {

namespace display = platform::display;
using framework::Kel;
using platform::art::child;

namespace {

constexpr double FADE_SECONDS = 0.25;

// The result always goes through done, and a refused address calls it before this function
// returns. Callers must therefore have their state ready before they ask.
void fetchByHttp(const std::string& url, std::function<void(platform::core::Result<HelpMov::Bytes>)> done) {
  // Before the login has given the member site there is no address to ask.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    return done(platform::core::Error{"url", "no member site for " + url});
  platform::net::http::Request r;
  r.url = url;
  platform::net::http::HttpClient::shared().send(
      std::move(r), [done = std::move(done)](platform::core::Result<platform::net::http::Response> res) {
        if (!res) return done(res.error());
        // A reply outside 200 to 299 becomes an error, so the body of an error page is never
        // parsed as a movie.
        if (res->status < 200 || res->status >= 300)
          return done(platform::core::Error{"http", "status " + std::to_string(res->status)});
        done(std::move(res->body));
      });
}

}  // namespace

HelpMov::~HelpMov() {
  // The step holds a raw this and exists only once the overlay has reached the stage.
  if (step_) framework::AppRun::removeFunction(step_);
}

std::shared_ptr<HelpMov> HelpMov::create(framework::Panels&) {
  auto h = std::make_shared<HelpMov>();
  h->build();
  return h;
}

void HelpMov::build() {
  setName("HelpMov");
  loadExchangeArt();
  fetch_ = fetchByHttp;
  art_ = platform::art::ArtLibrary::shared().create("$HelpMov");
  addChild(art_);
  holder_ = child<display::Sprite>(*art_, "f_mov");
  repeatBg_ = child<display::DisplayObject>(*art_, "f_repeatBg");
  // These controls belong to the end of the movie. They are collected once so that step and stop
  // can fade them as a group.
  for (const char* name : {"f_repeatBg", "f_repeatBtn", "f_exitBtn", "f_exitTxt", "f_repeatTxt"}) {
    auto c = child<display::DisplayObject>(*art_, name);
    c->setVisible(false);
    c->setAlpha(0);
    endGroup_.push_back(c);
  }
  // The texts lie over the buttons without taking the pointer, so the art's own drawing lets the
  // pointer through to them; the overlay itself still takes every press on its area, so nothing
  // beneath it is reached.
  art_->setMouseEnabled(false);
  graphics().beginFill(0x000000, 0);
  // The size comes from repeatBg_, so this has to follow its lookup above; before that, width and
  // height are 0.
  graphics().drawRect(0, 0, width(), height());
  graphics().endFill();
  setVisible(false);
  setAlpha(0);
  onStage_ = framework::whenOnStage(*this, [this] { setUp(); });
}

void HelpMov::setUp() {
  Kel::getDictLabelToTextField(child<display::TextField>(*art_, "f_exitTxt"), "CREDIT_EXCHANGE_MANUAL_EXIT", 2);
  Kel::getDictLabelToTextField(child<display::TextField>(*art_, "f_repeatTxt"), "CREDIT_EXCHANGE_MANUAL_REPEAT", 2);
  // The overlay listens only once it is on the stage, so a start event sent earlier has no effect.
  subs_.push_back(Kel::bus().subscribe(InnerEvent::HelpMovStart, [this](platform::core::Event&) { start(); }));
  subs_.push_back(Kel::bus().subscribe(InnerEvent::HelpMovStop, [this](platform::core::Event&) { stop(); }));
  subs_.push_back(stage()->subscribe(display::Event::RESIZE, [this](platform::core::Event&) { fit(); }));
  for (const char* name : {"f_closeBtn", "f_exitBtn"}) {
    auto b = child<display::Sprite>(*art_, name);
    b->setButtonMode(true);
    // With its children out of the way, the click's target is the button itself and not a part of
    // its drawing.
    b->setMouseChildren(false);
    subs_.push_back(b->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { stop(); }));
  }
  auto repeat = child<display::Sprite>(*art_, "f_repeatBtn");
  repeat->setButtonMode(true);
  repeat->setMouseChildren(false);
  subs_.push_back(repeat->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { start(); }));
  fit();
  step_ = framework::AppRun::callback([this] { step(); });
  framework::AppRun::addFunction(step_);
}

// This is the size of the backdrop before the overlay's own scale, which lets fit calculate a
// fresh scale each time instead of building on the last one.
double HelpMov::width() const { return repeatBg_ ? repeatBg_->width() : 0; }
double HelpMov::height() const { return repeatBg_ ? repeatBg_->height() : 0; }

void HelpMov::fit() {
  display::Stage* st = stage();
  if (!st) return;
  const double w = width(), h = height();
  if (st->scaleMode() == display::StageScaleMode::ShowAll) {
    // In this mode the stage does the scaling, so the overlay is only centred in an area of 1000
    // by 700: a width of 800 gives an x of 100.
    setPosition((1000 - w) / 2, (700 - h) / 2);
  } else if (st->scaleMode() == display::StageScaleMode::NoScale && w > 0 && h > 0) {
    // The smaller ratio keeps the whole overlay on the stage. On a stage of 1500 by 700 an overlay
    // of 1000 by 500 gets min(1.5, 1.4) = 1.4, so it is 1400 wide and sits at x 50, y 0. Empty
    // sizes are kept out because they would divide by zero.
    const double s = std::min(st->stageWidth() / w, st->stageHeight() / h);
    setScale(s);
    setPosition((st->stageWidth() - w * s) / 2, (st->stageHeight() - h * s) / 2);
  }
}

std::string HelpMov::movieUrl(const std::string& language) {
  return Kel::getDomain() + MOVIE_FOLDER + language + ManualMovie::EXTENSION;
}

void HelpMov::start() {
  // Clears the previous movie, its end controls and any load under way, which is why the repeat
  // button can call start directly. The fade-in below then takes over from the fade-out begun
  // here.
  stop();
  framework::fadePanel(self(), FADE_SECONDS, 1);
  triedFallback_ = false;
  requested_.clear();
  // Up before the request, so that an answer at once (a cached file) still closes it.
  Kel::openLoadingPrompt();
  load(movieUrl(Kel::getLanguage()));
}

void HelpMov::load(const std::string& url) {
  const std::uint64_t serial = ++serial_;
  requested_.push_back(url);
  // The answer may come after the overlay is gone, so the callback holds it weakly and does
  // nothing if it no longer exists.
  std::weak_ptr<display::DisplayObject> weak = weak_from_this();
  fetch_(url, [weak, serial](platform::core::Result<Bytes> bytes) {
    if (auto me = std::static_pointer_cast<HelpMov>(weak.lock())) me->onLoaded(serial, std::move(bytes));
  });
}

void HelpMov::onLoaded(std::uint64_t serial, platform::core::Result<Bytes> bytes) {
  // From a fresh overlay, start makes the serial 1 in stop and 2 in load. A second start makes it
  // 3 and then 4, so a late answer carrying 2 ends here without touching the prompt or the movie.
  if (serial != serial_) return;  // stopped or started again meanwhile
  // A failed fetch and unreadable bytes end up in the same result, so both take the fallback path
  // below.
  platform::core::Result<std::shared_ptr<ManualMovie>> movie =
      bytes ? ManualMovie::fromBytes(*bytes) : platform::core::Result<std::shared_ptr<ManualMovie>>(bytes.error());
  if (!movie) {
    platform::core::log::warn("manual: cannot show " + requested_.back() + ": " + movie.error().describe());
    if (!triedFallback_) {
      // Set before the second load, because its answer may arrive inside that call and must then
      // find the fallback used. The loading prompt stays up meanwhile.
      triedFallback_ = true;
      load(movieUrl(FALLBACK_LANGUAGE));
      return;
    }
    // Nothing more will come: the prompt must not stay over the overlay.
    Kel::closeLoadingPrompt();
    return;
  }
  Kel::closeLoadingPrompt();
  movie_ = *movie;
  holder_->addChild(movie_);
  movie_->play();
}

void HelpMov::step() {
  // Checked every frame; endShown_ lets the fades begin once per run, even though the movie may
  // stay on its last frame for many frames.
  if (!movie_ || endShown_ || movie_->currentFrame() != movie_->totalFrames()) return;
  endShown_ = true;
  for (const auto& c : endGroup_) framework::fadePanel(c, FADE_SECONDS, 1);
}

// Also works with nothing loaded, since start calls it first every time. It resets everything a
// run leaves behind except the fallback flag and the list of requested addresses, which start
// resets itself.
void HelpMov::stop() {
  Kel::closeLoadingPrompt();
  ++serial_;  // a load still under way is forgotten
  holder_->removeChildren();
  if (movie_) movie_->stop();
  movie_.reset();
  endShown_ = false;
  framework::fadePanel(self(), FADE_SECONDS, 0);
  for (const auto& c : endGroup_) framework::fadePanel(c, FADE_SECONDS, 0);
}

}  // namespace exchange
