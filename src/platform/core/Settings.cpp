/*
 * Collects text values under text keys from command-line arguments, settings files and direct
 * calls, and reads them back as text, number or yes/no. parseArgs() and loadFile() both append
 * through add(), and get() takes the last value, so the source read later wins. flag(), getInt()
 * and dataDir() build on get() and see that same value.
 */
#include "platform/core/Settings.h"

#include <cstdlib>
#include <fstream>

namespace platform::core {

Settings& Settings::instance() {
  static Settings s;
  return s;
}

std::vector<std::string> Settings::parseArgs(int argc, const char* const* argv) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A lone "--" (size 2) carries no key, so it goes to rest like a plain word.
    if (a.rfind("--", 0) != 0 || a.size() == 2) {
      rest.push_back(a);
      continue;
    }
    std::string body = a.substr(2);
    auto eq = body.find('=');
    if (eq != std::string::npos) {
      add(body.substr(0, eq), body.substr(eq + 1));
    } else if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
      // ++i consumes the value so that the loop does not read it again. Only a leading "--" keeps
      // a word from being a value: "--offset -5" stores "-5".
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
  auto trim = [](std::string s) {
    // '\r' is trimmed too, so a file with CRLF line ends leaves no stray character on the value.
    auto b = s.find_first_not_of(" \t\r");
    auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    // Splitting at the first '=' keeps later ones in the value: "a = b=c" stores "b=c" under "a".
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    add(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
  }
  return {};
}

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
  // A key stored with an empty value gives "" here, not the fallback.
  if (it == values_.end() || it->second.empty()) return std::string(fallback);
  return it->second.back();
}

std::vector<std::string> Settings::getAll(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

bool Settings::flag(std::string_view key) const {
  std::string v = get(key);
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

long long Settings::getInt(std::string_view key, long long fallback) const {
  std::string v = get(key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(v.c_str(), &end, 10);
  // Trailing characters void the number: "42" gives 42, "42px" gives the fallback.
  return end && *end == '\0' ? n : fallback;
}

std::string Settings::dataDir() const {
  std::string d = get("data-dir");
  if (!d.empty()) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vipbac";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/vipbac";
  return ".vipbac";
}

}  // namespace platform::core
