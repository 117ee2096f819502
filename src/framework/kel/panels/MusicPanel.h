#pragma once
// The plain background-music panel that the host builds until the music layer installs its own:
// the repertoire from the configuration, one sound player, play by position, by label or as a
// play list (moving on after each finished pass), mute and volume, and a small window showing the
// current track, the mute mark and the volume knob, with open and close fades.
//
// A track's address is the system path and the media path when the base path is empty, else the
// base path, "app/flash/publicvxk/" and the media path. A started track loops until another one
// starts; muting only sets the volume to 0.
//
// Two-phase: the constructor keeps the host and the base path; build() makes the art, the player
// and the listeners. Ownership: the player, the listeners and the fades go with the panel.
// Loop thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/panels/PanelFaces.h"
#include "framework/media/MediaPlayer.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace framework {

class Panels;

class MusicPanel : public platform::display::Sprite, public MusicPanelFace {
 public:
  static constexpr const char* TRACK_FOLDER = "app/flash/publicvxk/";
  // The volume knob's x at volume 0 and at volume 100.
  static constexpr double KNOB_MIN_X = 90;
  static constexpr double KNOB_RANGE = 149;

  MusicPanel(Panels& host, std::string customPath);
  ~MusicPanel() override;

  static std::shared_ptr<MusicPanel> create(Panels& host, const std::string& customPath);
  void build();

  std::shared_ptr<platform::display::DisplayObject> panelObject() override { return self(); }
  void setRepertoire(const XmlDoc& config) override;
  void muteMusic(bool mute) override;
  void volumeSet(std::int32_t volume) override;
  std::int32_t getVolume() const override { return volume_; }
  bool getMusicMute() const override { return muted_; }
  void playMusicIndex(std::int32_t index, bool forced = true) override;
  void playMusic(const std::string& label, bool forced = true) override;
  void playMusicList(const std::vector<std::string>& labels, bool forced = true) override;
  std::int32_t getMusicPlayIndex() const override { return index_; }
  std::string getMusicPlayLabel() const override { return label_; }
  void openMusicPanel() override;
  void closeMusicPanel() override;

  // The background's size; setting a size has no effect.
  double width() const override;
  double height() const override;
  void setWidth(double) override {}
  void setHeight(double) override {}
  void centre();

  // The address of a media path of the repertoire.
  std::string trackUrl(const std::string& mediaPath) const;
  const std::vector<std::string>& playList() const { return playList_; }
  std::size_t playListPosition() const { return position_; }
  MediaPlayer& player() { return *player_; }
  const std::shared_ptr<platform::display::TextField>& trackText() const { return trackText_; }
  const std::shared_ptr<platform::display::Sprite>& volumeBar() const { return knob_; }
  const std::shared_ptr<platform::display::DisplayObject>& muteMark() const { return mute1_; }

 private:
  struct Entry {
    std::string label;
    std::string path;
  };
  int find(const std::string& label) const;
  void slideKnob(std::int32_t volume);
  void onPassEnd();

  std::weak_ptr<Panels> host_;
  std::string customPath_;
  XmlDoc config_;
  std::vector<Entry> repertoire_;
  std::int32_t volume_ = 100;
  std::int32_t mutedVolume_ = 0;
  bool muted_ = false;
  std::int32_t index_ = -1;
  std::string label_;
  std::vector<std::string> playList_;
  std::size_t position_ = 0;

  std::unique_ptr<MediaPlayer> player_;
  std::shared_ptr<platform::display::MovieClip> art_;
  std::shared_ptr<platform::display::DisplayObject> bg_;
  std::shared_ptr<platform::display::Sprite> exit_;
  std::shared_ptr<platform::display::TextField> trackText_;
  std::shared_ptr<platform::display::Sprite> knob_;
  std::shared_ptr<platform::display::DisplayObject> mute1_;
  platform::core::Subscription completeSub_, channelErrorSub_, exitSub_, scaleSub_;
};

}  // namespace framework
