/*
 * Redirects connections: settings of the form host[:port]=target:port are parsed into mappings,
 * which then either answer a lookup for one host and port or become a list of connect-to entries
 * for curl. Port 0 in a mapping means any port, and the parser refuses a written 0 so the two
 * cannot be confused. Both uses put a mapping with an exact port ahead of one without, so they
 * agree on the target. The settings are read again on each call to hostMappings().
 */
#include "platform/net/hosts/HostMap.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::net::hosts {
namespace {

bool parsePort(std::string_view s, int& port) {
  // Five digits at most keep v at 99999 or below, so the sum cannot overflow before the range
  // check. Leading zeros pass: "00080" gives 80.
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return false;
  port = v;
  return true;
}

// "host", "host:port", "[v6]" or "[v6]:port". `needPort` makes the port compulsory.
bool splitHostPort(std::string_view s, bool needPort, std::string& host, int& port) {
  port = 0;
  std::string_view h = s, p;
  bool hasPort = false;
  if (!s.empty() && s.front() == '[') {
    auto close = s.find(']');
    if (close == std::string_view::npos) return false;
    // The brackets stay part of the host: "[::1]:8080" gives "[::1]" and 8080.
    h = s.substr(0, close + 1);
    std::string_view rest = s.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      p = rest.substr(1);
      hasPort = true;
    }
  } else {
    auto colon = s.rfind(':');
    if (colon != std::string_view::npos) {
      h = s.substr(0, colon);
      p = s.substr(colon + 1);
      hasPort = true;
      if (h.find(':') != std::string_view::npos) return false;  // a bare IPv6 literal needs brackets
    }
  }
  if (h.empty() || h == "[]") return false;
  for (char c : h)
    if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '=') return false;
  // A colon with nothing after it fails here, since parsePort refuses empty text; "host:" does not
  // mean any port.
  if (hasPort && !parsePort(p, port)) return false;
  if (needPort && !hasPort) return false;
  host.assign(h);
  return true;
}

bool sameHost(std::string_view a, std::string_view b) {
  // The sizes must be compared first: std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trim(std::string_view s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

core::Result<HostMapping> parseHostMapping(std::string_view text) {
  // Splits at the first '='; a second one lands in the target, where splitHostPort refuses it.
  auto eq = text.find('=');
  if (eq == std::string_view::npos)
    return core::makeError("parse", "connect-to needs host[:port]=target:port");
  HostMapping m;
  if (!splitHostPort(trim(text.substr(0, eq)), false, m.host, m.port))
    return core::makeError("parse", "connect-to: bad host on the left");
  if (!splitHostPort(trim(text.substr(eq + 1)), true, m.targetHost, m.targetPort))
    return core::makeError("parse", "connect-to: the target needs host:port");
  return m;
}

std::vector<HostMapping> hostMappings() {
  static std::set<std::string> warned;  // every request reads the mappings: warn once per value
  std::vector<HostMapping> out;
  for (const std::string& v : core::Settings::instance().getAll("connect-to")) {
    auto m = parseHostMapping(v);
    if (m.ok()) {
      out.push_back(std::move(m.value()));
    } else if (warned.insert(v).second) {
      core::log::warn("ignoring connect-to \"" + v + "\": " + m.error().message);
    }
  }
  return out;
}

HostTarget mapHost(const std::vector<HostMapping>& mappings, const std::string& host, int port) {
  const HostMapping* anyPort = nullptr;
  for (const HostMapping& m : mappings) {
    if (!sameHost(m.host, host)) continue;
    // An exact port wins at once, wherever it stands in the list. With a=b:1 and a:443=c:2, port
    // 443 goes to c:2 and port 80 to b:1.
    if (m.port == port) return HostTarget{m.targetHost, m.targetPort};
    if (m.port == 0 && !anyPort) anyPort = &m;
  }
  if (anyPort) return HostTarget{anyPort->targetHost, anyPort->targetPort};
  // No mapping fits, so the request keeps its own host and port.
  return HostTarget{host, port};
}

HostTarget mapHost(const std::string& host, int port) { return mapHost(hostMappings(), host, port); }

std::vector<std::string> curlConnectTo(const std::vector<HostMapping>& mappings) {
  std::vector<std::string> out;
  for (int pass = 0; pass < 2; ++pass) {
    for (const HostMapping& m : mappings) {
      // Pass 0 takes mappings with a port, pass 1 the rest, because curl uses the first entry that
      // matches.
      if ((pass == 0) != (m.port != 0)) continue;
      // An empty port field matches any port in curl: a=b:1 becomes "a::b:1".
      std::string portText = m.port ? std::to_string(m.port) : std::string();
      out.push_back(m.host + ":" + portText + ":" + m.targetHost + ":" + std::to_string(m.targetPort));
    }
  }
  return out;
}

}  // namespace platform::net::hosts
