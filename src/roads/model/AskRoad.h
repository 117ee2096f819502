#pragma once
// The ask-road indicators: for each derived road, what the next hand would add to it if banker
// won and if player won. The logic behind the view PlayerBankerPanel (PlayerBankerPanelVer2
// on the table): the view calls setData and setData1 with the cell-code string on every road
// update and sends its clips "raskMC1".."raskMC6" to frames().

#include <array>
#include <string_view>

#include "roads/model/CellCode.h"

namespace roads {

enum class AskSide { Banker, Player };

// The newest entry ('1', '2', or 0 for none) that the derived roads of offsets 1, 2 and 3
// would have after one more result of `side`.
std::array<char, 3> askEntries(std::string_view cellCodes, AskSide side);

class AskRoadIndicator {
 public:
  // Frame labels of a clip: no entry, newest entry "1", newest entry "2".
  static constexpr std::string_view NO_MARK = "0";
  static constexpr std::string_view MARK_ONE = "2";
  static constexpr std::string_view MARK_TWO = "3";
  // The clip names, index 0..5: banker and player for offset 1, then 2, then 3.
  static constexpr std::array<std::string_view, 6> CLIPS = {"raskMC1", "raskMC2", "raskMC3",
                                                            "raskMC4", "raskMC5", "raskMC6"};

  // The banker clips "raskMC1", "raskMC3", "raskMC5".
  void setData(std::string_view cellCodes);
  // The player clips "raskMC2", "raskMC4", "raskMC6".
  void setData1(std::string_view cellCodes);

  // The frame label of each clip, in the order of CLIPS; "0" until the first update.
  const std::array<std::string_view, 6>& frames() const { return frames_; }

 private:
  void setSide(std::string_view cellCodes, AskSide side);
  std::array<std::string_view, 6> frames_ = {NO_MARK, NO_MARK, NO_MARK, NO_MARK, NO_MARK, NO_MARK};
};

}  // namespace roads
