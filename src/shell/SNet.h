#pragma once
// The scheme probe of a login domain's platform gateway, and the reading of launch links.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

class SNet {
 public:
  static constexpr const char* http = "http";
  static constexpr const char* https = "https";
  static constexpr const char* NetError = "NetError";
  static constexpr int ATTEMPTS = 6;
  static constexpr int ATTEMPT_MS = 3000;

  // Calls `answer` exactly once with "http", "https" or "NetError". Runs on the loop; the probe
  // keeps itself until it has answered.
  static void getHttps(const std::string& domain, std::function<void(const std::string&)> answer);

  // The arguments of a launch link: the part between the first "?" and the next one (or all of
  // it without "?"), split at "&"; each value is everything after the piece's first "=", kept
  // undecoded (nullopt for a piece without "="). nullopt for no text.
  using Args = std::map<std::string, std::optional<std::string>>;
  static std::optional<Args> getArgs(std::optional<std::string_view> text);
  // The site base of a page address ("http://host/"), "" for an address of another scheme.
  static std::string getDomain(const std::string& url);
  // %XX and %uXXXX become their characters (UTF-8); everything else, "+" included, stays.
  static std::string unescape(std::string_view text);
};

}  // namespace shell
