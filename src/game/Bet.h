#pragma once
// One single bet: a bet type and an amount, both fixed at construction.

#include <cstdint>

namespace game {

class Bet {
 public:
  Bet(std::int32_t type, double value) : type_(type), value_(value) {}
  std::int32_t type() const { return type_; }
  double value() const { return value_; }

 private:
  std::int32_t type_;
  double value_;
};

}  // namespace game
