#pragma once
// Host mapping: "--connect-to host[:port]=target:port" (repeatable) sends the built-in domains and
// server addresses to another place, normally the local simulator on 127.0.0.1, while URLs and
// Host headers stay exactly as the program built them. HTTP hands the mappings to libcurl
// (CURLOPT_CONNECT_TO); RTMP asks mapHost() before it opens its socket.
//
// The target may be any host:port; nothing restricts it to loopback, so a settings file can point
// a domain at a staging machine. A mapping without a port on the left matches every port of its
// host. Host names compare without regard to case. When several mappings match, one naming the
// port wins over one without; among equals the first given wins.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::net::hosts {

struct HostTarget {
  std::string host;
  int port;
};

struct HostMapping {
  std::string host;        // as written, brackets kept for IPv6 literals
  int port = 0;            // 0: every port of the host
  std::string targetHost;
  int targetPort = 0;
};

// Reads one "host[:port]=target:port" value.
core::Result<HostMapping> parseHostMapping(std::string_view text);

// Every valid mapping of the settings' "connect-to" values, in the order given; invalid values are
// skipped, with a warning the first time each is seen.
std::vector<HostMapping> hostMappings();

// Where a connection to host:port really goes: the mapped target, or host:port unchanged.
HostTarget mapHost(const std::string& host, int port);
HostTarget mapHost(const std::vector<HostMapping>& mappings, const std::string& host, int port);

// The mappings in libcurl's CURLOPT_CONNECT_TO form ("host:port:target:port", an empty port for
// every port), ordered so that libcurl's first match is the same as mapHost's.
std::vector<std::string> curlConnectTo(const std::vector<HostMapping>& mappings);

}  // namespace platform::net::hosts
