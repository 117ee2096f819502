/*
 * Settings are gathered from command lines and files into one map that holds a list of values per
 * name, in the order they arrived. Single-value readers take the last entry, so a later source
 * overrides an earlier one without erasing it. The overloads that take a table check each name
 * against it, collect into a local list and touch the map only once the whole input has passed.
 * The checked file loader asks the map what is already set, so the command line must be parsed
 * before the file for its values to win.
 */
#include "platform/core/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace platform::core {

namespace {

// Carriage return is in the set so that files with CRLF line ends read the same; getline has
// already removed the newline. A string of blanks alone gives "".
std::string trimmed(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Edits (insert, delete, replace, swap of neighbours) from one name to the other.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b, so the first
  // row and column are plain inserts or deletes.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap of neighbours costs one edit instead of two replacements: "prot" to "port" gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// Names match exactly, case included. The pointer refers to the table's own storage, so it is
// valid only as long as the table is.
const SettingSpec* findSetting(std::string_view name, SettingTable known) {
  for (const SettingSpec& s : known) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string unknownSetting(const std::string& dashes, const std::string& name, SettingTable known) {
  std::string text = "unknown setting " + dashes + name;
  if (const std::string near = nearestSetting(name, known); !near.empty()) text += "; did you mean " + dashes + near + "?";
  return text;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace

std::string nearestSetting(std::string_view name, SettingTable known) {
  // Slips of the keyboard, not other words: one edit in a short name, up to three in a long one.
  const std::size_t allowed = name.size() <= 4 ? 1 : name.size() <= 8 ? 2 : 3;
  std::string best;
  // Starting one above the limit lets the strict comparison below accept distances up to the limit
  // itself. On a tie the setting listed first stays.
  std::size_t bestDistance = allowed + 1;
  for (const SettingSpec& s : known) {
    const std::size_t d = editDistance(name, s.name);
    if (d < bestDistance) {
      bestDistance = d;
      best = std::string(s.name);
    }
  }
  return best;
}

std::string settingsHelp(SettingTable known) {
  constexpr std::size_t kWidth = 100;
  const std::string indent = "      ";
  std::ostringstream out;
  for (const SettingSpec& s : known) {
    out << "  --" << s.name;
    if (!s.form.empty()) out << " " << s.form;
    if (s.repeatable) out << "  (repeatable)";
    out << "\n";
    // The help wrapped at word boundaries, so that a terminal shows it whole.
    std::istringstream words{std::string(s.help)};
    std::string word, line;
    while (words >> word) {
      // With an indent of 6, a line holds up to 94 characters. The check for an empty line lets a
      // longer word stand uncut on its own line, with no blank line before it.
      if (!line.empty() && indent.size() + line.size() + 1 + word.size() > kWidth) {
        out << indent << line << "\n";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out << indent << line << "\n";
    if (!s.fallback.empty()) out << indent << "default: " << s.fallback << "\n";
  }
  return out.str();
}

Settings& Settings::instance() {
  static Settings s;
  return s;
}

std::vector<std::string> Settings::parseArgs(int argc, const char* const* argv) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A lone "--" counts as a plain argument, and so does anything with a single dash.
    if (a.rfind("--", 0) != 0 || a.size() == 2) {
      rest.push_back(a);
      continue;
    }
    std::string body = a.substr(2);
    auto eq = body.find('=');
    if (eq != std::string::npos) {
      add(body.substr(0, eq), body.substr(eq + 1));
    } else if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
      add(body, argv[++i]);
    } else {
      add(body, "1");
    }
  }
  return rest;
}

Result<void> Settings::loadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return makeError("io", "cannot read settings file " + path);
  std::string line;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    add(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
  }
  return {};
}

Result<void> Settings::parseArgs(int argc, const char* const* argv, SettingTable known) {
  Pairs found;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--", 0) != 0 || a.size() == 2)
      return makeError("settings", "unexpected argument " + a + " (settings are written --name VALUE)");
    std::string name = a.substr(2);
    // Kept optional so that "--name=", an empty value that was given, differs from "--name", where
    // none was.
    std::optional<std::string> value;
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const SettingSpec* spec = findSetting(name, known);
    if (!spec) return makeError("settings", unknownSetting("--", name, known));
    // A bare flag never consumes the next argument; a plain word after it is then rejected as
    // unexpected on the next turn.
    if (!value && spec->form.empty()) value = "1";
    if (!value) {
      // A value that looks like the next setting is a forgotten value, not a value.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
        return makeError("settings", "--" + name + " needs a value (" + std::string(spec->form) + ")");
      value = argv[++i];
    }
    found.emplace_back(std::move(name), std::move(*value));
  }
  // Nothing returns early from here on, so an error above leaves the map as it was.
  for (auto& [k, v] : found) add(k, std::move(v));
  return {};
}

Result<void> Settings::loadFile(const std::string& path, SettingTable known) {
  std::ifstream in(path);
  if (!in) return makeError("io", "cannot read settings file " + path);
  Pairs found;
  std::string line;
  // The count advances in the loop header, so skipped blank and comment lines still count and the
  // reported number matches the file.
  for (int number = 1; std::getline(in, line); ++number) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "settings file " + path + " line " + std::to_string(number) + ": ";
    const auto eq = line.find('=');
    if (eq == std::string::npos) return makeError("settings", where + "expected key = value");
    std::string key = trimmed(line.substr(0, eq));
    const SettingSpec* spec = findSetting(key, known);
    if (!spec) return makeError("settings", where + unknownSetting("", key, known));
    // The check looks at the map, not at the pairs found so far: a key written twice in this file
    // is gathered twice and its last value counts, while one set before the call keeps its value.
    if (spec->repeatable || !has(key)) found.emplace_back(std::move(key), trimmed(line.substr(eq + 1)));
  }
  for (auto& [k, v] : found) add(k, std::move(v));
  return {};
}

// Replaces the whole list, dropping every value gathered earlier, where add() appends to it.
void Settings::set(std::string_view key, std::string value) { values_[std::string(key)] = {std::move(value)}; }

void Settings::add(std::string_view key, std::string value) { values_[std::string(key)].push_back(std::move(value)); }

void Settings::clear(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void Settings::clearAll() { values_.clear(); }

bool Settings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Settings::get(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  // The fallback stands in only for a missing setting; a stored empty string is returned as it is.
  if (it == values_.end() || it->second.empty()) return std::string(fallback);
  return it->second.back();
}

std::vector<std::string> Settings::getAll(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

bool Settings::flag(std::string_view key) const {
  std::string v = get(key);
  // The match is exact and uses the last value: "True" reads as false, and so does "1" followed by
  // "0".
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

long long Settings::getInt(std::string_view key, long long fallback) const {
  std::string v = get(key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(v.c_str(), &end, 10);
  // The whole text must be consumed, so "12" gives 12 but "12abc" gives the fallback. Numbers
  // beyond the range come back as the nearest limit of long long, as strtoll returns them.
  return end && *end == '\0' ? n : fallback;
}

std::string Settings::dataDir() const {
  std::string d = get("data-dir");
  // An empty setting or environment variable counts as absent, and the search moves on. With none
  // of them set, the result is relative to the working directory.
  if (!d.empty()) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vipbac";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/vipbac";
  return ".vipbac";
}

}  // namespace platform::core
