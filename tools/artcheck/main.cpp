// Loads every symbol of an art folder (or file) and lists its broken references.
// Exit status: 0 when all is well, 1 when something is broken, 2 on bad use.
#include <cstdio>

#include "platform/art/ArtLibrary.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artcheck FOLDER_OR_FILE\n");
    return 2;
  }
  platform::art::ArtLibrary lib;
  auto loaded = lib.load(argv[1]);
  auto problems = lib.check();
  if (!loaded.ok()) problems.insert(problems.begin(), loaded.error().describe());
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  std::printf("artcheck: %zu symbols, %zu problems\n", lib.symbolNames().size(), problems.size());
  return problems.empty() && !lib.symbolNames().empty() ? 0 : 1;
}
