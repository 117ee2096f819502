#include "roads/model/CellCode.h"

#include <limits>

#include "platform/core/Log.h"

namespace roads {
namespace {

// Items are a few bytes long: a plain scan beats a library search call on them.
inline std::size_t findByte(std::string_view s, char c, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (s[i] == c) return i;
  return std::string_view::npos;
}

// Winner and pair digits of a result class (1..24), two characters each. The classes c and
// c + 12 differ only in big and small, which a cell code does not carry.
constexpr const char* kDigits[24] = {"10", "11", "12", "13", "20", "21", "22", "23", "30", "31", "32", "33",
                                     "10", "11", "12", "13", "20", "21", "22", "23", "30", "31", "32", "33"};

void appendCellCodeOf(std::string& out, std::string_view item) {
  std::size_t dash = findByte(item, '-');
  std::string_view codeText = item.substr(0, dash);
  std::string_view display;
  if (dash != std::string_view::npos) {
    display = item.substr(dash + 1);
    display = display.substr(0, findByte(display, '-'));
  }
  int c = resultClass(codeText);
  if (c == 0) out.append(UNKNOWN_RESULT);
  else out.append(kDigits[c - 1], 2);
  out.append(display);
}

}  // namespace

std::string toCellCode(std::string_view item) {
  std::string out;
  appendCellCodeOf(out, item);
  return out;
}

BacTransferRoadmap::BacTransferRoadmap(std::optional<std::string_view> roadString) {
  if (!roadString || roadString->empty() || *roadString == "null") return;
  std::vector<std::string_view> items;
  if (splitItems(*roadString, items, MAX_HANDS))
    platform::core::log::warn("roads: a road string of more than " + std::to_string(MAX_HANDS) +
                              " hands; only the first " + std::to_string(MAX_HANDS) + " are read");
  cells_.reserve(items.size() * 4);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) cells_.push_back(',');
    appendCellCodeOf(cells_, items[i]);
  }
}

std::vector<std::string_view> splitItems(std::string_view text) {
  std::vector<std::string_view> items;
  splitItems(text, items);
  return items;
}

void splitItems(std::string_view text, std::vector<std::string_view>& items) {
  splitItems(text, items, std::numeric_limits<std::size_t>::max());
}

bool splitItems(std::string_view text, std::vector<std::string_view>& items, std::size_t maxItems) {
  items.clear();
  if (text.empty()) return false;
  bool more = false;
  std::size_t start = 0;
  for (;;) {
    if (items.size() == maxItems) {
      // Separators alone are no more items; the scan stops at the first other character.
      more = text.find_first_not_of(',', start) != std::string_view::npos;
      break;
    }
    std::size_t comma = findByte(text, ',', start);
    if (comma == std::string_view::npos) {
      items.push_back(text.substr(start));
      break;
    }
    items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  while (!items.empty() && items.back().empty()) items.pop_back();
  return more;
}

std::string appendCellCode(std::string_view base, std::string_view code) {
  std::string out;
  out.reserve(base.size() + code.size() + 1);
  out.append(base);
  if (!base.empty()) out.push_back(',');
  out.append(code);
  return out;
}

namespace {

// Length of the UTF-8 character that starts at s[i]; a byte that does not start a well-formed
// character counts as a character of its own.
std::size_t charLength(std::string_view s, std::size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

std::string_view charAt(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = charLength(text, i);
    if (n == 0) return text.substr(i, len);
    --n;
    i += len;
  }
  return {};
}

int winnerKey(std::string_view cellCode) {
  if (cellCode.empty()) return -2;  // an empty place: a winner of its own kind
  unsigned char b = static_cast<unsigned char>(cellCode[0]);
  if (b == '3') return TIE_KEY;
  if (b < 0x80) return b;
  std::string_view ch = charAt(cellCode, 0);
  if (ch.size() == 1) return 0x2000000 + b;  // a stray byte
  int cp = b & (0xFF >> (ch.size() + 1));
  for (std::size_t k = 1; k < ch.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(ch[k]) & 0x3F);
  // Apart from the one-byte keys, so that an over-long form of "1" is no banker.
  return 0x1000000 + cp;
}

StreakLengths streakLengths(const std::vector<std::string_view>& cellCodes) {
  StreakLengths out;
  int current = TIE_KEY;
  for (std::string_view code : cellCodes) {
    int key = winnerKey(code);
    if (key == TIE_KEY) continue;
    if (!out.empty() && key == current) {
      ++out.back();
    } else {
      out.push_back(1);
      current = key;
    }
  }
  return out;
}

StreakLengths streakLengths(std::string_view cellCodes) {
  // The same as over splitItems, in one pass: only each item's first character matters, and
  // empty items at the end are dropped (they would each be a winner of their own).
  StreakLengths out;
  if (cellCodes.empty()) return out;
  std::size_t end = cellCodes.size();
  while (end > 0 && cellCodes[end - 1] == ',') --end;
  if (end == 0) return out;
  int current = TIE_KEY;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = findByte(cellCodes.substr(0, end), ',', start);
    std::string_view item = cellCodes.substr(start, (comma == std::string_view::npos ? end : comma) - start);
    int key = winnerKey(item);
    if (key != TIE_KEY) {
      if (!out.empty() && key == current) {
        ++out.back();
      } else {
        out.push_back(1);
        current = key;
      }
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace roads
