/*
 * Plays background music chosen by position, label or play list, and drives a small window that
 * shows the track, the mute mark and the volume. Requests by label or list end in playMusicIndex,
 * which loads the track into the player; the player's end-of-pass event comes back through
 * onPassEnd, which moves a play list on. Volume and mute share volume_, and each change goes to
 * both the knob and the player. build() has to run before the other operations, since they use the
 * art parts and the player it makes.
 */
#include "framework/kel/panels/MusicPanel.h"

#include <algorithm>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "framework/kel/panels/Panels.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "platform/tween/Tween.h"

namespace framework {

namespace display = platform::display;
namespace tween = platform::tween;
using platform::art::child;

// The host is held weakly, so the panel does not keep it alive.
MusicPanel::MusicPanel(Panels& host, std::string customPath)
    : host_(std::static_pointer_cast<Panels>(host.self())), customPath_(std::move(customPath)) {}

MusicPanel::~MusicPanel() = default;

std::shared_ptr<MusicPanel> MusicPanel::create(Panels& host, const std::string& customPath) {
  auto p = std::make_shared<MusicPanel>(host, customPath);
  p->build();
  return p;
}

void MusicPanel::build() {
  setName("MusicPanel");
  loadPanelsArt();
  art_ = platform::art::ArtLibrary::shared().create("$PlainMusicPanel");
  addChild(art_);
  bg_ = child<display::DisplayObject>(*art_, "f_bg");
  exit_ = child<display::Sprite>(*art_, "f_exit");
  auto combo = child<display::Sprite>(*art_, "f_comboBox");
  trackText_ = child<display::TextField>(*combo, "f_text");
  knob_ = child<display::Sprite>(*art_, "f_volumeBar");
  mute1_ = child<display::DisplayObject>(*art_, "f_mute_1");

  player_ = std::make_unique<MediaPlayer>();
  completeSub_ = player_->subscribe(MediaPlayerEvent::SoundComplete, [this](platform::core::Event&) { onPassEnd(); });
  channelErrorSub_ = player_->subscribe(MediaPlayerEvent::SoundChannelError, [](platform::core::Event&) {
    Kel::createAlert(Kel::getDictID("CHECK_SOUND_CARD"), "", true, false);
  });
  setVisible(false);
  setAlpha(0);
  exit_->setButtonMode(true);
  exitSub_ = exit_->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { closeMusicPanel(); });
  scaleSub_ = Kel::bus().subscribe(SET_PANELS_SCALE, [this](platform::core::Event&) { centre(); });
  mute1_->setVisible(false);
  // Comes last because it moves the knob and sets the player's volume, so both must exist.
  volumeSet(100);
}

double MusicPanel::width() const { return bg_ ? bg_->width() : 0; }
double MusicPanel::height() const { return bg_ ? bg_->height() : 0; }
void MusicPanel::centre() { centrePanel(*this, width(), height()); }

std::string MusicPanel::trackUrl(const std::string& mediaPath) const {
  if (customPath_.empty()) return Kel::getSystemPath() + mediaPath;
  return customPath_ + TRACK_FOLDER + mediaPath;
}

void MusicPanel::setRepertoire(const XmlDoc& config) {
  config_ = config;
  // Cleared before the null check, so a null configuration empties the repertoire; the caption
  // keeps its old text.
  repertoire_.clear();
  if (!config) return;
  for (pugi::xml_node m : config->document_element().child("bgm").children("music"))
    repertoire_.push_back({m.attribute("label").value(), m.text().get()});
  if (!repertoire_.empty()) trackText_->setText(repertoire_.front().label);
}

// With duplicate labels the first entry wins; -1 means not found.
int MusicPanel::find(const std::string& label) const {
  for (std::size_t i = 0; i < repertoire_.size(); ++i)
    if (repertoire_[i].label == label) return static_cast<int>(i);
  return -1;
}

void MusicPanel::slideKnob(std::int32_t volume) {
  tween::TweenOptions options;
  options.ease = tween::Ease::ExpoOut;
  // Volume 50 puts the knob at 90 + 0.5 * 149 = 164.5; dividing by 100.0 avoids integer division.
  tween::to(knob_, 0.5, {{tween::Property::X, KNOB_MIN_X + volume / 100.0 * KNOB_RANGE}}, std::move(options));
}

void MusicPanel::muteMusic(bool mute) {
  // A second mute would otherwise save the volume 0 over the one to be restored.
  if (mute == muted_) return;
  muted_ = mute;
  mute1_->setVisible(mute);
  knob_->setMouseEnabled(!mute);
  if (mute) {
    mutedVolume_ = volume_;
    volume_ = 0;
    slideKnob(0);
  } else {
    volume_ = mutedVolume_;
    slideKnob(volume_);
  }
  player_->volumeSet(volume_);
}

void MusicPanel::volumeSet(std::int32_t volume) {
  // Setting a volume ends a mute: muted from 70, volumeSet(30) first restores 70, then applies 30.
  if (muted_) muteMusic(false);
  volume_ = std::clamp<std::int32_t>(volume, 0, 100);
  slideKnob(volume_);
  player_->volumeSet(volume_);
}

void MusicPanel::playMusicIndex(std::int32_t index, bool forced) {
  if (index < 0 || index >= static_cast<std::int32_t>(repertoire_.size())) return;
  const Entry& e = repertoire_[static_cast<std::size_t>(index)];
  // Unforced, a track with the current label is left playing without a reload, unless the player
  // has stopped. The test needs the old label_, so that is updated afterwards.
  if (forced || e.label != label_ || player_->getState() == MediaPlayer::STOP) {
    player_->loadMedia(trackUrl(e.path));
    player_->play(0);  // endless: each finished pass starts it again
  }
  label_ = e.label;
  index_ = index;
  trackText_->setText(label_);
}

void MusicPanel::playMusic(const std::string& label, bool forced) {
  if (int i = find(label); i >= 0) playMusicIndex(i, forced);
  if (playList_.empty()) return;
  auto it = std::find(playList_.begin(), playList_.end(), label);
  // The list continues from the label just played; a label outside the list drops the list.
  if (it != playList_.end()) position_ = static_cast<std::size_t>(it - playList_.begin());
  else playList_.clear();
}

void MusicPanel::playMusicList(const std::vector<std::string>& labels, bool forced) {
  playList_ = labels;
  // An empty list ends list play but leaves the current track alone.
  if (playList_.empty()) return;
  const bool inList = std::find(playList_.begin(), playList_.end(), label_) != playList_.end();
  if (forced || !inList || player_->getState() == MediaPlayer::STOP) {
    position_ = 0;
    playMusic(playList_.front(), true);
  }
}

void MusicPanel::onPassEnd() {
  if (!playList_.empty()) {
    // Wraps round: in a list of three, position 2 goes to (2 + 1) % 3 = 0.
    position_ = (position_ + 1) % playList_.size();
    playMusic(playList_[position_], true);
  }
  // Sent after the list has moved on, so listeners that ask for the current track get the new one.
  KelStatusEvent e(KelStatusEvent::MUSIC_PANEL_PLAYING_COMPLETE);
  Kel::dispatchEvent(e);
}

void MusicPanel::openMusicPanel() {
  centre();
  setVisible(true);
  fadePanel(self(), 0.5, 0.9);
}

// Only the window fades; the music plays on.
void MusicPanel::closeMusicPanel() { fadePanel(self(), 0.5, 0); }

}  // namespace framework
