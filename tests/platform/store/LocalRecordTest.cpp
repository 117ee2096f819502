/*
 * Checks that records keep named values in memory and put them into a JSON file, named after the
 * record, only when flushed. Each test works in its own temporary folder and compares what the
 * record answers with what lies on disk. Handles open on the same name and folder share one map,
 * so a test that wants to see stored values must first let the earlier handle go. Failures are
 * also followed through a log capture, begun before the open or flush whose messages it counts.
 */
#include "platform/store/LocalRecord.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Settings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using platform::core::LogLevel;
using platform::core::Value;
using platform::store::LocalRecord;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they lie on disk, so the exact JSON text can be compared. A file
// that cannot be opened reads as an empty string, not as a failure.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Directory iteration has no set order, so the names are sorted to compare with a fixed list.
// Folders and dot files are listed too.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LocalRecord, ValuesComeBackInALaterRun) {
  testsupport::TempDir dir;
  {
    // The inner block drops this handle before the second open. Were it still held, the second
    // open would share its map and answer 40 for hallid instead of the stored 32.
    auto rec = LocalRecord::open("LoginInfo", dir.path());
    ASSERT_TRUE(rec.ok());
    EXPECT_TRUE(rec->data().isObject());
    EXPECT_TRUE(rec->data().keys().empty());
    EXPECT_TRUE(filesIn(dir.path()).empty());  // opening alone writes nothing
    rec->set("hallid", "32");
    rec->set("count", 3);
    // The value is a string that happens to look like a JSON array: its quotes have to be escaped
    // on writing, and it must come back as text, not as an array.
    rec->set("nested", Value::object({{"domainList", "[\"a\",\"b\"]"}}));
    ASSERT_TRUE(rec->flush().ok());
    rec->set("hallid", "40");  // changed after the flush: not in storage
  }
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"LoginInfo.json"});  // no temporary left behind
  auto again = LocalRecord::open("LoginInfo", dir.path());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->get("hallid").text(), "32");
  EXPECT_TRUE(again->get("count").isInteger());
  EXPECT_EQ(again->get("nested").get("domainList").text(), "[\"a\",\"b\"]");
  EXPECT_TRUE(again->get("absent").isUndefined());
  EXPECT_EQ(again->path(), dir.file("LoginInfo.json"));
  EXPECT_EQ(again->name(), "LoginInfo");
}

TEST(LocalRecord, OneMapPerNameWhileOpen) {
  testsupport::TempDir dir;
  auto a = LocalRecord::open("KEL", dir.path());
  auto b = LocalRecord::open("KEL", dir.path());
  auto other = LocalRecord::open("default", dir.path());
  ASSERT_TRUE(a.ok() && b.ok() && other.ok());
  // No flush happens here, so b can see the value only through a map shared with a, not through
  // the file.
  a->set("drLang", "x");
  EXPECT_EQ(b->get("drLang").text(), "x");
  EXPECT_TRUE(other->get("drLang").isUndefined());
  EXPECT_TRUE(a->data().sameAs(b->data()));

  testsupport::TempDir elsewhere;  // the same name in another folder is another record
  auto c = LocalRecord::open("KEL", elsewhere.path());
  ASSERT_TRUE(c.ok());
  EXPECT_TRUE(c->get("drLang").isUndefined());
}

