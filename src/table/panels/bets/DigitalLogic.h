#pragma once
// The two money texts of the table: amounts rounded to cents, as the shortest decimal (chip-stack
// labels, a round's win or loss) or with exactly two decimals (credit, committed total).

#include <string>

namespace platform::display {
class TextField;
}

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
  // Puts an amount text ("1234.50", "$ -1234.50") into a field of fixed width. When it is wider
  // than the field, the same number is written shorter (scientific, "1.2e15", with as many digits
  // as fit), and as a last resort the text is cut at its end with "…": the sign and the leading
  // digits always show, where plain clipping would drop digits and misstate the amount. A field
  // that sizes itself takes the text as it is.
  static void fitAmount(platform::display::TextField& field, const std::string& text);
};

}  // namespace table
