#pragma once
// Manual movies for the tests: zip archives of small PNG pictures drawn in plain colours.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipMaker.h"

namespace exchangetest {

inline std::string pngOf(std::uint32_t argb, int w = 64, int h = 42) {
  testsupport::TempDir dir;
  platform::render::Renderer r(w, h);
  r.clear(argb);
  const std::string path = dir.file("frame.png");
  (void)r.writePng(path);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A movie of `frames` pictures, fading from dark to light green.
inline std::vector<std::uint8_t> movieOf(int frames, int w = 64, int h = 42) {
  std::vector<testsupport::ZipItem> items;
  for (int i = 0; i < frames; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", frames - i);  // stored out of order on purpose
    const auto g = static_cast<std::uint32_t>(60 + 190 * (frames - i) / frames);
    items.push_back({name, pngOf(0xFF000000u | (g << 8), w, h)});
  }
  items.push_back({"readme.txt", "not a picture"});
  return testsupport::makeZip(items);
}

}  // namespace exchangetest
