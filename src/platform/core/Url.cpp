/*
 * Splits a URL into scheme, host, port, path and query, joins these back into text, and
 * percent-codes strings. Url::parse() works by cutting views of the input: scheme, fragment,
 * authority, user info, port, then path and query. toString() rebuilds from the fields, so the
 * fragment and user info that parse() drops do not come back.
 */
#include "platform/core/Url.h"

#include <cctype>

namespace platform::core {

int Url::effectivePort() const {
  if (port) return port;
  if (scheme == "https") return 443;
  if (scheme == "rtmp") return 1935;
  return 80;
}

std::string Url::hostPort() const { return port ? host + ":" + std::to_string(port) : host; }

std::string Url::toString() const {
  std::string out = scheme + "://" + hostPort() + path;
  if (!query.empty()) out += "?" + query;
  return out;
}

Result<Url> Url::parse(std::string_view text) {
  Url u;
  auto sep = text.find("://");
  if (sep == std::string_view::npos || sep == 0) return makeError("parse", "URL without a scheme");
  for (char c : text.substr(0, sep)) u.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view rest = text.substr(sep + 3);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  auto slash = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, slash);
  std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  // The last '@' is the divider, so an '@' within the user info does not leak into the host.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty()) return makeError("parse", "URL without a host");
  auto colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    std::string_view p = authority.substr(colon + 1);
    int port = 0;
    for (char c : p) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return makeError("parse", "bad port");
      port = port * 10 + (c - '0');
      // Tested after each digit, so a long run of digits fails before port can overflow an int.
      if (port > 65535) return makeError("parse", "bad port");
    }
    u.port = port;
    authority = authority.substr(0, colon);
  }
  u.host = std::string(authority);
  auto q = tail.find('?');
  u.path = std::string(tail.substr(0, q));
  if (u.path.empty()) u.path = "/";
  if (q != std::string_view::npos) u.query = std::string(tail.substr(q + 1));
  return u;
}

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // unsigned char keeps bytes above 127 non-negative, as isalnum() and the table index need. A
  // multi-byte UTF-8 character becomes one %XX per byte.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands: "5%" stays "5%".
    if (text[i] == '%' && i + 2 < text.size() && val(text[i + 1]) >= 0 && val(text[i + 2]) >= 0) {
      out += static_cast<char>(val(text[i + 1]) * 16 + val(text[i + 2]));
      i += 2;
    } else if (text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace platform::core
