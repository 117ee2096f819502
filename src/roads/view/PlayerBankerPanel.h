#pragma once
// The ask-road indicators: for each derived road, the mark that the next hand would add if
// banker won and if player won, on six clips "raskMC1".."raskMC6" (banker and player for the
// big eye road, then the small road, then the cockroach road), each sent to the frame "0" (no
// mark), "2" (the derived road's "banker" mark) or "3" (its "player" mark).
//
// PlayerBankerPanel holds the behaviour; a subclass builds the art that holds the six clips
// (PlayerBankerPanelVer2: the symbol "PBInforPanel"). Two phases: the constructor stores its
// arguments, build() calls the art hook and then takes the clips.

#include <array>
#include <memory>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "roads/model/AskRoad.h"
#include "roads/view/RoadView.h"

namespace roads {

class PlayerBankerPanel : public platform::display::Sprite {
 public:
  // The derived roads' grid, which the indicator is told of; only the newest entry of each road
  // is shown, so positive sizes do not change a mark.
  struct Settings {
    int gridRow = 6;
    int gridCol = 12;
  };

  // Indicators of their own (setData and setData1), or the display of indicators that
  // `indicator`'s owner drives, which calls drawMarks after each change.
  explicit PlayerBankerPanel(Settings settings);
  PlayerBankerPanel(const AskRoadIndicator& indicator, Settings settings);
  ~PlayerBankerPanel() override = default;

  void build();

  // Own indicators only (shared ones throw std::logic_error): the banker clips, then the player clips.
  void setData(std::string_view cellCodes);
  void setData1(std::string_view cellCodes);

  // Sends every clip to its frame as the indicators stand.
  void drawMarks();

  const Settings& settings() const { return settings_; }
  const AskRoadIndicator& indicator() const { return indicator_.get(); }
  // The clip "raskMC1".."raskMC6" (index 0..5), after build.
  const std::shared_ptr<platform::display::MovieClip>& clip(int index) const { return clips_.at(static_cast<std::size_t>(index)); }

 protected:
  // Builds the art holding the six clips, adds it and returns it.
  virtual std::shared_ptr<platform::display::DisplayObjectContainer> initArt() = 0;

 private:
  Settings settings_;
  RoadModel<AskRoadIndicator> indicator_;
  std::shared_ptr<platform::display::DisplayObjectContainer> art_;
  std::array<std::shared_ptr<platform::display::MovieClip>, 6> clips_;
};

// The table's indicator: one "PBInforPanel".
class PlayerBankerPanelVer2 : public PlayerBankerPanel {
 public:
  static std::shared_ptr<PlayerBankerPanelVer2> create(Settings settings);
  static std::shared_ptr<PlayerBankerPanelVer2> createFor(const AskRoadIndicator& indicator, Settings settings);
  using PlayerBankerPanel::PlayerBankerPanel;

  const std::shared_ptr<platform::display::MovieClip>& art() const { return panel_; }

 protected:
  std::shared_ptr<platform::display::DisplayObjectContainer> initArt() override;

 private:
  std::shared_ptr<platform::display::MovieClip> panel_;
};

}  // namespace roads
