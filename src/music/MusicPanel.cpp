/*
 * Builds the background music window and runs its playback: a repertoire of labelled tracks, an
 * optional play list that moves through them, and controls for volume, mute, seeking and dragging.
 * Mouse handlers mostly set flags or call volumeSet() and playMusic(); step(), run repeatedly by
 * AppRun, does the continuing work of dragging, holding, watching a load and showing progress.
 * Tracks are loaded in playMusicIndex(), which sets loading_ so that step() can pass a failure to
 * onLoadFailed(). Panels come from create(), because build() makes the parts, the player and the
 * handlers.
 */
#include "music/MusicPanel.h"

#include <algorithm>
#include <cmath>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "framework/kel/panels/Panels.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tween.h"

namespace music {

namespace display = platform::display;
namespace tween = platform::tween;
using framework::Kel;
using framework::MediaPlayer;
using platform::art::child;

namespace {

constexpr double OPEN_ALPHA = 0.9;
constexpr double DRAG_ALPHA = 0.6;
// Also times the volume knob's slide.
constexpr double FADE_SECONDS = 0.5;

// The window's own symbols, loaded once for every host that builds the panel.
void loadMusicArt() {
  auto& lib = platform::art::ArtLibrary::shared();
  // While the symbol is missing, each new panel tries the load again.
  if (lib.has("$MusicItemBg")) return;
  // Art is read where the rest of the client's art is (setting "art-dir"); "assets-dir" names
  // where sounds are found, which may be another folder.
  const std::string dir = platform::core::Settings::instance().get("art-dir", "assets/art");
  (void)lib.load(dir + "/music");  // a failure is logged; missing symbols build empty
}

}  // namespace

MusicPanel::MusicPanel(framework::Panels& host, std::string customPath)
    : host_(std::static_pointer_cast<framework::Panels>(host.self())), customPath_(std::move(customPath)) {}

MusicPanel::~MusicPanel() {
  // step_ captures this, so it has to leave AppRun before the panel is gone. It is still empty if
  // build() never got that far.
  if (step_) framework::AppRun::removeFunction(step_);
}

std::shared_ptr<MusicPanel> MusicPanel::create(framework::Panels& host, const std::string& customPath) {
  // Two steps, because build() uses self(), which needs the panel to be owned by a shared pointer
  // already.
  auto p = std::make_shared<MusicPanel>(host, customPath);
  p->build();
  return p;
}

void MusicPanel::listen(const std::shared_ptr<display::DisplayObject>& target, const char* type,
                        std::function<void(display::MouseEvent&)> fn) {
  // subs_ holds the subscription for as long as the panel lives, which lets the handlers capture
  // this. An event that is no MouseEvent is dropped.
  subs_.push_back(target->subscribe(type, [fn = std::move(fn)](platform::core::Event& e) {
    if (auto* m = e.as<display::MouseEvent>()) fn(*m);
  }));
}

// The order matters: the art is loaded before findParts() creates it, the parts exist before
// handlers are hung on them, and volumeSet() needs both the knob and the player. step() is
// registered last because it uses all of these. The window starts hidden and fully transparent
// until openMusicPanel().
void MusicPanel::build() {
  setName("MusicPanel");
  framework::loadPanelsArt();
  loadMusicArt();
  findParts();
  buildTrackList();
  buildPlayer();
  setVisible(false);
  setAlpha(0);

  makeButtons();
  listenToWindow();
  listenToVolume();
  listenToTrack();
  listenToStage();

  tip_->addTip(exit_, "Exit");
  tip_->addTip(progressStrip_, "0");
  mute1_->setVisible(false);
  volumeSet(100);
  step_ = framework::AppRun::callback([this] { step(); });
  framework::AppRun::addFunction(step_);
}

void MusicPanel::findParts() {
  art_ = platform::art::ArtLibrary::shared().create("$MusicPanel");
  addChild(art_);
  bg_ = child<display::DisplayObject>(*art_, "f_bg");
  exit_ = child<display::Sprite>(*art_, "f_exit");
  dragBar_ = child<display::Sprite>(*art_, "f_dragBar");
  knob_ = child<display::Sprite>(*art_, "f_volumeBar");
  volumeDown_ = child<display::Sprite>(*art_, "f_volumeDown");
  volumeUp_ = child<display::Sprite>(*art_, "f_volumeUp");
  mute2_ = child<display::Sprite>(*art_, "f_mute_2");
  mute1_ = child<display::DisplayObject>(*art_, "f_mute_1");
  volumeStrip_ = child<display::Sprite>(*art_, "f_volumeSpeedBg");
  progressStrip_ = child<display::Sprite>(*art_, "f_progressBarBg");
  progress_ = child<display::MovieClip>(*art_, "f_progressBar");
  combo_ = child<display::Sprite>(*art_, "f_comboBox");
  // Sits inside the combo box, so combo_ has to be found first.
  trackText_ = child<display::TextField>(*combo_, "f_text");
}

// The tip manager and the track list, which hangs below the combo box over the rest.
void MusicPanel::buildTrackList() {
  auto me = std::static_pointer_cast<display::DisplayObjectContainer>(self());
  tip_ = std::make_unique<framework::Tip>(me);
  list_ = framework::ListEx::create([] { return framework::ButtonEx::fromArt("$MusicItemBg"); });
  list_->setName("trackList");
  list_->setPosition(combo_->x(), combo_->y() + combo_->height());
  addChild(list_);
  subs_.push_back(list_->subscribe(framework::ListExEvent::SELECT_LIST, [this](platform::core::Event& e) {
    auto* selected = e.as<framework::ListExEvent>();
    if (!selected) {
      platform::core::log::error("music: a track list selection came without its label (" + e.type() + ")");
      return;
    }
    const std::string label = selected->label();
    trackText_->setText(label);
    closeList();
    // Forced, so picking the track that is already playing starts it over. A label outside the
    // current play list also ends that list, in playMusic().
    playMusic(label, true);
  }));
}

// Only the end of a pass and a sound channel error are heard as events. Whether a load worked is
// learned by step(), which polls the player's state.
void MusicPanel::buildPlayer() {
  player_ = std::make_unique<MediaPlayer>();
  subs_.push_back(player_->subscribe(framework::MediaPlayerEvent::SoundComplete,
                                     [this](platform::core::Event&) { onPassEnd(); }));
  subs_.push_back(player_->subscribe(framework::MediaPlayerEvent::SoundChannelError, [](platform::core::Event&) {
    Kel::createAlert(Kel::getDictID("CHECK_SOUND_CARD"), "", framework::Close::Shown, framework::Modal::No);
  }));
}

void MusicPanel::makeButtons() {
  for (const auto& b : {exit_, dragBar_, knob_, volumeDown_, volumeUp_, mute2_, combo_, volumeStrip_, progressStrip_})
    b->setButtonMode(true);
  // With mouseChildren off, the button itself is the target of the mouse, not the pieces of art
  // inside it.
  for (const auto& b : {exit_, knob_, volumeDown_, volumeUp_, mute2_, combo_}) b->setMouseChildren(false);
  // mute1_ is held as a plain DisplayObject, so it gets button behaviour only if its art turns out
  // to be a Sprite.
  if (auto m1 = std::dynamic_pointer_cast<display::Sprite>(mute1_)) {
    m1->setButtonMode(true);
    m1->setMouseChildren(false);
  }
}

// The background, the exit button and the drag bar that moves the window.
void MusicPanel::listenToWindow() {
  listen(bg_, display::MouseEvent::CLICK, [this](display::MouseEvent&) { closeList(); });
  listen(exit_, display::MouseEvent::CLICK, [this](display::MouseEvent&) {
    closeList();
    closeMusicPanel();
  });
  listen(dragBar_, display::MouseEvent::MOUSE_DOWN, [this](display::MouseEvent&) {
    closeList();
    framework::fadePanel(self(), FADE_SECONDS, DRAG_ALPHA);
    startDrag();
  });
  listen(dragBar_, display::MouseEvent::MOUSE_UP, [this](display::MouseEvent&) {
    closeList();
    stopDrag();
    // A release on a window that has been hidden must not fade it back in.
    if (visible()) framework::fadePanel(self(), FADE_SECONDS, OPEN_ALPHA);
  });
}

// The knob, the hold-to-repeat buttons, the mute switch and the click strip.
void MusicPanel::listenToVolume() {
  listen(knob_, display::MouseEvent::MOUSE_DOWN, [this](display::MouseEvent&) {
    closeList();
    // Where inside the knob the pointer took hold. step() subtracts it, so the knob does not jump
    // to the pointer: gripped 4 in from its origin, with the pointer at 104, it is put at 100
    // before clamping.
    dragOffset_ = knob_->mouseX();
    dragging_ = true;
    tween::killTweensOf(knob_.get());  // the pointer leads now, not a running slide
  });
  listen(knob_, display::MouseEvent::MOUSE_UP, [this](display::MouseEvent&) {
    closeList();
    dragging_ = false;
  });
  // Only arms the timers; step() changes the volume. A time of 0 on holdStep_ lets the first
  // change come at once, while holdDelay_ measures how long the button has been down.
  auto hold = [this](bool& flag) {
    closeList();
    flag = true;
    holdDelay_.setTime(HOLD_DELAY_MS);
    holdStep_.setTime(0);
  };
  listen(volumeUp_, display::MouseEvent::MOUSE_DOWN, [this, hold](display::MouseEvent&) { hold(holdUp_); });
  listen(volumeDown_, display::MouseEvent::MOUSE_DOWN, [this, hold](display::MouseEvent&) { hold(holdDown_); });
  listen(volumeUp_, display::MouseEvent::MOUSE_UP, [this](display::MouseEvent&) {
    closeList();
    holdUp_ = false;
  });
  listen(volumeDown_, display::MouseEvent::MOUSE_UP, [this](display::MouseEvent&) {
    closeList();
    holdDown_ = false;
  });
  listen(mute2_, display::MouseEvent::CLICK, [this](display::MouseEvent&) {
    closeList();
    muteMusic(true);
  });
  listen(mute1_, display::MouseEvent::CLICK, [this](display::MouseEvent&) {
    closeList();
    muteMusic(false);
  });
  listen(volumeStrip_, display::MouseEvent::CLICK, [this](display::MouseEvent&) {
    closeList();
    // volumeSet() would end the mute, so a click on the strip is ignored while muted.
    if (muted_) return;
    const double x = std::clamp(std::trunc(volumeStrip_->mouseX()), STRIP_MIN_X, STRIP_MIN_X + STRIP_RANGE);
    // The share of the strip in whole percent, fractions cut off: a click three quarters along
    // gives 75.
    volumeSet(static_cast<std::int32_t>(std::trunc((x - STRIP_MIN_X) / STRIP_RANGE * 100)));
  });
}

// The progress strip that seeks and tells where it would, and the combo box with the track list.
void MusicPanel::listenToTrack() {
  listen(progressStrip_, display::MouseEvent::CLICK, [this](display::MouseEvent&) {
    closeList();
    // An empty label_ means no track was ever started, so there is nothing to seek in.
    if (label_.empty()) return;
    player_->playFromLocation(static_cast<int>(std::trunc(progressStrip_->mouseX() / PROGRESS_WIDTH * 100)));
  });
  listen(progressStrip_, display::MouseEvent::MOUSE_MOVE, [this](display::MouseEvent&) {
    // Clamped so that the tip stays within 0 % to 100 % at the strip's edges.
    const double pct = std::clamp(std::trunc(progressStrip_->mouseX() / PROGRESS_WIDTH * 100), 0.0, 100.0);
    tip_->addTip(progressStrip_, platform::core::numberToText(pct) + " %");
  });
  listen(combo_, display::MouseEvent::CLICK, [this](display::MouseEvent&) {
    if (list_->status() == framework::ListEx::Open) list_->closeList();
    else list_->openList();
  });
}

void MusicPanel::listenToStage() {
  subs_.push_back(Kel::bus().subscribe(framework::SET_PANELS_SCALE, [this](platform::core::Event&) { centre(); }));
  // A release anywhere ends a drag or a hold, wherever the pointer went meanwhile.
  onStage_ = framework::whenOnStage(*this, [this] {
    stageUp_ = stage()->subscribe(display::MouseEvent::MOUSE_UP, [this](platform::core::Event&) { endHolds(); });
  });
}

// Size is taken from the background alone, so an open track list hanging below does not shift the
// centring.
double MusicPanel::width() const { return bg_ ? bg_->width() : 0; }
double MusicPanel::height() const { return bg_ ? bg_->height() : 0; }
void MusicPanel::centre() { framework::centrePanel(*this, width(), height()); }

// The track folder is put in only under a custom path; under the system path the media path has to
// bring any folder itself.
std::string MusicPanel::trackUrl(const std::string& mediaPath) const {
  if (customPath_.empty()) return Kel::getSystemPath() + mediaPath;
  return customPath_ + TRACK_FOLDER + mediaPath;
}

void MusicPanel::setRepertoire(const framework::XmlDoc& config) {
  config_ = config;
  // Without a document the tracks read earlier stay in place.
  if (!config) return;
  std::vector<Entry> found;
  for (pugi::xml_node m : config->document_element().child("bgm").children("music")) {
    // Tested before the push, so exactly MAX_TRACKS entries are kept and the warning comes only
    // when there is at least one more.
    if (found.size() == MAX_TRACKS) {
      platform::core::log::warn("music: the repertoire holds more than " + std::to_string(MAX_TRACKS) +
                                " tracks; the rest is ignored");
      break;
    }
    found.push_back({m.attribute("label").value(), m.text().get()});
  }
  repertoire_ = std::move(found);
  if (repertoire_.empty()) return;
  // Only shows the first label. label_ stays as it is, so no track counts as started until
  // playMusicIndex() runs.
  trackText_->setText(repertoire_.front().label);
  for (const Entry& e : repertoire_) list_->addItem(e.label, platform::core::Value(e.label));
}

// Gives the first match when labels repeat, and -1 when there is none.
int MusicPanel::find(const std::string& label) const {
  for (std::size_t i = 0; i < repertoire_.size(); ++i)
    if (repertoire_[i].label == label) return static_cast<int>(i);
  return -1;
}

void MusicPanel::slideKnob(std::int32_t volume) {
  tween::TweenOptions options;
  options.ease = tween::Ease::ExpoOut;
  // Volume 25 puts the knob a quarter of KNOB_RANGE past KNOB_MIN_X. Dividing by 100.0 keeps the
  // fraction that integer division would lose.
  tween::to(knob_, FADE_SECONDS, {{tween::Property::X, KNOB_MIN_X + volume / 100.0 * KNOB_RANGE}}, std::move(options));
}

void MusicPanel::muteMusic(bool mute) {
  // Keeps a second mute from storing the silenced 0 over the remembered volume. From 70, muting
  // gives volume_ 0 and mutedVolume_ 70, and unmuting brings back 70.
  if (mute == muted_) return;
  muted_ = mute;
  mute1_->setVisible(mute);
  for (const auto& c : {knob_, volumeDown_, volumeUp_}) c->setMouseEnabled(!mute);
  if (mute) {
    mutedVolume_ = volume_;
    volume_ = 0;
    dragging_ = false;
    // The volume buttons no longer take the mouse, so their own release handlers may not run. A
    // hold left on would make step() call volumeSet(), which ends the mute.
    endHolds();
  } else {
    volume_ = mutedVolume_;
  }
  slideKnob(volume_);
  player_->volumeSet(volume_);
}

void MusicPanel::volumeSet(std::int32_t volume) {
  // Has to come before the new value is stored: unmuting restores mutedVolume_ and would otherwise
  // overwrite the requested volume.
  if (muted_) muteMusic(false);
  volume_ = std::clamp<std::int32_t>(volume, 0, 100);
  slideKnob(volume_);
  player_->volumeSet(volume_);
}

void MusicPanel::playMusicIndex(std::int32_t index, bool forced) {
  if (index < 0 || index >= static_cast<std::int32_t>(repertoire_.size())) return;
  const Entry& e = repertoire_[static_cast<std::size_t>(index)];
  // Asking again for the current track leaves it running unless the call is forced or the player
  // has stopped.
  if (forced || e.label != label_ || player_->getState() == MediaPlayer::STOP) {
    player_->loadMedia(trackUrl(e.path));
    player_->play(0);  // endless: each finished pass starts it again
    // Has step() watch the player until it reports either PLAY or URLERROR.
    loading_ = true;
  }
  label_ = e.label;
  index_ = index;
  trackText_->setText(label_);
}

void MusicPanel::playMusic(const std::string& label, bool forced) {
  // A label missing from the repertoire loads nothing, and the current track goes on.
  if (int i = find(label); i >= 0) playMusicIndex(i, forced);
  if (playList_.empty()) return;
  auto it = std::find(playList_.begin(), playList_.end(), label);
  // A label from the play list moves the list there, so it carries on from that track. Any other
  // label is a choice outside the list and drops it.
  if (it != playList_.end()) position_ = static_cast<std::size_t>(it - playList_.begin());
  else playList_.clear();
}

void MusicPanel::playMusicList(const std::vector<std::string>& labels, bool forced) {
  playList_ = labels;
  failuresInRow_ = 0;
  // An empty list ends list playing but leaves the current track alone.
  if (playList_.empty()) return;
  // Unless forced, a current track that belongs to the new list and has not stopped plays on
  // instead of starting the list from its front.
  const bool inList = std::find(playList_.begin(), playList_.end(), label_) != playList_.end();
  if (forced || !inList || player_->getState() == MediaPlayer::STOP) {
    position_ = 0;
    playMusic(playList_.front(), true);
  }
}

// Without a play list nothing is loaded here, since the player repeats the track by itself. With
// one, the position wraps: in a list of three, position 2 leads to (2 + 1) % 3 = 0. The load is
// forced so that a list of one track starts again too. Listeners hear of the completed pass after
// the next track has been requested.
void MusicPanel::onPassEnd() {
  loading_ = false;
  failuresInRow_ = 0;
  if (!playList_.empty()) {
    position_ = (position_ + 1) % playList_.size();
    playMusic(playList_[position_], true);
  }
  framework::KelStatusEvent e(framework::KelStatusEvent::MUSIC_PANEL_PLAYING_COMPLETE);
  Kel::dispatchEvent(e);
}

void MusicPanel::onLoadFailed() {
  // Cleared first, so that one failure is counted once and not again at the next step().
  loading_ = false;
  if (playList_.empty()) return;
  // Stops after as many failures in a row as the list has entries, or a list of dead tracks would
  // be retried without end. With three entries, the first two failures move on and the third
  // stops.
  if (++failuresInRow_ >= playList_.size()) {
    platform::core::log::warn("music: no track of the play list could be loaded; the list waits for a new request");
    return;
  }
  platform::core::log::warn("music: track '" + label_ + "' could not be loaded; the play list moves on");
  position_ = (position_ + 1) % playList_.size();
  playMusic(playList_[position_], true);
}

void MusicPanel::closeList() {
  if (list_->status() == framework::ListEx::Open) list_->closeList();
}

void MusicPanel::endHolds() {
  dragging_ = false;
  holdUp_ = holdDown_ = false;
}

// The panel's recurring work, in order: settle a pending load, follow a dragged knob, repeat a
// held volume button, then update the progress bar. It goes on while the window is hidden, so play
// lists also get past tracks that fail then.
void MusicPanel::step() {
  if (loading_) {
    const std::string state = player_->getState();
    if (state == MediaPlayer::URLERROR) onLoadFailed();
    else if (state == MediaPlayer::PLAY) {
      // A track that plays breaks the run of failures: only labels failing one after another
      // may stop the list.
      loading_ = false;
      failuresInRow_ = 0;
    }
  }
  if (dragging_) {
    const double px = mouseX(), py = mouseY();
    const double x = std::clamp(px - dragOffset_, KNOB_MIN_X, KNOB_MIN_X + KNOB_RANGE);
    knob_->setX(x);
    // A pointer outside this box ends the drag, but the position reached in this step still sets
    // the volume below.
    if (px < DRAG_LEFT || px > DRAG_RIGHT || py < DRAG_TOP || py > DRAG_BOTTOM) dragging_ = false;
    // Written directly rather than through volumeSet(), whose knob slide would work against the
    // pointer.
    volume_ = static_cast<std::int32_t>(std::trunc((x - KNOB_MIN_X) / KNOB_RANGE * 100));
    player_->volumeSet(volume_);
  }
  for (auto [flag, delta] : {std::pair{&holdUp_, HOLD_VOLUME_STEP}, std::pair{&holdDown_, -HOLD_VOLUME_STEP}}) {
    if (!*flag || !holdStep_.runTime()) continue;
    // While holdDelay_ is still running, changes come HOLD_STEP_MS apart; once it has run out the
    // wait is 0 and the volume moves at every step().
    holdStep_.setTime(holdDelay_.runTime() ? 0 : HOLD_STEP_MS);
    volumeSet(std::clamp(volume_ + delta, 0, 100));
  }
  const auto percent = static_cast<std::int32_t>(player_->getPlayedPercent());
  // The clip is touched only when the whole percent changes. Its frames count from 1, so 0 percent
  // shows frame 1 and 37 percent frame 37.
  if (percent != shownPercent_) {
    shownPercent_ = percent;
    progress_->gotoAndStop(std::max(1, percent));
  }
}

void MusicPanel::openMusicPanel() {
  centre();
  setVisible(true);
  framework::fadePanel(self(), FADE_SECONDS, OPEN_ALPHA);
}

// Only the window fades; the player is not touched and the music goes on.
void MusicPanel::closeMusicPanel() { framework::fadePanel(self(), FADE_SECONDS, 0); }

// The host knows the panel only as a MusicPanelFace, so this has to run before the host builds its
// music window.
void install() {
  framework::Panels::setMusicPanelFactory([](framework::Panels& host, const std::string& customPath) {
    return std::static_pointer_cast<framework::MusicPanelFace>(MusicPanel::create(host, customPath));
  });
}

}  // namespace music
