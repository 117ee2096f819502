/*
 * Tests the address before the name, so when both are bad only the address warning is logged;
 * neither warning repeats the refused text, and no URL is built until both have passed.
 */
#include "video/VideoName.h"

#include "platform/core/Log.h"
#include "platform/net/rtmp/NetConnection.h"

namespace video {

std::optional<std::string> videoUrl(std::string_view address, std::string_view name) {
  if (!platform::net::rtmp::isHostAddress(address)) {
    platform::core::log::warn("video: the video server address is no host name; the video is not connected");
    return std::nullopt;
  }
  if (!platform::net::rtmp::isPathWord(name)) {
    platform::core::log::warn("video: the table's video name is no plain word; the video is not connected");
    return std::nullopt;
  }
  std::string url = "rtmp://";
  url += address;
  url += "/video/";
  url += name;
  return url;
}

}  // namespace video
