#pragma once
// The host mapping lives in platform/net/hosts (RTMP uses it too, without HTTP); these names
// stay here for code written against this header.

#include "platform/net/hosts/HostMap.h"

namespace platform::net::http {
using hosts::curlConnectTo;
using hosts::HostMapping;
using hosts::hostMappings;
using hosts::HostTarget;
using hosts::mapHost;
using hosts::parseHostMapping;
}  // namespace platform::net::http
