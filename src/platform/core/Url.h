#pragma once
// URL pieces and percent-encoding, shared by HTTP, RTMP and the page builders.

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::core {

struct Url {
  std::string scheme;  // lower case, without "://"
  std::string host;
  int port = 0;        // 0 when the URL names none
  std::string path;    // from the first '/' after the authority, "/" when empty; no query
  std::string query;   // after '?', without it; no fragment

  // The port, or the scheme's default (http 80, https 443, rtmp 1935).
  int effectivePort() const;
  std::string hostPort() const;  // "host" or "host:port"
  std::string toString() const;

  static Result<Url> parse(std::string_view text);
};

// Percent-encodes everything but ASCII letters, digits and "-_.~".
std::string percentEncode(std::string_view text);
std::string percentDecode(std::string_view text);

}  // namespace platform::core
