#pragma once
// What the table's view-model asks of a chip tray.

#include <string>

namespace table {

class ICustomChipPanel {
 public:
  virtual ~ICustomChipPanel() = default;
  virtual void arrageChip(const std::string& chipList, double lower = 0, double upper = 0) = 0;
  virtual void setFinalBet(const std::string& state, double value = 0) = 0;
};

}  // namespace table
