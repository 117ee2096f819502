// The client as a shell starts it: what it says about its settings, and that a run it refuses
// starts nothing (no log of a start-up, no end-of-run summary).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Program.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::fileText;

using testsupport::runProgram;

// A setting as the help and the README both give it.
struct Listed {
  std::string name, form, fallback, help;
  bool repeatable = false;
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << "--" << l.name << " [" << l.form << (l.repeatable ? ", repeatable" : "") << "] default [" << l.fallback
             << "]: " << l.help;
}

// "  --name FORM  (repeatable)", then the help on indented lines, the last one maybe "default: ...".
std::vector<Listed> fromHelp(const std::string& text) {
  std::vector<Listed> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("  --", 0) == 0) {
      Listed l;
      std::string head = line.substr(4);
      const std::string mark = "  (repeatable)";
      if (head.size() > mark.size() && head.compare(head.size() - mark.size(), mark.size(), mark) == 0) {
        l.repeatable = true;
        head.resize(head.size() - mark.size());
      }
      const auto space = head.find(' ');
      l.name = head.substr(0, space);
      if (space != std::string::npos) l.form = head.substr(space + 1);
      out.push_back(l);
    } else if (line.rfind("      ", 0) == 0 && !out.empty()) {
      const std::string body = line.substr(6);
      if (body.rfind("default: ", 0) == 0) out.back().fallback = body.substr(9);
      else out.back().help += (out.back().help.empty() ? "" : " ") + body;
    }
  }
  return out;
}

// A cell's text without its code marks, its escaped bars as bars, trimmed.
std::string plain(const std::string& cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '`') continue;
    if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == '|') continue;
    out += cell[i];
  }
  const auto b = out.find_first_not_of(' ');
  const auto e = out.find_last_not_of(' ');
  return b == std::string::npos ? "" : out.substr(b, e - b + 1);
}

bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// The rows "| `--name` | `FORM`[, repeatable] | default | what it does |" of the README's settings table.
std::vector<Listed> fromReadme(const std::string& text) {
  std::vector<Listed> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| `--", 0) != 0) continue;
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
        cell += "\\|";
        ++i;
      } else if (line[i] == '|') {
        cells.push_back(cell);
        cell.clear();
      } else {
        cell += line[i];
      }
    }
    if (cells.size() != 4) {
      ADD_FAILURE() << "a row of the README's settings table without its four cells: " << line;
      continue;
    }
    Listed l;
    l.name = plain(cells[0]).substr(2);
    std::string form = plain(cells[1]);
    const std::string mark = ", repeatable";
    if (form.size() >= mark.size() && form.compare(form.size() - mark.size(), mark.size(), mark) == 0) {
      l.repeatable = true;
      form.resize(form.size() - mark.size());
    }
    l.form = form;
    l.fallback = plain(cells[2]);
    l.help = plain(cells[3]);
    out.push_back(l);
  }
  return out;
}

TEST(CommandLine, HelpListsEverySettingAsTheReadmeDoes) {
  const auto run = runProgram({VIPBAC_PROGRAM, "--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("usage: vipbac", 0), 0u) << run.out;
  const auto listed = fromHelp(run.out);
  // What players and the hand-off pass on every day.
  for (const char* name : {"connect-to", "open-url", "headless", "settings", "data-dir", "log-level"}) {
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const Listed& l) { return l.name == name; }))
        << "--" << name << " is not in the help";
  }
  EXPECT_EQ(fromReadme(fileText(README_FILE)), listed) << "the README's settings table differs from --help";
  // A pass phrase is a secret: the help says it is built in, never what it is.
  EXPECT_EQ(run.out.find("house-hand-off-phrase"), std::string::npos);
}

TEST(CommandLine, VersionPrintsTheVersionAndStartsNothing) {
  const auto run = runProgram({VIPBAC_PROGRAM, "--version", "--headless", "--frames", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(startsWith(run.out, "vipbac ")) << run.out;
  const std::string version = run.out.substr(7);
  EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << run.out;
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << run.out;
  EXPECT_EQ(version.back(), '\n');
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, ABadSettingIsNamedAndNothingStarts) {
  testsupport::TempDir dir;
  const std::string misspelt = dir.file("misspelt.conf");
  std::ofstream(misspelt) << "# the simulator's mappings\n\nconect-to = web.example=127.0.0.1:1\n";
  const std::string noPair = dir.file("nopair.conf");
  std::ofstream(noPair) << "device = phone\nheadless\n";
  struct Case {
    std::vector<std::string> args;
    std::string said;  // the one line on the standard error
  } cases[] = {
      // A slip of the keyboard gets the nearest setting, in the form it was given.
      {{"--conect-to", "web.example=127.0.0.1:1"}, "unknown setting --conect-to; did you mean --connect-to?"},
      {{"--data-dri=/tmp/x"}, "unknown setting --data-dri; did you mean --data-dir?"},
      // A word that is near no setting is named alone.
      {{"--fullscreen"}, "unknown setting --fullscreen"},
      // A value left out is not taken from the next setting.
      {{"--data-dir", "--frames", "1"}, "--data-dir needs a value (DIR)"},
      {{"stray"}, "unexpected argument stray (settings are written --name VALUE)"},
      // In a file, the line and the name as the file writes it.
      {{"--settings", misspelt},
       "settings file " + misspelt + " line 3: unknown setting conect-to; did you mean connect-to?"},
      {{"--settings", noPair}, "settings file " + noPair + " line 2: expected key = value"},
      {{"--settings", dir.file("absent.conf")}, "cannot read settings file " + dir.file("absent.conf")},
      {{"--log-level", "loud"}, "log-level loud is none of debug, info, warn, error, off"},
  };
  for (const Case& c : cases) {
    // Taken silently, these would run a short headless client that ends well.
    std::vector<std::string> argv = {VIPBAC_PROGRAM, "--headless", "--frames", "1"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto run = runProgram(argv);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vipbac: " + c.said + "\n");
    EXPECT_EQ(run.out, "") << "the client started";
  }
}

TEST(CommandLine, WithoutADisplayAWindowedRunSaysSoAndEnds) {
  const auto run = runProgram({VIPBAC_PROGRAM, "--frames", "1"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.status, -1) << "it did not end";
  EXPECT_TRUE(startsWith(run.err, "vipbac: no display")) << run.err;
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "more than one line:\n" << run.err;
  EXPECT_EQ(run.out, "") << "the client started";
}

}  // namespace
