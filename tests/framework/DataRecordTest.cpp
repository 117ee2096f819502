/*
 * Checks that DataRecord keeps named values as JSON in a directory, writing them as they are saved
 * and not when the object goes away. Each test works in a TempDir of its own, so records of the
 * same name in different tests do not meet. The tests write through saveData and judge the result
 * by another DataRecord of the same name, by the raw file, or by the dump that shown() gathers
 * from showShareObject.
 */
#include "framework/utils/DataRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using framework::DataRecord;
using platform::core::Value;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string shown(const DataRecord& r) {
  std::string out;
  r.showShareObject([&](std::string_view line) { out += line; });
  return out;
}

TEST(DataRecord, SavesAreInStorageAtOnceAndComeBackInALaterRun) {
  testsupport::TempDir dir;
  {
    DataRecord rec("LoginInfo", dir.path());
    EXPECT_TRUE(rec.getData("hallid").isUndefined());  // a fresh record: callers write defaults
    rec.saveData("hallid", "32");
    // rec is still open here, so the text must come from saveData itself and not from the
    // destructor.
    EXPECT_EQ(readFile(dir.file("LoginInfo.json")), "{\"objStore\":{\"hallid\":\"32\"}}");
    // Text that looks like JSON is still text: it goes in as a string and must come back with its
    // brackets and quotes unchanged.
    rec.saveData("domainList", "[\"a.example\",\"b.example\"]");
    rec.saveData("hallid", "40");
  }
  DataRecord later("LoginInfo", dir.path());
  EXPECT_EQ(later.getData("hallid").text(), "40");
  EXPECT_EQ(later.getData("domainList").text(), "[\"a.example\",\"b.example\"]");
  EXPECT_TRUE(later.getData("domain").isUndefined());
}

TEST(DataRecord, TwoObjectsOfOneNameShareTheRecord) {
  testsupport::TempDir dir;
  DataRecord a("KEL", dir.path());
  DataRecord b("KEL", dir.path());
  DataRecord other("default", dir.path());
  a.saveData("drLang", "zh");
  // b was opened before a saved, so it must not answer from a private copy taken at opening.
  EXPECT_EQ(b.getData("drLang").text(), "zh");
  b.saveData("drDict", "d");
  EXPECT_EQ(a.getData("drDict").text(), "d");
  EXPECT_TRUE(other.getData("drLang").isUndefined());
}

TEST(DataRecord, AnEmptyNameOpensDefault) {
  testsupport::TempDir dir;
  DataRecord unnamed("", dir.path());
  EXPECT_EQ(unnamed.name(), "default");
  unnamed.saveData("recAccount", "player@abc");
  EXPECT_EQ(DataRecord("default", dir.path()).getData("recAccount").text(), "player@abc");
  EXPECT_TRUE(std::filesystem::exists(dir.file("default.json")));
}

TEST(DataRecord, AMissingOrForeignMapReadsAsNoValue) {
  testsupport::TempDir dir;
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // rec opens the file.
    std::ofstream(dir.file("KEL.json")) << R"({"objStore":"not a map","other":1})";
  }
  DataRecord rec("KEL", dir.path());
  EXPECT_TRUE(rec.getData("other").isUndefined());
  EXPECT_EQ(shown(rec), "no Data\n");
  rec.saveData("drLang", "en");  // a new map replaces it; other entries of the record stay
  EXPECT_EQ(readFile(dir.file("KEL.json")), "{\"objStore\":{\"drLang\":\"en\"},\"other\":1}");
}

TEST(DataRecord, ShowShareObjectDumpsTheMap) {
  testsupport::TempDir dir;
  DataRecord rec("default", dir.path());
  EXPECT_EQ(shown(rec), "no Data\n");
  rec.saveData("recAccount", "p@x");
  rec.saveData("n", 3);
  EXPECT_EQ(shown(rec), "(Object) #0\n---recAccount = \"p@x\"\n---n = 3\n");
}

TEST(DataRecord, ARefusedNameKeepsNothingAndFailsNoCaller) {
  testsupport::TempDir dir;
  testsupport::LogCapture logs;
  DataRecord rec("../outside", dir.path());
  rec.saveData("k", "v");
  EXPECT_TRUE(rec.getData("k").isUndefined());
  EXPECT_EQ(shown(rec), "no Data\n");
  EXPECT_TRUE(logs.contains("refused"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
