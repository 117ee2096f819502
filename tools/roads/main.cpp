// roads [--json] ROADSTRING: prints every road of a table built from one road string.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/roads/RoadsReport.h"

int main(int argc, char** argv) {
  bool json = false;
  const char* road = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--json" && !json) json = true;
    else if (!road) road = argv[i];
    else road = nullptr, i = argc;  // too many arguments
  }
  if (!road) {
    std::fputs("usage: roads [--json] ROADSTRING   (items like 13-8, joined by commas, oldest first)\n", stderr);
    return 2;
  }
  std::string out = json ? roads::tool::reportJson(road) + "\n" : roads::tool::reportText(road);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
