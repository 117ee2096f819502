#pragma once
// The background-music service of the platform layer with its control window. It owns the one
// player of the background music, the repertoire read from the configuration, the active play
// list, mute and volume; the window shows the current track with a drop-down track list, a mute
// switch, a volume knob with hold-to-repeat buttons and a click strip, and a progress strip that
// seeks. The facade reaches it through the panel host (framework::MusicPanelFace).
//
// A started track loops until another one starts; after each finished pass an active play list
// moves on to its next label, and MUSIC_PANEL_PLAYING_COMPLETE goes out on the facade's bus.
// Muting only sets the volume to 0: the track plays on.
//
// Two deliberate departures from the bare control rules: a release anywhere on the stage ends a
// knob drag and a held volume button (a release off the control would otherwise leave the volume
// running to its end), and a track that fails to load moves an active play list on to its next
// label instead of silencing the run (logged; when every label of the list failed in a row the
// list stops trying until the next request).
//
// Two-phase: the constructor keeps the host weakly and the base path; build() makes the art, the
// player, the tip manager, the track list and the listeners, and registers the per-frame step for
// the panel's whole life. Ownership: all of them go with the panel. Loop thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/panels/PanelFaces.h"
#include "framework/media/MediaPlayer.h"
#include "framework/utils/AppRun.h"
#include "framework/utils/TimeBlock.h"
#include "framework/utils/Tip.h"
#include "framework/utils/effect/ListEx.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace framework {
class Panels;
}

namespace music {

class MusicPanel : public platform::display::Sprite, public framework::MusicPanelFace {
 public:
  static constexpr const char* TRACK_FOLDER = "app/flash/publicvxk/";
  // A repertoire holds a few tracks; one far longer is no real configuration's and is cut here.
  static constexpr std::size_t MAX_TRACKS = 1000;
  // The knob's x at volume 0, and its travel to volume 100.
  static constexpr double KNOB_MIN_X = 90;
  static constexpr double KNOB_RANGE = 149;
  // The knob drag lasts while the pointer stays in this rectangle of the panel.
  static constexpr double DRAG_LEFT = 90, DRAG_RIGHT = 265, DRAG_TOP = 74, DRAG_BOTTOM = 92;
  // The volume click strip's active span, and the progress strip's width.
  static constexpr double STRIP_MIN_X = 13, STRIP_RANGE = 147;
  static constexpr double PROGRESS_WIDTH = 310;
  static constexpr std::int32_t HOLD_DELAY_MS = 1000, HOLD_STEP_MS = 250, HOLD_VOLUME_STEP = 2;

  MusicPanel(framework::Panels& host, std::string customPath);
  ~MusicPanel() override;

  static std::shared_ptr<MusicPanel> create(framework::Panels& host, const std::string& customPath);
  void build();

  // ---- the facade's side --------------------------------------------------------------------
  std::shared_ptr<platform::display::DisplayObject> panelObject() override { return self(); }
  void setRepertoire(const framework::XmlDoc& config) override;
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

  std::string trackUrl(const std::string& mediaPath) const;
  const std::vector<std::string>& playList() const { return playList_; }
  std::size_t playListPosition() const { return position_; }
  framework::MediaPlayer& player() { return *player_; }
  const std::shared_ptr<platform::display::MovieClip>& art() const { return art_; }
  const std::shared_ptr<framework::ListEx>& trackList() const { return list_; }
  framework::Tip& tip() { return *tip_; }
  const std::shared_ptr<platform::display::TextField>& trackText() const { return trackText_; }
  const std::shared_ptr<platform::display::Sprite>& volumeBar() const { return knob_; }
  const std::shared_ptr<platform::display::DisplayObject>& muteMark() const { return mute1_; }
  const std::shared_ptr<platform::display::MovieClip>& progressBar() const { return progress_; }
  bool dragging() const { return dragging_; }
  bool holdingUp() const { return holdUp_; }
  bool holdingDown() const { return holdDown_; }

 private:
  struct Entry {
    std::string label;
    std::string path;
  };
  // The steps of build(), in their order.
  void findParts();
  void buildTrackList();
  void buildPlayer();
  void makeButtons();
  void listenToWindow();
  void listenToVolume();
  void listenToTrack();
  void listenToStage();
  int find(const std::string& label) const;
  void slideKnob(std::int32_t volume);
  void onPassEnd();
  void onLoadFailed();
  void step();
  void closeList();
  void endHolds();
  void listen(const std::shared_ptr<platform::display::DisplayObject>& target, const char* type,
              std::function<void(platform::display::MouseEvent&)> fn);

  std::weak_ptr<framework::Panels> host_;
  std::string customPath_;
  framework::XmlDoc config_;
  std::vector<Entry> repertoire_;
  std::int32_t volume_ = 100;
  std::int32_t mutedVolume_ = 0;
  bool muted_ = false;
  std::int32_t index_ = -1;
  std::string label_;
  std::vector<std::string> playList_;
  std::size_t position_ = 0;
  std::int32_t shownPercent_ = 0;
  bool dragging_ = false;
  double dragOffset_ = 0;
  bool holdUp_ = false, holdDown_ = false;
  framework::TimeBlock holdDelay_, holdStep_;
  // A track loaded and not yet heard from; failures in a row of the active list.
  bool loading_ = false;
  std::size_t failuresInRow_ = 0;

  std::unique_ptr<framework::MediaPlayer> player_;
  std::unique_ptr<framework::Tip> tip_;
  std::shared_ptr<framework::ListEx> list_;
  std::shared_ptr<platform::display::MovieClip> art_;
  std::shared_ptr<platform::display::DisplayObject> bg_;
  std::shared_ptr<platform::display::Sprite> exit_, dragBar_, knob_, volumeDown_, volumeUp_, mute2_, combo_;
  std::shared_ptr<platform::display::Sprite> volumeStrip_, progressStrip_;
  std::shared_ptr<platform::display::DisplayObject> mute1_;
  std::shared_ptr<platform::display::MovieClip> progress_;
  std::shared_ptr<platform::display::TextField> trackText_;
  framework::AppRun::Callback step_;
  std::vector<platform::core::Subscription> subs_;
  platform::core::Subscription onStage_, stageUp_;
};

// Makes the panel host build this panel; a host built before has no music panel (program-wide;
// call before the host is built).
void install();

}  // namespace music
