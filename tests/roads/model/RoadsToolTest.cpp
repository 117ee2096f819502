/*
 * Checks the road report twice over: as JSON built in-process by reportJson and, when ROADS_TOOL
 * is defined, as the output of the program it names. One test fixes the exact text, field order
 * included; others parse it back and look at chosen fields.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/Json.h"
#include "tools/roads/RoadsReport.h"

namespace {

// The tie gets no big-road cell: it raises ties on the banker before it to 1, while the bead road
// keeps it as its own cell, 307.
TEST(RoadsTool, JsonOfOneRoad) {
  // B (tie), P, B with a banker pair: every field of the report.
  EXPECT_EQ(roads::tool::reportJson("1-5,9-7,6-3,2-8"),
            "{\"cells\":\"105,307,213,118\",\"streaks\":[1,1,1],"
            "\"bigRoad\":[{\"col\":1,\"row\":1,\"code\":\"105\",\"ties\":1},{\"col\":2,\"row\":1,\"code\":\"213\",\"ties\":0},"
            "{\"col\":3,\"row\":1,\"code\":\"118\",\"ties\":0}],"
            "\"bead\":[{\"col\":1,\"row\":1,\"code\":\"105\",\"ties\":0},{\"col\":1,\"row\":2,\"code\":\"307\",\"ties\":0},"
            "{\"col\":1,\"row\":3,\"code\":\"213\",\"ties\":0},{\"col\":1,\"row\":4,\"code\":\"118\",\"ties\":0}],"
            "\"bigEye\":\"1\",\"small\":\"\",\"cockroach\":\"\","
            "\"askBanker\":[\"2\",\"2\",\"\"],\"askPlayer\":[\"1\",\"1\",\"\"]}");
}

TEST(RoadsTool, WholeRoadBeforeTheWindow) {
  std::string road;
  for (int i = 0; i < 30; ++i) road += (i ? "," : "") + std::string(i % 2 ? "5-1" : "1-1");
  auto report = platform::core::parseJson(roads::tool::reportJson(road));
  ASSERT_TRUE(report.ok());
  const auto& big = report.value()["bigRoad"];
  ASSERT_EQ(big.size(), 30u);
  EXPECT_EQ(big.at(29)["col"].toNumber(), 30);  // not cut to the 12 shown columns
  // Beads fill six rows per column: 29 / 6 = 4, so column 5 counted from 1.
  EXPECT_EQ(report.value()["bead"].at(29)["col"].toNumber(), 5);
  // The first two one-cell streaks give no entry, which leaves 28 of 30.
  EXPECT_EQ(report.value()["bigEye"].text(), std::string(28, '1'));
}

TEST(RoadsTool, DisplayTextsStayValidJson) {
  // The byte \xff is not valid UTF-8, so for that item only the parse is checked.
  auto report = platform::core::parseJson(roads::tool::reportJson("1-\",2-\\,3-\x01,5-\xff"));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report.value()["bead"].at(0)["code"].text(), "10\"");
  EXPECT_EQ(report.value()["bead"].at(1)["code"].text(), "11\\");
  EXPECT_EQ(report.value()["bead"].at(2)["code"].text(), "12\x01");
}

#ifdef ROADS_TOOL
// The shell splits args, so it may hold several arguments. The exit status is ignored, and a
// failed popen returns an empty string.
std::string run(const std::string& args) {
  std::string out;
  FILE* p = popen((std::string(ROADS_TOOL) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(RoadsTool, CommandLine) {
  EXPECT_EQ(run("--json 1-5,9-7,6-3,2-8"), roads::tool::reportJson("1-5,9-7,6-3,2-8") + "\n");
  const std::string text = run("1-5,9-7,6-3,2-8");
  EXPECT_NE(text.find("cells: 105,307,213,118\n"), std::string::npos) << text;
  EXPECT_NE(text.find("big road:\n  |B1 P  B   .  ."), std::string::npos) << text;
  EXPECT_EQ(run(""), "");  // no road: only the usage, on stderr
}
#endif

}  // namespace
