#pragma once
// The name of a table's video application on the video servers: the game type followed by the
// table code, every digit written as a letter ("3001" and "12" give "daabbc"), so the name is a
// plain word whatever the server does with digits in application names.

#include <optional>
#include <string>
#include <string_view>

namespace video {

std::string videoName(std::string_view gameType, std::string_view tableCode);

// "rtmp://" + address + "/video/" + name: where a table's video is served. The address and the
// name come from the game server or a route: an address that is no host name (with an optional
// port) or a name that is no plain word gives none, logged, so it never reaches a URL where a
// "/" or "?" would name another server or application.
std::optional<std::string> videoUrl(std::string_view address, std::string_view name);

}  // namespace video
