#pragma once
// Where a table's video is served. The video name itself is game::videoNameOf, which the
// simulator's video service shares.

#include <optional>
#include <string>
#include <string_view>

namespace video {

// "rtmp://" + address + "/video/" + name: where a table's video is served. The address and the
// name come from the game server or a route: an address that is no host name (with an optional
// port) or a name that is no plain word gives none, logged, so it never reaches a URL where a
// "/" or "?" would name another server or application.
std::optional<std::string> videoUrl(std::string_view address, std::string_view name);

}  // namespace video
