/*
 * Checks how command-line arguments become settings and leftover positional words, and how URLs
 * are split, given a default port and percent-coded.
 */
#include <gtest/gtest.h>

#include "platform/core/Settings.h"
#include "platform/core/Url.h"

using namespace platform::core;

namespace {

TEST(Settings, FlagsRepeatedKeysAndPositional) {
  Settings s;
  const char* argv[] = {"app", "--connect-to", "a.com=127.0.0.1:8080", "--headless", "--connect-to=b:1=127.0.0.1:2",
                        "file.png", "--device", "phone"};
  auto rest = s.parseArgs(8, argv);
  EXPECT_EQ(rest, std::vector<std::string>{"file.png"});
  // Only the first equals sign after the key separates it from the value, so the later ones stay
  // in the value; a repeated key keeps its values in order.
  EXPECT_EQ(s.getAll("connect-to"), (std::vector<std::string>{"a.com=127.0.0.1:8080", "b:1=127.0.0.1:2"}));
  EXPECT_TRUE(s.flag("headless"));
  EXPECT_EQ(s.get("device"), "phone");
  EXPECT_EQ(s.get("missing", "dflt"), "dflt");
  // The key exists, but "phone" is no number, so the fallback is returned.
  EXPECT_EQ(s.getInt("device", 7), 7);
}

TEST(Url, ParseAndEncode) {
  auto u = Url::parse("HTTP://user@Example.com:8080/a/b.php?x=1&y=2#frag");
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u->scheme, "http");
  // The scheme is lowered but the host keeps its case, and the user part is not in it.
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
  EXPECT_EQ(percentEncode("a b&c=中"), "a%20b%26c%3D%E4%B8%AD");
  // An escape cut short is kept as written instead of failing the decode.
  EXPECT_EQ(percentDecode("a%20b%2"), "a b%2");
}

}  // namespace
