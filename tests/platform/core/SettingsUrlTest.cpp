/*
 * Checks how settings are read from a command line and a file, and how URLs are taken apart and
 * percent-coded. Every Settings is built afresh inside its test, so no value carries over. Calls
 * given kKnown refuse unknown or stray input and report it in a result, while the parseArgs call
 * without a table hands back the positional words. nearestSetting searches the same table for a
 * likely slip.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "platform/core/Settings.h"
#include "platform/core/Url.h"
#include "tests/support/TempDir.h"

using namespace platform::core;

namespace {

TEST(Settings, FlagsRepeatedKeysAndPositional) {
  Settings s;
  const char* argv[] = {"app", "--connect-to", "a.com=127.0.0.1:8080", "--headless", "--connect-to=b:1=127.0.0.1:2",
                        "file.png", "--device", "phone"};
  auto rest = s.parseArgs(8, argv);
  EXPECT_EQ(rest, std::vector<std::string>{"file.png"});
  EXPECT_EQ(s.getAll("connect-to"), (std::vector<std::string>{"a.com=127.0.0.1:8080", "b:1=127.0.0.1:2"}));
  EXPECT_TRUE(s.flag("headless"));
  EXPECT_EQ(s.get("device"), "phone");
  EXPECT_EQ(s.get("missing", "dflt"), "dflt");
  EXPECT_EQ(s.getInt("device", 7), 7);
}

constexpr std::array kKnown = {
    SettingSpec{"connect-to", "host=address", "", "", true},
    SettingSpec{"device", "NAME", "desktop", ""},
    SettingSpec{"headless", "", "", ""},
    SettingSpec{"seconds", "S", "", ""},
};

TEST(Settings, CheckedArgumentsKeepNothingWhenOneIsBad) {
  Settings s;
  // A bare flag takes no value: what follows it is the next argument (here a stray one).
  const char* stray[] = {"app", "--device", "phone", "--headless", "phone"};
  const auto r = s.parseArgs(5, stray, kKnown);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "unexpected argument phone (settings are written --name VALUE)");
  EXPECT_FALSE(s.has("device")) << "a refused command line left a setting behind";

  const char* good[] = {"app", "--headless", "--seconds", "-1.5", "--device=tablet", "--headless=0"};
  ASSERT_TRUE(s.parseArgs(6, good, kKnown).ok());
  EXPECT_EQ(s.get("seconds"), "-1.5");  // a value may begin with one dash
  EXPECT_EQ(s.get("device"), "tablet");
  EXPECT_FALSE(s.flag("headless"));  // the last one counts
}

TEST(Settings, TheCommandLineWinsOverTheFileAndRepeatedOnesGather) {
  testsupport::TempDir dir;
  std::ofstream(dir.file("s.conf")) << "device = phone\nseconds = 3\n  # a note\nconnect-to = b=2\n";
  Settings s;
  const char* argv[] = {"app", "--device", "tablet", "--connect-to", "a=1"};
  ASSERT_TRUE(s.parseArgs(5, argv, kKnown).ok());
  // Loading after the command line must not overwrite it: device stays tablet, seconds comes from
  // the file since nothing else gave it, and connect-to lists a=1 before the file's b=2.
  ASSERT_TRUE(s.loadFile(dir.file("s.conf"), kKnown).ok());
  EXPECT_EQ(s.get("device"), "tablet");
  EXPECT_EQ(s.get("seconds"), "3");
  EXPECT_EQ(s.getAll("connect-to"), (std::vector<std::string>{"a=1", "b=2"}));

  // The good line stands before the bad one, so the check on seconds shows that a refusal drops
  // what was already read.
  std::ofstream(dir.file("bad.conf")) << "seconds = 9\ndevise = phone\n";
  Settings t;
  const auto r = t.loadFile(dir.file("bad.conf"), kKnown);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message,
            "settings file " + dir.file("bad.conf") + " line 2: unknown setting devise; did you mean device?");
  EXPECT_FALSE(t.has("seconds")) << "a refused file left a setting behind";
}

TEST(Settings, NearestNameIsASlipNotAnotherWord) {
  const struct {
    const char* typed;
    const char* nearest;
  } cases[] = {
      {"conect-to", "connect-to"},  // a letter left out
      {"connetc-to", "connect-to"},  // two letters swapped
      {"Device", "device"},
      {"secs", ""},  // a short name of another word
      {"window", ""},
      {"headless-mode", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(nearestSetting(c.typed, kKnown), c.nearest) << c.typed;
}

TEST(Url, ParseAndEncode) {
  // The scheme is lowered while the host keeps its case, and neither user@ nor #frag leaks into
  // the parts beside it.
  auto u = Url::parse("HTTP://user@Example.com:8080/a/b.php?x=1&y=2#frag");
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u->scheme, "http");
  EXPECT_EQ(u->host, "Example.com");
  EXPECT_EQ(u->port, 8080);
  EXPECT_EQ(u->path, "/a/b.php");
  EXPECT_EQ(u->query, "x=1&y=2");
  auto r = Url::parse("rtmp://10.0.0.1/Hall/service.app");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->effectivePort(), 1935);
  EXPECT_FALSE(Url::parse("no-scheme").ok());
  EXPECT_FALSE(Url::parse("http://host:99999/").ok());
  EXPECT_EQ(percentEncode("abc123"), "abc123");
  // The last character is three bytes in UTF-8, and each byte gets its own escape.
  EXPECT_EQ(percentEncode("a b&c=中"), "a%20b%26c%3D%E4%B8%AD");
  // An escape cut short to one hex digit is left as it stands.
  EXPECT_EQ(percentDecode("a%20b%2"), "a b%2");
}

}  // namespace
