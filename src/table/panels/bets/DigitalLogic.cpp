#include "table/panels/bets/DigitalLogic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Value.h"
#include "platform/display/TextField.h"

namespace table {

double DigitalLogic::toCents(double n) {
  if (!std::isfinite(n)) return n;
  // Beyond this a double holds no fraction of a cent, and scaling by 100 could overflow.
  if (std::fabs(n) >= 1e15) return n;
  return std::round(n * 100) / 100 + 0.0;
}

namespace {

bool fits(const platform::display::TextField& f) {
  return f.textWidth() <= f.width() - 2 * platform::display::TextField::GUTTER;
}

}  // namespace

void DigitalLogic::fitAmount(platform::display::TextField& field, const std::string& text) {
  field.setText(text);
  if (field.autoSize() != platform::display::TextFieldAutoSize::None || fits(field)) return;
  // The number is the text from its first sign or digit on; what is before it (a currency sign)
  // stays as it is.
  const std::size_t at = text.find_first_of("-+0123456789");
  if (at != std::string::npos) {
    const std::string head = text.substr(0, at);
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + at, &end);
    if (end != text.c_str() + at && std::isfinite(v)) {
      for (int digits = 3; digits >= 0; --digits) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", digits, v);
        std::string shortText = buf;
        // "1.23e+15" reads as "1.23e15"
        if (auto e = shortText.find("e+"); e != std::string::npos) shortText.erase(e + 1, 1);
        field.setText(head + shortText);
        if (fits(field)) return;
      }
    }
  }
  // Cut at the end, a whole character at a time (the text may be Chinese), until it fits.
  std::string cut = text;
  while (!cut.empty()) {
    std::size_t i = cut.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(cut[i]) & 0xC0) == 0x80) --i;
    cut.erase(i);
    field.setText(cut + "\xE2\x80\xA6");
    if (fits(field)) return;
  }
}

std::string DigitalLogic::numtoFix(double n) { return platform::core::numberToText(toCents(n)); }

std::string DigitalLogic::numtoFix2(double n) {
  const double v = toCents(n);
  if (!std::isfinite(v)) return platform::core::numberToText(v);
  char buf[400];  // room for the largest finite double
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace table
