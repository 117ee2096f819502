#pragma once
// What the table calls on a squeeze panel.

#include <string_view>

#include "platform/core/Value.h"

namespace cards {

class MiPokerFace {
 public:
  virtual ~MiPokerFace() = default;
  // "noV": both cards only replay relayed drags; any other mode: both can be dragged here.
  virtual void setMiPokerVIP(std::string_view mode) = 0;
  // The round's card string, reveal flags, squeeze seconds and squeezed side.
  virtual void setPoker(std::string_view poker, std::string_view pokerShow, std::string_view seconds,
                        std::string_view who = "", std::string_view vip = "") = 0;
  // A drag relayed from the squeezing seat.
  virtual void sendMiPokerMovie(const platform::core::Value& record) = 0;
  virtual void setOpenBtnStatus(bool shown) = 0;
  virtual void resetPoker() = 0;
  virtual void resetMiPoker() = 0;
  virtual void resetMiPoker2() = 0;
  virtual void resetTmpData() = 0;
};

}  // namespace cards
