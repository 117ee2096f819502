// The login data's record, the launch-link reader, the host-name rule and the form's length limit.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "framework/utils/DataRecord.h"
#include "platform/core/Settings.h"
#include "shell/LoginInfo.h"
#include "shell/LoginView.h"
#include "shell/SNet.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace shell {
namespace {

// Settings is one object for the whole process, so whatever a test sets has to be taken back, or
// the tests after it would run with this directory and these redirected hosts.
class LoginData : public ::testing::Test {
 protected:
  void SetUp() override { platform::core::Settings::instance().set("data-dir", dir.path()); }
  void TearDown() override {
    platform::core::Settings::instance().clear("data-dir");
    platform::core::Settings::instance().clear("connect-to");
  }
  // Test members are destroyed after TearDown, so the setting is cleared while the directory
  // object still exists.
  testsupport::TempDir dir;
  testsupport::ManualLoop loop;
};

TEST_F(LoginData, AFreshRecordGetsItsDefaultsAndClearKeepsSwitchesAndSettings) {
  LoginInfo info;
  EXPECT_EQ(info.hallid(), "32");
  EXPECT_EQ(info.domain(), LoginInfo::drDefaultDomains());
  EXPECT_EQ(info.domainList(), (std::vector<std::string>{LoginInfo::drDefaultDomains()}));
  framework::DataRecord rec(LoginInfo::RECORD_NAME);
  // Building a LoginInfo also writes its defaults to the record; they are not just answers given
  // while the record is empty.
  for (const char* key : {"hallid", "domain", "domainList"}) EXPECT_FALSE(rec.getData(key).isNone()) << key;

  info.setDomainList({"a.example", "b.example"});
  info.isForcedInputAt = true;
  info.lockHallId = "77";
  info.id = "p";
  info.password = "secret";
  info.sid = "S";
  info.clear();
  // The joined text is empty only if all three fields are.
  EXPECT_EQ(info.id + info.password + info.sid, "");
  EXPECT_TRUE(info.isForcedInputAt);
  EXPECT_EQ(info.lockHallId, "77");
  LoginInfo again;  // another instance reads the same record
  // Read after clear, so the domain list in the record outlives it.
  EXPECT_EQ(again.domainList(), (std::vector<std::string>{"a.example", "b.example"}));
  EXPECT_EQ(info.toObject().has("password"), false);
}

TEST_F(LoginData, AnUnreachableRecordDefaultGivesWayOnlyWhileItIsStillTheStoredOne) {
  // The record default goes to a port where nothing listens.
  platform::core::Settings::instance().add("connect-to", LoginInfo::drDefaultDomains() + "=127.0.0.1:9");
  const auto list = LoginInfo::defaultDomains();
  {
    LoginInfo info;
    EXPECT_EQ(info.defaultDomain(), LoginInfo::drDefaultDomains()) << "the read answers before the probe";
    framework::DataRecord rec(LoginInfo::RECORD_NAME);
    ASSERT_TRUE(loop.pumpUntil([&] {
      // The probe needs both the loop's time and real network turns, so time moves on a little
      // with each check.
      loop.advance(34);
      return rec.getData("defaultDomain").toText() != LoginInfo::drDefaultDomains();
    }));
    EXPECT_NE(std::find(list.begin(), list.end(), info.defaultDomain()), list.end());
  }
  {
    LoginInfo info;
    info.setDefaultDomain(LoginInfo::drDefaultDomains());
    // Reading the stored default starts its probe. The next line changes the record before that
    // probe can answer.
    info.defaultDomain();
    info.setDefaultDomain("verified.example");  // a login verified one meanwhile
    loop.advance(2000);
    // The condition is never true, so this just gives a late probe its time; its answer must not
    // overwrite the verified domain.
    loop.pumpUntil([] { return false; }, 300);
    EXPECT_EQ(info.defaultDomain(), "verified.example");
  }
}

TEST(LaunchLink, ArgumentsAreReadUndecodedAndKeepEverythingAfterTheFirstEquals) {
  using Args = SNet::Args;
  struct Case {
    std::optional<std::string> text;
    std::optional<Args> want;
  };
  // A key without "=" is present with no value, while "auth=" has an empty one. A repeated key
  // keeps its last value, and a second "?" ends the arguments, so "x?a=1?b=2" yields only a.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt},
      {"app://x?auth=a%2Fb&u=abc==", Args{{"auth", "a%2Fb"}, {"u", "abc=="}}},
      {"k", Args{{"k", std::nullopt}}},
      {"a=1&a=2", Args{{"a", "2"}}},
      {"x?a=1?b=2", Args{{"a", "1"}}},
      {"x?auth=", Args{{"auth", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    // The view points into c.text, which lives in cases for the whole loop.
    auto got = SNet::getArgs(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt);
    EXPECT_EQ(got, c.want);
  }
  // "+" becomes no space, and the malformed "%zz" and the cut-off "%4" pass through unchanged.
  EXPECT_EQ(SNet::unescape("a%2Fb+%u4E2D%zz%4"), "a/b+中%zz%4");
  // Two hex digits are the character of that code, not a raw byte.
  EXPECT_EQ(SNet::unescape("%E4%FF%41"), "\u00E4\u00FFA");
  EXPECT_EQ(SNet::getDomain("https://www.example/app/x"), "https://www.example/");
  // The closing slash is added when the address has none; a scheme other than http or https gives
  // an empty text.
  EXPECT_EQ(SNet::getDomain("http://h"), "http://h/");
  EXPECT_EQ(SNet::getDomain("ftp://h/"), "");
}

TEST(LaunchLink, OnlyHostNamesGoIntoUrls) {
  for (const char* ok : {"vip1.vipbac.example", "a-b.c", "127.0.0.1:18080", "h:1"}) EXPECT_TRUE(LoginInfo::isHostName(ok)) << ok;
  // A port needs one to five digits: "h:1" passes, "h:" and "h:123456" do not. The other texts
  // hold characters that would end the host part of a URL or change its meaning.
  for (const char* bad : {"", "a/b", "a b", "evil.example/x?", "h:", "h:123456", "user@host", "a\\b", ":80"}) {
    EXPECT_FALSE(LoginInfo::isHostName(bad)) << bad;
  }
}

TEST(LoginForm, ALengthLimitIsTheNumberOfTheWholeText) {
  // "12.7" is cut to 12, but "12abc" is no number as a whole and gives 0, as does a negative one.
  // A number too large for int stops at its maximum.
  const std::map<std::string, int> cases = {{"30", 30}, {"12.7", 12}, {"0", 0},   {"abc", 0},
                                            {"12abc", 0}, {"-5", 0},   {"1e99", std::numeric_limits<int>::max()}};
  for (const auto& [text, limit] : cases) EXPECT_EQ(LoginView::maxCharsOf(text), limit) << text;
}

}  // namespace
}  // namespace shell
