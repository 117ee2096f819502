#pragma once
// The plain table record of the VIP hall feed: one position of the menu's table array, made from
// that position's GameInfo and the credit the VIP hall last pushed. Values, no behaviour beyond
// reading the texts the way the chooser needs them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {
class GameInfo;
}

namespace lobby {

struct TableRecord {
  std::string gameType;
  std::string gameCode;
  std::string gameCodeName;
  std::string countdown;
  std::string dealerName;
  std::optional<std::string> roadmap;  // none until the server sent the key
  std::string roundSerial;
  std::string roundNo;
  std::string portrait;  // an image file as base64 text
  std::string VIP;
  std::string single;
  std::string lock;
  std::string sit;
  std::string stand;
  std::string barrier;
  double credit = 0;
  std::string barrierPri;

  static TableRecord from(const shell::GameInfo& info, double credit);
  // gameType followed by gameCode.
  std::string key() const { return gameType + gameCode; }
};

// Positions that no push has written yet hold no record.
using TableArray = std::vector<std::shared_ptr<const TableRecord>>;

// The integer value of a name after its first character ("V12" -> 12); 0 when that is no number.
int tableNumberOf(const std::string& gameCodeName);
// The integer value of a feed text (seat counts, flags): the text read as a number as the
// platform reads server text (blanks trimmed, "" and blank 0, hex and "Infinity" read, anything
// else NaN), then 0 for NaN and the infinities, a fraction cut off, and values beyond 32 bits
// held at the nearest end. The feed's other numbers (levels, barriers) are read with
// platform::core::textToNumber as they stand.
int wholeNumberOf(const std::string& text);

}  // namespace lobby
