/*
 * Builds the application name and the address of a table's video by plain text joining.
 */
#include "video/VideoName.h"

namespace video {

std::string videoName(std::string_view gameType, std::string_view tableCode) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  std::string out;
  out.reserve(gameType.size() + tableCode.size());
  for (std::string_view part : {gameType, tableCode}) {
    // The digit's distance from '0' indexes the alphabet, so '0' gives a and '9' gives j.
    for (char c : part) out += (c >= '0' && c <= '9') ? kLetters[static_cast<std::size_t>(c - '0')] : c;
  }
  return out;
}

std::string videoUrl(std::string_view address, std::string_view name) {
  std::string url = "rtmp://";
  url += address;
  url += "/video/";
  url += name;
  return url;
}

}  // namespace video
