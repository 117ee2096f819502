#include "platform/net/http/HostMap.h"

#include <gtest/gtest.h>

#include "platform/core/Settings.h"
#include "tests/support/LogCapture.h"

namespace platform::net::http {
namespace {

TEST(HostMapParse, ReadsTheForms) {
  struct Case {
    const char* text;
    const char* host;
    int port;
    const char* target;
    int targetPort;
  } cases[] = {
      {"vip.example.test:80=127.0.0.1:8080", "vip.example.test", 80, "127.0.0.1", 8080},
      {"vip.example.test=127.0.0.1:8080", "vip.example.test", 0, "127.0.0.1", 8080},
      {" media.example.test:1935 = 127.0.0.1:19350 ", "media.example.test", 1935, "127.0.0.1", 19350},
      {"[2001:db8::1]:443=[::1]:8443", "[2001:db8::1]", 443, "[::1]", 8443},
      {"a.test=staging.example.test:80", "a.test", 0, "staging.example.test", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto m = parseHostMapping(c.text);
    ASSERT_TRUE(m.ok()) << m.error().describe();
    EXPECT_EQ(m->host, c.host);
    EXPECT_EQ(m->port, c.port);
    EXPECT_EQ(m->targetHost, c.target);
    EXPECT_EQ(m->targetPort, c.targetPort);
  }
}

TEST(HostMapParse, RefusesMalformedValues) {
  for (const char* text : {"", "vip.example.test", "=127.0.0.1:80", "vip.example.test=127.0.0.1",
                           "vip.example.test=127.0.0.1:", "vip.example.test=127.0.0.1:0",
                           "vip.example.test=127.0.0.1:65536", "vip.example.test:x=127.0.0.1:80",
                           "vip.example.test=127.0.0.1:80x", "::1=127.0.0.1:80", "[::1=127.0.0.1:80",
                           "a/b=127.0.0.1:80", "a b=127.0.0.1:80"}) {
    SCOPED_TRACE(text);
    auto m = parseHostMapping(text);
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error().code, "parse");
  }
}

TEST(HostMapLookup, ExactPortBeatsAnyPortAndFirstGivenBeatsLater) {
  std::vector<HostMapping> maps = {
      {"vip.example.test", 0, "127.0.0.1", 1000},
      {"vip.example.test", 80, "127.0.0.1", 1080},
      {"vip.example.test", 80, "127.0.0.1", 2080},  // shadowed by the one before
      {"vip.example.test", 0, "127.0.0.1", 2000},   // shadowed by the first
      {"media.example.test", 1935, "127.0.0.1", 11935},
  };
  struct Case {
    const char* host;
    int port;
    const char* expectHost;
    int expectPort;
  } cases[] = {
      {"vip.example.test", 80, "127.0.0.1", 1080},
      {"VIP.Example.TEST", 80, "127.0.0.1", 1080},
      {"vip.example.test", 443, "127.0.0.1", 1000},
      {"media.example.test", 1935, "127.0.0.1", 11935},
      {"media.example.test", 80, "media.example.test", 80},  // only its own port is mapped
      {"other.example.test", 80, "other.example.test", 80},
      {"example.test", 80, "example.test", 80},  // no suffix matching
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
    HostTarget t = mapHost(maps, c.host, c.port);
    EXPECT_EQ(t.host, c.expectHost);
    EXPECT_EQ(t.port, c.expectPort);
  }

  // libcurl takes the first entry that matches, so exact-port entries must come first for it to
  // agree with mapHost.
  EXPECT_EQ(curlConnectTo(maps),
            (std::vector<std::string>{"vip.example.test:80:127.0.0.1:1080", "vip.example.test:80:127.0.0.1:2080",
                                      "media.example.test:1935:127.0.0.1:11935", "vip.example.test::127.0.0.1:1000",
                                      "vip.example.test::127.0.0.1:2000"}));
}

TEST(HostMapLookup, ReadsTheSettingsAndSkipsBadValues) {
  auto& settings = core::Settings::instance();
  settings.clear("connect-to");
  testsupport::LogCapture log;
  static int run = 0;  // a value not seen before, also when the test is repeated
  const std::string broken = "broken" + std::to_string(++run);
  settings.add("connect-to", broken);
  settings.add("connect-to", "vip.example.test=127.0.0.1:4321");
  HostTarget t = mapHost("vip.example.test", 80);
  EXPECT_EQ(t.host, "127.0.0.1");
  EXPECT_EQ(t.port, 4321);
  EXPECT_EQ(hostMappings().size(), 1u);
  EXPECT_TRUE(log.contains(broken));
  EXPECT_EQ(log.lines().size(), 1u);  // not again on every lookup
  settings.clear("connect-to");
  EXPECT_EQ(mapHost("vip.example.test", 80).host, "vip.example.test");
}

}  // namespace
}  // namespace platform::net::http
