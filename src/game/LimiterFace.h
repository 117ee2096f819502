#pragma once
// The interface of a table's limit holder.

#include <string_view>

#include "platform/core/Value.h"

namespace game {

class LimiterFace {
 public:
  virtual ~LimiterFace() = default;
  virtual void setUserInfo(const platform::core::Value& userInfo) = 0;
  virtual void setTableInfo(const platform::core::Value& tableInfo) = 0;
  // The value of a limit by its name; 0 for a name that is no limit.
  virtual double getLimit(std::string_view key) const = 0;
};

}  // namespace game