TEST(LocalRecord, DamagedOrUnreadableFilesReadAsEmpty) {
  // Some of these are not JSON at all and some are valid JSON whose top level is not an object;
  // both count as damaged. The last needs its length given, as it begins with a zero byte and
  // would otherwise become an empty string.
  const std::vector<std::string> contents = {
      "", "{", "not json", "[1,2]", "\"text\"", "{\"a\":1} trailing", std::string("\x00\xff\x10", 3),
  };
  for (const auto& bytes : contents) {
    SCOPED_TRACE(bytes);
    testsupport::TempDir dir;
    writeFile(dir.file("KEL.json"), bytes);
    testsupport::LogCapture logs;
    auto rec = LocalRecord::open("KEL", dir.path());
    ASSERT_TRUE(rec.ok());
    EXPECT_TRUE(rec->data().isObject());
    EXPECT_TRUE(rec->data().keys().empty());
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines().at(0).level, LogLevel::Warn);
    EXPECT_TRUE(logs.contains("damaged"));
    // The next flush replaces the damaged file.
    rec->set("k", "v");
    ASSERT_TRUE(rec->flush().ok());
    EXPECT_EQ(readFile(dir.file("KEL.json")), "{\"k\":\"v\"}");
  }

  testsupport::TempDir dir;
  fs::create_directory(dir.file("KEL.json"));  // something that is not a file
  testsupport::LogCapture logs;
  auto rec = LocalRecord::open("KEL", dir.path());
  ASSERT_TRUE(rec.ok());
  EXPECT_TRUE(rec->data().keys().empty());
  EXPECT_EQ(logs.countAtLeast(LogLevel::Warn), 1u);
  EXPECT_TRUE(logs.contains("cannot read"));
}

// A file that is there but cannot be read may still hold values the program will want later:
// the record starts empty, and no flush writes over it while something is in its place.
TEST(LocalRecord, UnreadableFilesAreNeverWrittenOver) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    bool (*intact)(const std::string& path);
  };
  // Each obstacle tests a different way to go wrong. A rename cannot replace a folder, but it
  // silently replaces a pipe or a link, so those two show whether a flush respects what is in its
  // place. A plain blocking open of a pipe for reading would also wait for a writer, and a link to
  // its own name fails whenever it is followed.
  const std::vector<Case> cases = {
      {"a folder",
       [](const std::string& p) {
         fs::create_directory(p);
         writeFile(p + "/keep", "x");
       },
       [](const std::string& p) { return fs::is_directory(p) && readFile(p + "/keep") == "x"; }},
      {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const std::string& p) { return fs::is_fifo(p); }},
      {"a link that loops", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); },
       [](const std::string& p) { return fs::is_symlink(p) && fs::read_symlink(p) == fs::path(p).filename(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string path = dir.file("KEL.json");
    c.make(path);
    testsupport::LogCapture logs;
    auto rec = LocalRecord::open("KEL", dir.path());
    ASSERT_TRUE(rec.ok());
    EXPECT_TRUE(rec->data().keys().empty());
    EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 1u);
    EXPECT_TRUE(logs.contains("cannot read"));

    rec->set("k", "v");
    // This open adds no error of its own, as the total below shows: one from the first open and
    // one from each of the two flushes make 3.
    auto again = LocalRecord::open("KEL", dir.path());  // another holder of the same record
    for (auto* holder : {&*rec, &*again}) {
      auto r = holder->flush();
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().code, "io");
    }
    EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 3u);
    EXPECT_TRUE(c.intact(path));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"KEL.json"});  // no temporary left behind
    EXPECT_EQ(rec->get("k").text(), "v");

    // Once the place is clear there is nothing to lose, and the record writes.
    fs::remove_all(path);
    ASSERT_TRUE(rec->flush().ok());
    EXPECT_EQ(readFile(path), "{\"k\":\"v\"}");
  }
}

TEST(LocalRecord, NamesThatAreNotAPlainFileNameAreRefused) {
  testsupport::TempDir dir;
  // Blank names, separators of either kind, a lone dot, two dots in a row anywhere and an embedded
  // zero byte are all refused. The zero byte needs the explicit length of 3; a plain literal would
  // be cut to a and pass for an ordinary name.
  const std::vector<std::string> refused = {
      "", "   ", "\t", "a/b", "/etc/passwd", "a\\b", std::string("a\0b", 3), ".", "..", "../KEL", "a..b", "KEL..",
  };
  for (const auto& name : refused) {
    SCOPED_TRACE(name);
    testsupport::LogCapture logs;
    auto rec = LocalRecord::open(name, dir.path());
    ASSERT_FALSE(rec.ok());
    EXPECT_EQ(rec.error().code, "name");
    EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 1u);
  }
  for (const std::string name : {"KEL", "LoginInfo", "default", "a.b", ".hidden"}) {
    SCOPED_TRACE(name);
    auto rec = LocalRecord::open(name, dir.path());
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec->flush().ok());
    EXPECT_EQ(fs::path(rec->path()).parent_path(), fs::path(dir.path()));
  }
  // One file for each of the five accepted names; a refused name that had left a file here would
  // raise the count.
  EXPECT_EQ(filesIn(dir.path()).size(), 5u);
}

