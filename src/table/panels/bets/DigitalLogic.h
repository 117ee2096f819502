#pragma once
// The two money texts of the table: amounts rounded to cents, as the shortest decimal (chip-stack
// labels, a round's win or loss) or with exactly two decimals (credit, committed total).

#include <string>

namespace table {

class DigitalLogic {
 public:
  DigitalLogic() = delete;
  // The amount in cents, rounded to the nearest cent (a half cent away from zero, so that a loss
  // reads the same as the win of that size), back in units. -0 reads as 0.
  static double toCents(double n);
  // 12.345 -> "12.35", 2.5 -> "2.5", 100 -> "100".
  static std::string numtoFix(double n);
  // 2.5 -> "2.50", 100 -> "100.00".
  static std::string numtoFix2(double n);
};

}  // namespace table
