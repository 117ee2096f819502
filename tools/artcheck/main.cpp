// Loads every symbol of an art folder (its sub-folders included, all into one library, as the
// client puts its art folders together) or of one file, and lists its broken references.
// Exit status: 0 when all is well, 1 when something is broken, 2 on bad use.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/art/ArtLibrary.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artcheck FOLDER_OR_FILE\n");
    return 2;
  }
  const std::string root = argv[1];
  std::vector<std::string> problems;
  std::vector<std::string> files;
  std::error_code ec;
  if (fs::is_directory(root, ec)) {
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::error_code typeEc;
      if (it->is_regular_file(typeEc) && it->path().extension() == ".xml") files.push_back(it->path().string());
    }
    if (ec) problems.push_back("cannot walk " + root + ": " + ec.message());
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(root);
  }
  platform::art::ArtLibrary lib;
  for (const auto& f : files)
    if (auto loaded = lib.load(f); !loaded.ok()) problems.push_back(loaded.error().describe());
  for (auto& p : lib.check()) problems.push_back(std::move(p));
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  std::printf("artcheck: %zu files, %zu symbols, %zu problems\n", files.size(), lib.symbolNames().size(),
              problems.size());
  return problems.empty() && !lib.symbolNames().empty() ? 0 : 1;
}