TEST(LocalRecord, FailedWritesAreLoggedAndReported) {
  testsupport::TempDir dir;
  testsupport::LogCapture logs;

  // The folder cannot be made: its parent is a file.
  writeFile(dir.file("plain"), "x");
  // Opening does not need the folder, so it succeeds even here; the trouble shows only at the
  // flush.
  auto blocked = LocalRecord::open("KEL", dir.file("plain") + "/sub");
  ASSERT_TRUE(blocked.ok());
  auto r1 = blocked->flush();
  ASSERT_FALSE(r1.ok());
  EXPECT_EQ(r1.error().code, "io");

  // The record's place is taken by a folder: the rename fails, and the temporary goes away.
  fs::create_directory(dir.file("LoginInfo.json"));
  fs::create_directory(dir.file("LoginInfo.json") + "/keep");
  auto taken = LocalRecord::open("LoginInfo", dir.path());
  ASSERT_TRUE(taken.ok());
  taken->set("hallid", "32");
  auto r2 = taken->flush();
  ASSERT_FALSE(r2.ok());
  EXPECT_EQ(r2.error().code, "io");
  EXPECT_EQ(taken->get("hallid").text(), "32");  // the map is kept for a later try
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"LoginInfo.json", "plain"}));

  EXPECT_EQ(logs.countAtLeast(LogLevel::Error), 3u);  // with the open that could not read the folder

  // Once the way is clear, the same record writes.
  fs::remove_all(dir.file("LoginInfo.json"));
  ASSERT_TRUE(taken->flush().ok());
  EXPECT_EQ(readFile(dir.file("LoginInfo.json")), "{\"hallid\":\"32\"}");
}

TEST(LocalRecord, DefaultFolderIsTheSettingsDataFolder) {
  testsupport::TempDir dir;
  auto& settings = platform::core::Settings::instance();
  settings.set("data-dir", dir.path() + "/data");
  auto rec = LocalRecord::open("default");
  // Cleared before any check can end the test, so the shared setting does not reach other tests.
  // The flush below still goes to the data folder, because the record fixed its place at the open.
  settings.clear("data-dir");
  ASSERT_TRUE(rec.ok());
  rec->set("recAccount", "player@abc");
  ASSERT_TRUE(rec->flush().ok());  // the folder is made on the first write
  EXPECT_EQ(readFile(dir.path() + "/data/default.json"), "{\"recAccount\":\"player@abc\"}");
}

TEST(LocalRecord, FoldersItMakesAreTheUsersAloneAndOthersKeepTheirModes) {
  testsupport::TempDir dir;
  const auto mode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
  };
  ::chmod(dir.path().c_str(), 0755);
  auto rec = LocalRecord::open("LoginInfo", dir.path() + "/share/vipbac");
  ASSERT_TRUE(rec.ok());
  ASSERT_TRUE(rec->flush().ok());
  // Both missing levels must come out as 0700, not just the innermost. The outer folder was set to
  // 0755 beforehand, which differs from that, so any tightening of it would show.
  EXPECT_EQ(mode(dir.path() + "/share"), 0700u);
  EXPECT_EQ(mode(dir.path() + "/share/vipbac"), 0700u);
  EXPECT_EQ(mode(dir.path()), 0755u) << "a folder that was there is left as it was";
}

}  // namespace
