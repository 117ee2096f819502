#pragma once
// Flags and the optional settings file: data folder, connect-to mappings, device profile,
// headless, snapshot, debug table connection, and every built-in secret (with its built-in value
// as the default). Program-wide; tests set values and clear them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::core {

class Settings {
 public:
  static Settings& instance();

  // "--key value", "--key=value" and bare "--flag" (which reads as "1"); repeated keys keep every value.
  // Arguments that are not flags are returned, in order.
  std::vector<std::string> parseArgs(int argc, const char* const* argv);
  // Lines "key = value"; blank lines and lines starting with '#' are skipped.
  Result<void> loadFile(const std::string& path);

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
