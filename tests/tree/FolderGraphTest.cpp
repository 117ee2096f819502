// The folders of src/ are layers: the README's folder table lists them from the bottom up, and a
// file may include only from its own folder or from a folder on an earlier row. An include that
// points back up (a panel reaching into the controller that places it, the cards into the table)
// is how a cycle between libraries starts, so the test names each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::fileText;

// Each folder named in the table ("`src/cards/`, `src/video/`"), with the row it sits on.
std::map<std::string, int> layersFromReadme(const std::string& text) {
  std::map<std::string, int> rank;
  std::istringstream in(text);
  std::string line;
  bool inTable = false;
  int row = 0;
  while (std::getline(in, line)) {
    if (line.rfind("## Folders", 0) == 0) {
      inTable = true;
    } else if (inTable && line.rfind("## ", 0) == 0) {
      break;
    }
    if (!inTable || line.rfind("| `src/", 0) != 0) continue;
    const std::string first = line.substr(0, line.find(" |", 2));
    // Each "`src/name/`" of the first cell.
    for (std::size_t at = first.find("`src/"); at != std::string::npos; at = first.find("`src/", at + 1)) {
      const std::size_t end = first.find("/`", at);
      if (end != std::string::npos) rank[first.substr(at + 5, end - at - 5)] = row;
    }
    ++row;
  }
  return rank;
}

// The deepest listed folder that holds `path` ("table/panels/bets/X.h" is in "table/panels").
std::string folderOf(const std::string& path, const std::map<std::string, int>& rank) {
  std::string best;
  for (const auto& [name, row] : rank)
    if (path.rfind(name + "/", 0) == 0 && name.size() > best.size()) best = name;
  return best;
}

struct Include {
  std::string from, to;  // paths below src/
};

std::vector<Include> includesBetweenFolders(const fs::path& src) {
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string from = fs::relative(entry.path(), src).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t hash = line.find_first_not_of(" \t");
      if (hash == std::string::npos || line.compare(hash, 9, "#include ") != 0) continue;
      const std::size_t open = line.find('"', hash), close = line.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos)
        out.push_back({from, line.substr(open + 1, close - open - 1)});
    }
  }
  return out;
}

TEST(FolderGraph, EverySourceFolderIsALayerOfTheReadmesTable) {
  const auto rank = layersFromReadme(fileText(README_FILE));
  ASSERT_GE(rank.size(), 10u) << "the README's folder table was not found";
  for (const auto& entry : fs::directory_iterator(SOURCE_DIR)) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(rank.count(name)) << "src/" << name << "/ is missing from the README's folder table";
  }
}

TEST(FolderGraph, IncludesPointOnlyDownTheLayers) {
  const auto rank = layersFromReadme(fileText(README_FILE));
  ASSERT_FALSE(rank.empty());
  std::set<std::string> upward;
  for (const auto& inc : includesBetweenFolders(SOURCE_DIR)) {
    const std::string from = folderOf(inc.from, rank), to = folderOf(inc.to, rank);
    if (from.empty() || to.empty() || from == to) continue;
    if (rank.at(to) >= rank.at(from)) upward.insert("src/" + inc.from + " includes " + inc.to);
  }
  EXPECT_TRUE(upward.empty()) << "includes that point up or across the layers:\n" << [&] {
    std::string all;
    for (const auto& u : upward) all += "  " + u + "\n";
    return all;
  }();
}

}  // namespace
