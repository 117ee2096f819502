#pragma once
// Flags and the optional settings file: data folder, connect-to mappings, device profile,
// headless, snapshot, debug table connection, and every built-in secret (with its built-in value
// as the default). Program-wide; tests set values and clear them.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::core {

// One setting a program takes: the program's table of these is what its command line and its
// settings file accept and what its help prints, so that no name is read that is not listed.
struct SettingSpec {
  std::string_view name;      // without the dashes: "connect-to"
  std::string_view form;      // the value's form, as the help shows it; "" for a bare flag
  std::string_view fallback;  // the default, as the help shows it; "" for none
  std::string_view help;      // what it does, one sentence or a few
  bool repeatable = false;    // every value is kept (else the last one counts)
};
using SettingTable = std::span<const SettingSpec>;

// The listed name nearest to `name` by edit distance, when one is near enough to be a slip of the
// keyboard; "" otherwise.
std::string nearestSetting(std::string_view name, SettingTable known);
// The table as the help prints it: per setting a line "  --name FORM" and its help indented below,
// ending with "default: ..." where it has one.
std::string settingsHelp(SettingTable known);

class Settings {
 public:
  static Settings& instance();

  // "--key value", "--key=value" and bare "--flag" (which reads as "1"); repeated keys keep every value.
  // Arguments that are not flags are returned, in order.
  std::vector<std::string> parseArgs(int argc, const char* const* argv);
  // Lines "key = value"; blank lines and lines starting with '#' are skipped.
  Result<void> loadFile(const std::string& path);

  // The same, checked against the program's table: a name it does not list, an argument that is
  // no setting, a setting without its value or a file line that is no "key = value" is an error
  // naming it (and the nearest listed name), and then nothing of the arguments or the file is
  // kept. A bare flag takes no value unless it is given as "--flag=value". A file's value for a
  // setting the command line already gave is left out (the command line wins), except for
  // repeatable settings, which gather both.
  Result<void> parseArgs(int argc, const char* const* argv, SettingTable known);
  Result<void> loadFile(const std::string& path, SettingTable known);

  void set(std::string_view key, std::string value);
  void add(std::string_view key, std::string value);
  void clear(std::string_view key);
  void clearAll();

  bool has(std::string_view key) const;
  std::string get(std::string_view key, std::string_view fallback = "") const;  // the last value
  std::vector<std::string> getAll(std::string_view key) const;
  bool flag(std::string_view key) const;  // "1", "true", "yes", "on"
  long long getInt(std::string_view key, long long fallback) const;

  // The user's data folder for local records: setting "data-dir", else $XDG_DATA_HOME/vipbac,
  // else ~/.local/share/vipbac.
  std::string dataDir() const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

}  // namespace platform::core
